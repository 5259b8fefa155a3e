// Runs on the media-session transport's own thread (its worker), in the multithreaded
// apartment: the sessions' operations complete on threads of their own, and nothing here needs
// a message loop. The window's thread never calls a session; it hands requests over
// (handoff.h).

#include "worker.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "combase.h"
#include "command_rules.h"
#include "debug_log.h"
#include "manager.h"
#include "winrt_session.h"

namespace seatrush::player::smtc {

namespace {

// Name for the debug log; "?" is reached only for a value outside the listed statuses.
const char* nameOf(std::optional<Status> s) {
    if (!s) {
        return "unreadable";
    }
    switch (*s) {
        case Status::closed:
            return "Closed";
        case Status::opened:
            return "Opened";
        case Status::changing:
            return "Changing";
        case Status::stopped:
            return "Stopped";
        case Status::playing:
            return "Playing";
        case Status::paused:
            return "Paused";
    }
    return "?";
}

// What the worker holds between requests.
class Worker {
  public:
    // Without a runtime that loaded and initialized, no manager exists: manager and renew requests
    // do nothing and a choice finds no sessions.
    Worker(Handoff& handoff, const Bounds& bounds, const Combase* combase)
        : handoff_(handoff), bounds_(bounds) {
        if (combase != nullptr) {
            manager_.emplace(*combase);
        }
    }

    // Runs without the handoff's lock held; choose and word take it only to publish their results.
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
        // The old session is dropped first, so when no session is chosen, later words find none
        // held.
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
        // seen keeps found's order, so choice.session indexes found as well.
        const Choice choice = chooseMusic(r.winamp, seen);
        if (choice.kind == Choice::Kind::session) {
            held_.emplace(found[choice.session].session);
        }
        if (debuglog::on()) {
            logSessions(found, choice);
        }
        // Choice and serial are written under one lock, so a reader that sees its serial in chosen
        // also sees its choice.
        const std::lock_guard lock(handoff_.mutex);
        handoff_.choice = choice;
        handoff_.chosen = r.serial;
    }

    void word(const Request& r) {
        // Gone is reported when nothing is held, as after a release or a choice of no session.
        Outcome outcome = Outcome::gone;
        if (held_) {
            CommandRun run(*held_, timing_, bounds_, r.until);
            outcome = run.carryOut(r.command, r.intent, r.joins);
            if (run.gone()) {
                // Held stays empty, and later words report gone, until the next choose request.
                held_.reset();  // the game's next command chooses again
            }
        }
        const std::lock_guard lock(handoff_.mutex);
        handoff_.outcome = outcome;
        handoff_.performed = r.serial;
    }

    // The sessions listed, and each one that came or went since the last listing.
    void logSessions(const std::vector<SessionManager::Found>& found, const Choice& choice) {
        // With two apps a (playing, current) and b (paused), the line reads "sessions: a (Playing,
        // current), b (Paused); chose a: it plays".
        std::string line = "sessions:";
        std::set<std::string> now;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const std::string& app = found[i].app;
            now.insert(app);
            line += std::string(i == 0 ? " " : ", ") + app + " (" + nameOf(found[i].seen.status) +
                    (found[i].seen.current ? ", current" : "") + ")";
        }
        if (found.empty()) {
            line += " none";
        }
        if (choice.kind == Choice::Kind::session) {
            const SessionSeen& chosen = found[choice.session].seen;
            line += "; chose " + found[choice.session].app + ": " +
                    (chosen.status == Status::playing  ? "it plays"
                     : chosen.status == Status::paused ? "none plays, it is paused"
                                                       : "the system's current session");
        }
        // Compared with the previous listing's apps; on the first listing every app is reported as
        // appeared. The set holds each app name once, even when two sessions share it.
        for (const std::string& app : now) {
            if (!known_.contains(app)) {
                debuglog::line("player appeared: session " + app);
            }
        }
        for (const std::string& app : known_) {
            if (!now.contains(app)) {
                debuglog::line("player left: session " + app);
            }
        }
        known_ = std::move(now);
        debuglog::line(line);
    }

    Handoff& handoff_;
    const Bounds& bounds_;
    SystemTiming timing_;
    std::optional<SessionManager> manager_;
    std::optional<WinrtSession> held_;
    std::set<std::string> known_;
};

}  // namespace

void runWorker(std::shared_ptr<Handoff> handoff, Bounds bounds) {
    // Waits for quit or a request, takes the request under the lock, runs it unlocked, then
    // records it as answered and wakes every waiter.
    const Combase* combase = loadCombase();
    // The multithreaded apartment is entered only when combase loaded; on failure the worker runs
    // without a manager.
    const bool initialized =
        combase != nullptr && SUCCEEDED(combase->roInitialize(RO_INIT_MULTITHREADED));
    {
        // Scoped so the worker, its manager and held session are destroyed before the apartment is
        // left.
        Worker worker(*handoff, bounds, initialized ? combase : nullptr);
        std::unique_lock lock(handoff->mutex);
        for (;;) {
            handoff->changed.wait(lock,
                                  [&] { return handoff->quit || !handoff->requests.empty(); });
            // Quit wins over queued requests; those still queued are never answered.
            if (handoff->quit) {
                break;
            }
            const Request r = handoff->requests.front();
            handoff->requests.pop_front();
            const bool timed = r.kind == Request::Kind::choose || r.kind == Request::Kind::word;
            // Choose and word requests whose time has passed are skipped, yet still counted as
            // answered so their waiters wake; manager, renew and release always run.
            if (!timed || Clock::now() < r.until) {  // late ones would only act out of turn
                // running and runningUntil tell the other thread which request is in progress and
                // until when.
                handoff->running = r.serial;
                handoff->runningUntil = r.until;
                lock.unlock();
                worker.run(r);
                lock.lock();
            }
            // Reached for skipped requests too, so answered advances for every request taken.
            handoff->running = 0;
            handoff->answered = r.serial;
            handoff->changed.notify_all();
        }
    }  // the sessions are let go inside the apartment
    // Uninitialize pairs only with a successful RoInitialize.
    if (initialized) {
        combase->roUninitialize();
    }
    const std::lock_guard lock(handoff->mutex);
    // Set last, after the apartment is left, so a waiter seeing ended knows the worker has
    // finished with the sessions.
    handoff->ended = true;
    handoff->changed.notify_all();
}

}  // namespace seatrush::player::smtc
