/*
 * Waits for a WinRT operation up to a deadline by giving it a counted completion handler that
 * records the final status and sets an event, then blocking on that event. When no handler can be
 * given, it polls the operation's status every millisecond instead. Either way, finish turns the
 * status into a Completion and reads the result only after a Completed status. The handler's
 * reference count lets it outlive the wait: the waiter drops its own reference at once, and a late
 * completion only sets an event nobody waits on.
 */
#include "async_wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace seatrush::player::smtc {

namespace {

// Maps each result type to its handler's id, so QueryInterface can answer it; only these two
// result types compile.
template <class Result>
struct HandlerId;
template <>
struct HandlerId<boolean> {
    static const GUID& iid() { return abi::IID_AsyncBooleanCompletedHandler; }
};
template <>
struct HandlerId<abi::IGlobalSystemMediaTransportControlsSessionManager*> {
    static const GUID& iid() { return abi::IID_AsyncManagerCompletedHandler; }
};

// The Completed handler: agile (callable from any thread), counted, and alive for as long as
// the operation or the waiter holds it.
template <class Result>
class CompletionHandler final : public abi::AsyncOperationCompletedHandler<Result> {
  public:
    // A manual-reset event that starts unsignalled; CreateEventW may fail and leave it null, which
    // awaitOperation checks before handing the handler over.
    CompletionHandler() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    CompletionHandler(const CompletionHandler&) = delete;
    CompletionHandler& operator=(const CompletionHandler&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == abi::IID_Unknown || iid == abi::IID_AgileObject ||
            iid == HandlerId<Result>::iid()) {
            *object = static_cast<abi::AsyncOperationCompletedHandler<Result>*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(abi::IAsyncOperation<Result>*, AsyncStatus status) override {
        // The status is stored before the event is set, so the waiter that wakes reads the final
        // value.
        status_ = status;
        if (done_ != nullptr) {
            SetEvent(done_);
        }
        return S_OK;
    }

    HANDLE event() const { return done_; }
    AsyncStatus status() const { return status_; }

  private:
    ~CompletionHandler() {
        if (done_ != nullptr) {
            CloseHandle(done_);
        }
    }

    // Starts at 1 for the reference held by the awaitOperation that created the handler, which
    // drops it after its wait.
    std::atomic<ULONG> refs_{1};
    std::atomic<AsyncStatus> status_{Started};
    HANDLE done_;
};

DWORD millisecondsUntil(Clock::time_point until) {
    // Rounded up, so a remainder of 0.4 ms waits 1 ms rather than 0; a deadline already past gives
    // 0, which only checks the event.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<DWORD>(std::max<std::int64_t>(0, left.count()));
}

AsyncStatus statusOf(IInspectable* operation) {
    Ref<IAsyncInfo> info;
    AsyncStatus status = Error;
    // If either step fails, status stays Error, which finish reports as failed.
    if (SUCCEEDED(operation->QueryInterface(abi::IID_AsyncInfo, info.putVoid())) &&
        FAILED(info->get_Status(&status))) {
        status = Error;
    }
    return status;
}

template <class Result>
Completion finish(abi::IAsyncOperation<Result>* operation, AsyncStatus status, Result* result) {
    if (status != Completed) {
        // Started means the operation did not finish in time; Canceled and Error both count as
        // failed.
        return status == Started ? Completion::timedOut : Completion::failed;
    }
    return SUCCEEDED(operation->GetResults(result)) ? Completion::completed : Completion::failed;
}

template <class Result>
Completion awaitOperation(abi::IAsyncOperation<Result>* operation, Clock::time_point until,
                          Result* result) {
    if (operation == nullptr) {
        return Completion::failed;
    }
    auto* handler = new CompletionHandler<Result>();
    AsyncStatus status = Started;
    if (handler->event() != nullptr && SUCCEEDED(operation->put_Completed(handler))) {
        // A wait that times out leaves status at Started, so finish reports timedOut.
        if (WaitForSingleObject(handler->event(), millisecondsUntil(until)) == WAIT_OBJECT_0) {
            status = handler->status();
        }
    } else {
        // No handler taken: the status is asked until the time is up.
        for (;;) {
            status = statusOf(operation);
            if (status != Started || Clock::now() >= until) {
                break;
            }
            Sleep(1);
        }
    }
    // Drops the creator's reference; once put_Completed has succeeded, the operation's own
    // reference keeps the handler alive for a late Invoke.
    handler->Release();
    return finish(operation, status, result);
}

}  // namespace

Completion await(abi::IAsyncBoolean* operation, Clock::time_point until, boolean* result) {
    return awaitOperation(operation, until, result);
}

Completion await(abi::IAsyncManager* operation, Clock::time_point until,
                 abi::IGlobalSystemMediaTransportControlsSessionManager** result) {
    return awaitOperation(operation, until, result);
}

Completion poll(abi::IAsyncManager* operation,
                abi::IGlobalSystemMediaTransportControlsSessionManager** result) {
    // Does not wait: an operation still running reads as timedOut.
    return finish(operation, statusOf(operation), result);
}

}  // namespace seatrush::player::smtc
