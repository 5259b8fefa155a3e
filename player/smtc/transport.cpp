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
    if (!worker_.joinable()) {
        return;
    }
    bool ended = false;
    {
        std::unique_lock lock(handoff_->mutex);
        handoff_->quit = true;
        handoff_->changed.notify_all();
        ended = handoff_->changed.wait_for(lock, kEndWait, [&] { return handoff_->ended; });
    }
    if (ended) {
        worker_.join();
    } else {
        // Stuck in a call into a hung player's process, which nothing can cut short: the one
        // case the worker is left to the process's end (it holds its own share of the handoff)
        // rather than holding the program's exit for as long as that player hangs.
        worker_.detach();
    }
}

void SessionTransport::start() {
    if (started_) {
        return;
    }
    started_ = true;
    worker_ = std::thread(runWorker, handoff_, bounds_);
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

Outcome SessionTransport::perform(Command command, const MusicIntent& intent, bool joins,
                                  Clock::time_point until) {
    const std::uint64_t serial = post(Request{.kind = Request::Kind::word,
                                              .until = until,
                                              .command = command,
                                              .intent = intent,
                                              .joins = joins});
    if (wait(serial, until)) {
        const std::lock_guard lock(handoff_->mutex);
        if (handoff_->performed == serial) {
            return handoff_->outcome;
        }
    }
    return Outcome::timedOut;
}

void SessionTransport::release() {
    if (started_) {
        post(Request{.kind = Request::Kind::release});
        post(Request{.kind = Request::Kind::renew});
    }
}

}  // namespace seatrush::player::smtc
