#include "pairing.h"

#include <array>
#include <cstdint>

#include "random.h"

namespace seatrush::remote {

bool equalConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

std::string osSecret() {
    std::array<std::uint8_t, 16> bytes{};
    osRandom(bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

namespace {
// Upper-case hex digits to lower case without a branch on the secret's value.
std::string lowerHex(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        const unsigned isUpper = static_cast<unsigned>(static_cast<unsigned>(u - 'A') < 26u);
        c = static_cast<char>(u | (isUpper << 5));
    }
    return out;
}
}  // namespace

Pairing::Pairing(SecretSource source) : source_(std::move(source)) {}

// The first code is made when it is first shown or tried: a window whose remote is never used
// never asks the system for randomness (on Windows that loads its cryptography at the start).
const std::string& Pairing::current() const {
    if (code_.empty()) {
        code_ = source_();
    }
    return code_;
}

std::string Pairing::code() const {
    std::lock_guard lock(mutex_);
    return current();
}

std::string Pairing::redeem(std::string_view code) {
    std::lock_guard lock(mutex_);
    if (!equalConstantTime(lowerHex(code), current())) {
        return {};
    }
    code_ = source_();
    std::string session = source_();
    sessions_.push_back(session);
    return session;
}

bool Pairing::knows(std::string_view session) const {
    std::lock_guard lock(mutex_);
    bool found = false;
    for (const std::string& s : sessions_) {
        found |= equalConstantTime(session, s);
    }
    return found;
}

int Pairing::phones() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(sessions_.size());
}

void Pairing::renew() {
    std::lock_guard lock(mutex_);
    code_ = source_();
}

void Pairing::forgetAll() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
    code_ = source_();
}

}  // namespace seatrush::remote
