// The remote's request path: raw bytes through the HTTP library's parser, the policy and the
// routes, as a phone's or an attacker's request would go, with no socket. A fixed pairing code
// and session (in the seeds) let the fuzzer reach the authorised routes too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "seatrush_remote_page.h"
#include "server.h"

std::span<const std::uint8_t> seatrush_remote_page() {
    static constexpr std::uint8_t kPage[] = {'<', 'p', '>', 'x'};
    return kPage;
}

namespace {

using namespace seatrush::remote;
using seatrush::Phase;

class Window final : public Inbox {
  public:
    explicit Window(StateHub& hub) : hub_(hub) {}
    void command(Command c) override {
        state_.phase = c == Command::start  ? Phase::playing
                       : c == Command::stop ? Phase::idle
                                            : state_.phase;
        hub_.publish(state_);
    }
    void settings(const SettingsChange& change) override {
        state_.settings = changed(state_.settings, change);
        hub_.publish(state_);
    }
    void paired() override {}

  private:
    StateHub& hub_;
    Snapshot state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StateHub hub;
    // Two fixed secrets in turn: after the one pairing below, the session is 0011…eeff and the
    // code on show ffee…1100, both known to the seeds.
    int n = 0;
    Pairing pairing([&n] {
        return ++n % 2 == 1 ? std::string("00112233445566778899aabbccddeeff")
                            : std::string("ffeeddccbbaa99887766554433221100");
    });
    pairing.redeem("00112233445566778899aabbccddeeff");
    Window window(hub);
    ServerLimits limits;
    limits.commandWait = std::chrono::milliseconds(0);
    Server server(hub, pairing, window, limits);
    // Streams send their first state and end.
    hub.close();
    server.answerWithoutSocket(std::string_view(reinterpret_cast<const char*>(data), size),
                               "10.0.0.1:8765");
    return 0;
}
