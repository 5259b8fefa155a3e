/*
 * Turns one media session's WinRT calls into the player's Outcome and Reading results. Status and
 * position are read with synchronous getters, so their deadlines go unused. Commands start a
 * Try...Async operation and pass through run and finish, which wait on it with await until the
 * deadline. isGone sorts out the HRESULTs that mean the session's process or object went away, so
 * callers see gone rather than refused and can drop the session.
 */
#include "winrt_session.h"

#include "async_wait.h"

namespace seatrush::player::smtc {

bool isGone(HRESULT hr) {
    // HRESULT is signed and these case values lie above INT32_MAX, so the code compares them as
    // unsigned.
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

// An unread or unknown status gives refused, and closed gives gone. Opened and changing fall
// through to done with other, so a changing session (2) reads as {done, other}.
Reading<player::Status> readingOf(std::optional<smtc::Status> status) {
    if (!status) {
        return {Outcome::refused, {}};
    }
    switch (*status) {
        case smtc::Status::closed:
            return {Outcome::gone, {}};
        case smtc::Status::playing:
            return {Outcome::done, player::Status::playing};
        case smtc::Status::paused:
            return {Outcome::done, player::Status::paused};
        case smtc::Status::stopped:
            return {Outcome::done, player::Status::stopped};
        case smtc::Status::opened:
        case smtc::Status::changing:
            break;
    }
    return {Outcome::done, player::Status::other};
}

Reading<player::Status> WinrtSession::status(Clock::time_point) {
    return readingOf(sessionStatus());
}

// The position is measured from the timeline's start. For example, a Position of 50,000,000 ticks
// with a StartTime of 10,000,000 gives 40,000,000 / 10 = 4,000,000 µs, which is 4 s.
Reading<std::chrono::microseconds> WinrtSession::position(Clock::time_point) {
    Ref<abi::IGlobalSystemMediaTransportControlsSessionTimelineProperties> timeline;
    HRESULT hr = session_->GetTimelineProperties(timeline.put());
    abi::TimeSpan at{};
    abi::TimeSpan start{};
    if (SUCCEEDED(hr) && timeline) {
        hr = timeline->get_Position(&at);
    }
    // isGone is checked before FAILED, so a vanished process reads as gone rather than refused. hr
    // holds the result of whichever call ran last.
    if (isGone(hr)) {
        return {Outcome::gone, {}};
    }
    if (FAILED(hr) || !timeline) {
        return {Outcome::refused, {}};
    }
    if (FAILED(timeline->get_StartTime(&start))) {
        start.duration = 0;  // a timeline that names no start begins at 0
    }
    // TimeSpan counts in 100 ns.
    return {Outcome::done, std::chrono::microseconds((at.duration - start.duration) / 10)};
}

std::optional<smtc::Status> WinrtSession::sessionStatus() {
    Ref<abi::IGlobalSystemMediaTransportControlsSessionPlaybackInfo> info;
    HRESULT hr = session_->GetPlaybackInfo(info.put());
    abi::PlaybackStatus status = abi::PlaybackStatus::closed;
    if (SUCCEEDED(hr) && info) {
        hr = info->get_PlaybackStatus(&status);
    }
    if (isGone(hr)) {
        return smtc::Status::closed;
    }
    const auto value = static_cast<std::int32_t>(status);
    // Only values 0 to 5 map onto Status, so a new system value such as 6 yields nullopt.
    if (FAILED(hr) || !info || value < 0 ||
        value > static_cast<std::int32_t>(smtc::Status::paused)) {
        return std::nullopt;  // not a status this program knows
    }
    return static_cast<smtc::Status>(value);
}

// Every step of the chain must succeed. Any failure or null reads as "cannot seek", and rewind
// then refuses without trying.
bool WinrtSession::canSeek() {
    Ref<abi::IGlobalSystemMediaTransportControlsSessionPlaybackInfo> info;
    Ref<abi::IGlobalSystemMediaTransportControlsSessionPlaybackControls> controls;
    boolean enabled = 0;
    return SUCCEEDED(session_->GetPlaybackInfo(info.put())) && info &&
           SUCCEEDED(info->get_Controls(controls.put())) && controls &&
           SUCCEEDED(controls->get_IsPlaybackPositionEnabled(&enabled)) && enabled != 0;
}

// The four transport commands differ only in which Try...Async method run starts.
Outcome WinrtSession::play(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TryPlayAsync, until);
}
Outcome WinrtSession::pause(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TryPauseAsync, until);
}
Outcome WinrtSession::next(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TrySkipNextAsync, until);
}
Outcome WinrtSession::previous(Clock::time_point until) {
    return run(&abi::IGlobalSystemMediaTransportControlsSession::TrySkipPreviousAsync, until);
}

// Let go at once: the operation still goes, and its late completion reaches nobody.
void WinrtSession::sendPlay() {
    (void)play(Clock::now());
}
void WinrtSession::sendPause() {
    (void)pause(Clock::now());
}

Outcome WinrtSession::rewind(Clock::time_point until) {
    if (!canSeek()) {
        return Outcome::refused;
    }
    Ref<abi::IAsyncBoolean> operation;
    // Asks for position 0, the start of the timeline.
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
    // A start that failed or gave no operation is never awaited.
    if (FAILED(started) || !operation) {
        return isGone(started) ? Outcome::gone : Outcome::refused;
    }
    boolean accepted = 0;
    switch (await(operation.get(), until, &accepted)) {
        case Completion::completed:
            // The operation can complete but decline, and that counts as refused, as does a failed
            // completion.
            return accepted != 0 ? Outcome::done : Outcome::refused;
        case Completion::timedOut:
            return Outcome::timedOut;
        case Completion::failed:
            break;
    }
    return Outcome::refused;
}

}  // namespace seatrush::player::smtc
