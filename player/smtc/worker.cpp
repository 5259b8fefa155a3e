// Runs on the media-session transport's own thread, in the multithreaded apartment: the
// sessions' operations complete on threads of their own, and nothing here needs a message
// loop. The window's thread never calls a session; it hands requests over (handoff.h).

#include "worker.h"

#include <optional>
#include <vector>

#include "combase.h"
#include "manager.h"
#include "winrt_session.h"
#include "words.h"

namespace seatrush::player::smtc {

namespace {

// What the worker holds between requests.
class Worker {
  public:
    Worker(Handoff& handoff, const Bounds& bounds, const Combase* combase)
        : handoff_(handoff), bounds_(bounds) {
        if (combase != nullptr) {
            manager_.emplace(*combase);
        }
    }

    void run(const Request& r) {
        switch (r.kind) {
            case Request::Kind::manager:
                if (manager_) {
                    manager_->request();
                }
                break;
            case Request::Kind::renew:
                if (manager_) {
                    manager_->renew();
                }
                break;
            case Request::Kind::choose:
                choose(r);
                break;
            case Request::Kind::word:
                word(r);
                break;
            case Request::Kind::release:
                held_.reset();
                break;
        }
    }

  private:
    void choose(const Request& r) {
        held_.reset();
        std::vector<SessionManager::Found> found;
        if (manager_) {
            found = manager_->sessions(r.until);
        }
        std::vector<SessionSeen> seen;
        seen.reserve(found.size());
        for (const auto& f : found) {
            seen.push_back(f.seen);
        }
        const Choice choice = chooseMusic(r.winamp, seen);
        if (choice.kind == Choice::Kind::session) {
            held_.emplace(found[choice.session].session);
        }
        const std::lock_guard lock(handoff_.mutex);
        handoff_.choice = choice;
        handoff_.chosen = r.serial;
    }

    void word(const Request& r) {
        if (!held_) {
            return;
        }
        Word w(*held_, timing_, bounds_, r.until);
        w.perform(r.command, r.intent);
        if (w.sessionGone()) {
            held_.reset();  // the game's words go nowhere now, until its end
        }
    }

    Handoff& handoff_;
    const Bounds& bounds_;
    SystemTiming timing_;
    std::optional<SessionManager> manager_;
    std::optional<WinrtSession> held_;
};

}  // namespace

void runWorker(std::shared_ptr<Handoff> handoff, Bounds bounds) {
    const Combase* combase = loadCombase();
    const bool initialized =
        combase != nullptr && SUCCEEDED(combase->roInitialize(RO_INIT_MULTITHREADED));
    {
        Worker worker(*handoff, bounds, initialized ? combase : nullptr);
        std::unique_lock lock(handoff->mutex);
        for (;;) {
            handoff->changed.wait(lock,
                                  [&] { return handoff->quit || !handoff->requests.empty(); });
            if (handoff->quit) {
                break;
            }
            const Request r = handoff->requests.front();
            handoff->requests.pop_front();
            const bool timed = r.kind == Request::Kind::choose || r.kind == Request::Kind::word;
            if (!timed || Clock::now() < r.until) {  // late ones would only act out of turn
                handoff->running = r.serial;
                handoff->runningUntil = r.until;
                lock.unlock();
                worker.run(r);
                lock.lock();
            }
            handoff->running = 0;
            handoff->answered = r.serial;
            handoff->changed.notify_all();
        }
    }  // the sessions are let go inside the apartment
    if (initialized) {
        combase->roUninitialize();
    }
    const std::lock_guard lock(handoff->mutex);
    handoff->ended = true;
    handoff->changed.notify_all();
}

}  // namespace seatrush::player::smtc
