#include "winrt_session.h"

#include "async_wait.h"

namespace seatrush::player::smtc {

bool isGone(HRESULT hr) {
    switch (static_cast<std::uint32_t>(hr)) {
        case 0x80010108:  // RPC_E_DISCONNECTED: the object's process has ended
        case 0x800706BA:  // the RPC server is unavailable
        case 0x80010012:  // RPC_E_SERVER_DIED_DNE
        case 0x80000013:  // RO_E_CLOSED: the session object was closed
            return true;
        default:
            return false;
    }
}

std::optional<Status> WinrtSession::status() {
    Ref<abi::IGlobalSystemMediaTransportControlsSessionPlaybackInfo> info;
    HRESULT hr = session_->GetPlaybackInfo(info.put());
    abi::PlaybackStatus status = abi::PlaybackStatus::closed;
    if (SUCCEEDED(hr) && info) {
        hr = info->get_PlaybackStatus(&status);
    }
    if (isGone(hr)) {
        return Status::closed;
    }
    const auto value = static_cast<std::int32_t>(status);
    if (FAILED(hr) || !info || value < 0 || value > static_cast<std::int32_t>(Status::paused)) {
        return std::nullopt;  // not a status this program knows
    }
    return static_cast<Status>(value);
}

bool WinrtSession::canSeek() {
    Ref<abi::IGlobalSystemMediaTransportControlsSessionPlaybackInfo> info;
    Ref<abi::IGlobalSystemMediaTransportControlsSessionPlaybackControls> controls;
    boolean enabled = 0;
    return SUCCEEDED(session_->GetPlaybackInfo(info.put())) && info &&
           SUCCEEDED(info->get_Controls(controls.put())) && controls &&
           SUCCEEDED(controls->get_IsPlaybackPositionEnabled(&enabled)) && enabled != 0;
}

Outcome WinrtSession::play(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TryPlayAsync, until);
}
Outcome WinrtSession::pause(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TryPauseAsync, until);
}
Outcome WinrtSession::skipNext(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TrySkipNextAsync, until);
}
Outcome WinrtSession::skipPrevious(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TrySkipPreviousAsync, until);
}

Outcome WinrtSession::rewind(Clock::time_point until) {
    Ref<abi::IAsyncBoolean> operation;
    const HRESULT hr = session_->TryChangePlaybackPositionAsync(0, operation.put());
    return finish(hr, operation, until);
}

Outcome WinrtSession::run(Start start, Clock::time_point until) {
    Ref<abi::IAsyncBoolean> operation;
    const HRESULT hr = (session_.get()->*start)(operation.put());
    return finish(hr, operation, until);
}

Outcome WinrtSession::finish(HRESULT started, Ref<abi::IAsyncBoolean>& operation,
                             Clock::time_point until) {
    if (FAILED(started) || !operation) {
        return isGone(started) ? Outcome::gone : Outcome::refused;
    }
    boolean accepted = 0;
    switch (await(operation.get(), until, &accepted)) {
        case Completion::completed:
            return accepted != 0 ? Outcome::done : Outcome::refused;
        case Completion::timedOut:
            return Outcome::hung;
        case Completion::failed:
            break;
    }
    return Outcome::refused;
}

}  // namespace seatrush::player::smtc
