#pragma once
// The system's media-session manager: asked for once the worker starts and afresh after every
// game (so that a manager that stops noticing new sessions costs no game its player), and
// listed at every choice. Called on the transport's worker thread only.

#include <string>
#include <vector>

#include "abi.h"
#include "choice.h"
#include "com_ref.h"
#include "combase.h"

namespace seatrush::player::smtc {

class SessionManager {
  public:
    struct Found {
        Ref<abi::IGlobalSystemMediaTransportControlsSession> session;
        SessionSeen seen;
        std::string app;  // its app's id, read only for the debug log
    };

    explicit SessionManager(const Combase& combase) : combase_(combase) {}

    // Asks for a manager without waiting for it; the one there is stays until the new one
    // comes. Nothing happens where the system has no media sessions.
    void request();
    // The next listing asks for a fresh manager first (after a game: a manager that stopped
    // noticing new sessions must not cost the next game its player). A request that never
    // completed is given up for the fresh one then.
    void renew() { renewDue_ = true; }
    // The sessions now, each with its status and whether it is the system's current one.
    // Waits for a manager asked for only when there is none yet, and for one request once.
    std::vector<Found> sessions(Clock::time_point until);

  private:
    void takeRequested(Clock::time_point until);

    const Combase& combase_;
    bool absent_ = false;  // the class is not there: no sessions on this system
    Ref<abi::IGlobalSystemMediaTransportControlsSessionManagerStatics> statics_;
    Ref<abi::IAsyncManager> requested_;
    bool waitedOut_ = false;  // `requested_` was waited for once, in vain: it is not again
    bool renewDue_ = false;
    Ref<abi::IGlobalSystemMediaTransportControlsSessionManager> manager_;
};

}  // namespace seatrush::player::smtc
