#pragma once
// The phone remote as the window has it: off until the host turns it on; then the server runs,
// the pairing panel shows the QR code in the small window, and "phones: N" shows once it
// closes. The game's state goes out as the snapshots the window publishes; the phones'
// commands come back on the window's thread, through the same handlers as the keys.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "address.h"
#include "canvas.h"
#include "command.h"
#include "host.h"
#include "pairing.h"
#include "picture.h"
#include "remotehost.h"
#include "server.h"
#include "snapshot.h"
#include "state_hub.h"

namespace seatrush::ui {

// The panel's place: right of Start and Stop, clear of the close button and the credit line.
inline constexpr Rect kRemotePanel{236, 4, 310, 262};
// Where "phones: N" shows while the panel is closed.
inline constexpr Rect kRemotePhones{470, 4, 76, 14};
// The panel closes by itself after this long.
inline constexpr int kRemotePanelMs = 2 * 60 * 1000;
// Where the system asks before a program first listens, its line shows this long before.
inline constexpr int kNoteFirstMs = 1500;

class RemoteLink final : private remote::Inbox {
  public:
    using Apply = std::function<void(remote::Command)>;
    using ApplySettings = std::function<void(const remote::SettingsChange&)>;
    // The address to listen on and advertise (host order); none without a network.
    using AddressSource = std::function<std::optional<std::uint32_t>()>;
    static std::optional<std::uint32_t> lanAddress();

    RemoteLink(RemoteHost& host, WindowHost& window, Apply apply, ApplySettings applySettings,
               AddressSource address = lanAddress, int port = remote::kDefaultPort);
    ~RemoteLink() override;
    RemoteLink(const RemoteLink&) = delete;
    RemoteLink& operator=(const RemoteLink&) = delete;

    // The key R: turns the remote on with the panel; while on, shows the panel with a new code
    // for another phone; while the panel shows, turns the remote off.
    void toggle();
    void turnOn();
    // Forgets every phone; no socket and no thread remain.
    void turnOff();
    [[nodiscard]] bool on() const { return server_.running(); }
    [[nodiscard]] bool panelShown() const { return panel_.has_value(); }
    void closePanel();

    // The window's state after an event.
    void publish(remote::Snapshot snapshot);
    [[nodiscard]] int phones() const { return pairing_.phones(); }
    // "HTTP://a.b.c.d:port/P/CODE" while the panel shows a code.
    [[nodiscard]] std::string shownLink() const;
    [[nodiscard]] std::string advertised() const { return server_.advertised(); }

    // The panel, or "phones: N" while the remote is on.
    void paint(Canvas& canvas, const Rect& area) const;

  private:
    struct Panel {
        std::string link;  // empty when there is no network
        std::string address;
        std::vector<std::string> lines;
        skin::Picture code;
    };

    void command(remote::Command command) override;
    void settings(const remote::SettingsChange& change) override;
    void paired() override;
    void listen();
    void showPanel();
    void redraw();

    RemoteHost& host_;
    WindowHost& window_;
    Apply apply_;
    ApplySettings applySettings_;
    AddressSource address_;
    int port_;
    remote::StateHub hub_;
    remote::Pairing pairing_;
    remote::Snapshot last_;
    remote::Server server_;
    std::optional<Panel> panel_;
    unsigned panelGeneration_ = 0;
    bool listenedOnce_ = false;
    bool noteDone_ = false;
    // Tasks posted from the server's threads run only while this lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace seatrush::ui
