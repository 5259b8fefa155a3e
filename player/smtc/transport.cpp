#include "transport.h"

#include "worker.h"

namespace seatrush::player::smtc {

namespace {

using namespace std::chrono_literals;

// The worker answers a choice this much before the window stops waiting for it, so that its
// answer is there in time.
constexpr auto kAnswerAhead = 5ms;
// How long the program's end waits for the worker to let its sessions go.
constexpr auto kEndWait = 200ms;

}  // namespace

SessionTransport::SessionTransport(Bounds bounds) : bounds_(bounds) {}

SessionTransport::~SessionTransport() {
    if (!started_) {
        return;
    }
    std::unique_lock lock(handoff_->mutex);
    handoff_->quit = true;
    handoff_->changed.notify_all();
    // A worker stuck in a session's call is left to the process's end; it holds its own share
    // of the handoff.
    handoff_->changed.wait_for(lock, kEndWait, [&] { return handoff_->ended; });
}

void SessionTransport::start() {
    if (started_) {
        return;
    }
    started_ = true;
    std::thread(runWorker, handoff_, bounds_).detach();
    post(Request{.kind = Request::Kind::manager});
}

std::uint64_t SessionTransport::post(Request request) {
    request.serial = ++serial_;
    const std::lock_guard lock(handoff_->mutex);
    handoff_->requests.push_back(request);
    handoff_->changed.notify_all();
    return request.serial;
}

bool SessionTransport::wait(std::uint64_t serial, Clock::time_point until) {
    std::unique_lock lock(handoff_->mutex);
    if (handoff_->running != 0 && handoff_->running < serial &&
        handoff_->runningUntil != Clock::time_point{} &&
        handoff_->runningUntil + bounds_.call < Clock::now()) {
        return false;
    }
    return handoff_->changed.wait_until(lock, until, [&] { return handoff_->answered >= serial; });
}

Choice SessionTransport::choose(WinampAnswer winamp, Clock::time_point until) {
    start();
    const std::uint64_t serial = post(
        Request{.kind = Request::Kind::choose, .until = until - kAnswerAhead, .winamp = winamp});
    if (wait(serial, until)) {
        const std::lock_guard lock(handoff_->mutex);
        if (handoff_->chosen == serial) {
            return handoff_->choice;
        }
    }
    // No answer from the sessions: the choice without them. A session the worker may still
    // come to hold gets no words: the next choice replaces it.
    return chooseMusic(winamp, {});
}

void SessionTransport::perform(Command command, const MusicIntent& intent,
                               Clock::time_point until) {
    const std::uint64_t serial = post(
        Request{.kind = Request::Kind::word, .until = until, .command = command, .intent = intent});
    wait(serial, until);
}

void SessionTransport::release() {
    if (started_) {
        post(Request{.kind = Request::Kind::release});
        post(Request{.kind = Request::Kind::renew});
    }
}

}  // namespace seatrush::player::smtc
