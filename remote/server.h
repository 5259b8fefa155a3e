#pragma once
// The remote's HTTP server on the local network. Its threads ("remote listener" and a pool of
// four workers, started by start() and joined by stop()) never touch the game: they read the
// hub's snapshot and hand commands to the inbox, which carries them to the window's thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "command.h"
#include "pairing.h"
#include "settings_change.h"
#include "state_hub.h"

namespace seatrush::remote {

// Called on the server's threads; an implementation hands each call over to the window's
// thread and returns at once.
class Inbox {
  public:
    virtual ~Inbox() = default;
    virtual void command(Command command) = 0;
    // The host's settings as a phone changed them, each value already within its range.
    virtual void settings(const SettingsChange& change) = 0;
    // A phone has just paired.
    virtual void paired() = 0;
};

struct ServerLimits {
    int workers = 4;
    // Below the workers: each stream holds a worker for its whole life.
    int streams = 2;
    std::chrono::milliseconds heartbeat{15000};
    // The browser reconnects by itself after a normal end: a stream whose phone has gone
    // frees its worker by then at the latest.
    std::chrono::milliseconds lifetime{60000};
    // How long a command's answer waits for the window to have handled it.
    std::chrono::milliseconds commandWait{1000};
};

class Server {
  public:
    Server(StateHub& hub, Pairing& pairing, Inbox& inbox, ServerLimits limits = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on the address (host order), on the first free port of port .. port + tries - 1;
    // that port, or 0 when none was free.
    int start(std::uint32_t address, int port, int tries);
    // Ends every stream and connection and joins the threads; bounded by the read timeout.
    void stop();
    [[nodiscard]] bool running() const;
    // "a.b.c.d:port" while running.
    [[nodiscard]] std::string advertised() const;

    // One request's bytes answered through the same routes, limits and headers, with no socket
    // and no thread, as if the server listened on advertised; for the fuzz target. Only while
    // stopped. An event stream sends its first state and ends once the hub is closed.
    std::string answerWithoutSocket(std::string_view request, std::string_view advertised);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace seatrush::remote
