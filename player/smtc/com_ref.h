#pragma once
// An owning reference to a COM object: Release()d once, when it goes.

#include <unknwn.h>

#include <utility>

namespace seatrush::player::smtc {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(const Ref& other) : p_(other.p_) {
        if (p_ != nullptr) {
            p_->AddRef();
        }
    }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For a call that gives a new reference: the old one is let go first.
    T** put() {
        *this = Ref();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // A reference to another interface of the same object, or none.
    template <class U>
    Ref<U> as(REFIID iid) const {
        Ref<U> other;
        if (p_ != nullptr) {
            p_->QueryInterface(iid, other.putVoid());
        }
        return other;
    }

  private:
    T* p_ = nullptr;
};

}  // namespace seatrush::player::smtc
