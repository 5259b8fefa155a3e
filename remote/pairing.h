#pragma once
// Who may use the remote: a single-use pairing code that the window shows as a QR code, and the
// sessions of the phones that used one. Everything lives in memory only. Called from the
// window's thread and the server's threads alike, under its own lock.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace seatrush::remote {

// Equal byte for byte, in a time that does not depend on where they differ (only on the
// lengths, which are not secret).
bool equalConstantTime(std::string_view a, std::string_view b);

// 16 random bytes as 32 lower-case hex digits (128 bits).
using SecretSource = std::function<std::string()>;
std::string osSecret();

class Pairing {
  public:
    explicit Pairing(SecretSource source = osSecret);

    // The code the window shows now.
    [[nodiscard]] std::string code() const;
    // The code exchanged for a new session (returned), after which a new code replaces it;
    // empty for any other text. Either case of hex digits counts: the QR code carries it in
    // upper case.
    std::string redeem(std::string_view code);
    [[nodiscard]] bool knows(std::string_view session) const;
    [[nodiscard]] int phones() const;
    // A new code; the one shown before pairs nobody any more.
    void renew();
    // Every phone forgotten, and a new code.
    void forgetAll();

  private:
    // The code now, made at its first use; under the lock.
    const std::string& current() const;

    SecretSource source_;
    mutable std::mutex mutex_;
    mutable std::string code_;
    std::vector<std::string> sessions_;
};

}  // namespace seatrush::remote
