#pragma once
// One real media session, as the words use it. Called on the transport's worker thread only.

#include "abi.h"
#include "com_ref.h"
#include "session.h"

namespace seatrush::player::smtc {

class WinrtSession final : public SessionCalls {
  public:
    explicit WinrtSession(Ref<abi::IGlobalSystemMediaTransportControlsSession> session)
        : session_(std::move(session)) {}

    std::optional<Status> status() override;
    bool canSeek() override;
    Outcome play(Clock::time_point until) override;
    Outcome pause(Clock::time_point until) override;
    Outcome skipNext(Clock::time_point until) override;
    Outcome skipPrevious(Clock::time_point until) override;
    Outcome rewind(Clock::time_point until) override;

    abi::IGlobalSystemMediaTransportControlsSession* get() const { return session_.get(); }

  private:
    using Start = HRESULT (STDMETHODCALLTYPE abi::IGlobalSystemMediaTransportControlsSession::*)(
        abi::IAsyncBoolean**);
    Outcome run(Start start, Clock::time_point until);
    Outcome finish(HRESULT started, Ref<abi::IAsyncBoolean>& operation, Clock::time_point until);

    Ref<abi::IGlobalSystemMediaTransportControlsSession> session_;
};

// Whether a failed call says the session's app has gone (rather than refused).
bool isGone(HRESULT hr);

}  // namespace seatrush::player::smtc
