#pragma once
// One real media session, as the command rules call it. Called on the transport's worker
// thread only. A session has no volume.

#include <optional>

#include "abi.h"
#include "com_ref.h"
#include "player_calls.h"
#include "session.h"

namespace seatrush::player::smtc {

class WinrtSession final : public PlayerCalls {
  public:
    explicit WinrtSession(Ref<abi::IGlobalSystemMediaTransportControlsSession> session)
        : session_(std::move(session)) {}

    // The session's own status, closed when its app has gone, or nothing when it cannot be
    // read; a local read that needs no time.
    std::optional<smtc::Status> sessionStatus();

    Reading<player::Status> status(Clock::time_point until) override;
    // The timeline's position as the session last published it; a local read.
    Reading<std::chrono::microseconds> position(Clock::time_point until) override;
    Outcome play(Clock::time_point until) override;
    Outcome pause(Clock::time_point until) override;
    // Only where the session's controls allow changing the playback position.
    Outcome rewind(Clock::time_point until) override;
    Outcome next(Clock::time_point until) override;
    Outcome previous(Clock::time_point until) override;
    void sendPlay() override;
    void sendPause() override;

    abi::IGlobalSystemMediaTransportControlsSession* get() const { return session_.get(); }

  private:
    using Start = HRESULT (STDMETHODCALLTYPE abi::IGlobalSystemMediaTransportControlsSession::*)(
        abi::IAsyncBoolean**);
    bool canSeek();
    Outcome run(Start start, Clock::time_point until);
    Outcome finish(HRESULT started, Ref<abi::IAsyncBoolean>& operation, Clock::time_point until);

    Ref<abi::IGlobalSystemMediaTransportControlsSession> session_;
};

// Whether a failed call says the session's app has gone (rather than refused).
bool isGone(HRESULT hr);

// A session's status in the words of every player: closed is gone.
Reading<player::Status> readingOf(std::optional<smtc::Status> status);

}  // namespace seatrush::player::smtc
