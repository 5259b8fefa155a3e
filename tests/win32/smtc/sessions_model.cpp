// The stand-in's sessions and their scripting. Runs on the callers' threads under one lock;
// completions and delayed effects run on the stand-in's scheduler thread, and the control file
// is followed on a watcher thread.

#include "sessions_model.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace standin_sessions {

// One session's scripted state, shared by the model's list, the scheduled tasks and the COM
// objects. Every field is read and written only under State::mutex. The position is kept as a
// value plus the time it was taken, so it advances without any timer (see positionNow).
struct Session {
    std::string id;
    Status status = Status::paused;
    std::int64_t positionMs = 0;  // at `since`
    std::int64_t since = 0;       // unix ms
    bool seekable = true;
    // Milliseconds from an operation's start to its completion; lagMs is the separate wait until
    // its effect reaches the status and position.
    int delayMs = 20;
    int lagMs = 0;
    // Operation names as nameOf spells them, or "all". operate checks `hung` first, then `silent`,
    // then `refused`.
    std::set<std::string> refused;
    std::set<std::string> hung;
    std::set<std::string> silent;
    int lose = 0;  // the next this many operations say true and do nothing
    // Set by close and reset. Once true, apply does nothing and operate refuses every operation
    // that is not hung, while COM objects still holding this session read Closed.
    bool closed = false;
    // Next adds one and previous subtracts one, with no bound, so it can go below zero.
    int track = 0;
};

namespace {

using Clock = std::chrono::steady_clock;

// Runs tasks at their time, on one thread of its own.
class Scheduler {
  public:
    // Queues a task for its time under the scheduler's own mutex, and starts the thread on first
    // use. Equal times keep the order they were added, because a multimap puts equal keys at the
    // end of their range. So an effect queued before a completion for the same moment runs first.
    void at(Clock::time_point when, std::function<void()> task) {
        {
            const std::lock_guard lock(mutex_);
            if (!running_) {
                running_ = true;
                // Lives as long as the process: the DLL is never unloaded.
                std::thread([this] { run(); }).detach();
            }
            tasks_.emplace(when, std::move(task));
        }
        // Notifying wakes run() even while it is waiting for a later task, so it re-reads the
        // earliest time and picks up a new, earlier task.
        wake_.notify_one();
    }

  private:
    // Each wake, spurious or not, starts again from the top: the queue is re-read and the earliest
    // task's time checked, so a task never runs early.
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (tasks_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto first = tasks_.begin();
            if (Clock::now() < first->first) {
                wake_.wait_until(lock, first->first);
                continue;
            }
            auto task = std::move(first->second);
            tasks_.erase(first);
            // Runs the task without the scheduler lock. Tasks take State::mutex, and operate holds
            // State::mutex while calling at(). Holding both here in the other order could
            // deadlock, and the task may also queue more tasks.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    // Ordered by due time; begin() is always the next task to run.
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    bool running_ = false;
};

// Everything the commands script and the COM-facing accessors read, behind the one mutex that
// every public function takes.
struct State {
    std::mutex mutex;
    std::vector<SessionRef> list;
    SessionRef current;
    // Every line since the last reset, returned whole by the "log" command. reset clears this copy
    // but leaves logFile open, so the file keeps all runs.
    std::string log;
    FILE* logFile = nullptr;
    // How request() answers: after this many milliseconds, or never when requestHangs is set.
    int requestDelayMs = 0;
    bool requestHangs = false;
};

State& state() {
    static State* s = new State;  // never destroyed: threads of ours may outlive main()
    return *s;
}

Scheduler& scheduler() {
    // Never destroyed either: the detached thread uses it for the life of the process.
    static auto* s = new Scheduler;
    return *s;
}

// With the lock held.
void logLine(State& st, const std::string& who, const std::string& call) {
    std::string line = std::to_string(unixMs()) + " " + who + " " + call + "\n";
    st.log += line;
    // Each line is flushed as it is written, so a reader of the file sees it at once.
    if (st.logFile != nullptr) {
        std::fputs(line.c_str(), st.logFile);
        std::fflush(st.logFile);
    }
}

// While playing, the position grows with wall time since `since`; otherwise it stays frozen.
// Example: playing, positionMs 1000, since T, now T+500 gives 1500.
std::int64_t positionNow(const Session& s, std::int64_t now) {
    return s.status == Status::playing ? s.positionMs + (now - s.since) : s.positionMs;
}

// With the lock held: the status and position become `status` and `positionMs` now.
void setStatus(State& st, Session& s, Status status, std::int64_t positionMs) {
    // The position is rebased on every call, even when the status stays the same; only a change of
    // status is logged. Next on a playing session keeps Playing, restarts at 0 and logs no status
    // line.
    s.positionMs = positionMs;
    s.since = unixMs();
    if (s.status != status) {
        s.status = status;
        // Indexed by the enum's numeric value, so the order here follows Status: closed 0 through
        // paused 5.
        static const char* const names[] = {"Closed",  "Opened",  "Changing",
                                            "Stopped", "Playing", "Paused"};
        logLine(st, s.id, std::string("status ") + names[static_cast<int>(status)]);
    }
}

// With the lock held: what an operation does to a session that takes it.
void apply(State& st, Session& s, Op op, std::int64_t argTicks) {
    // Guards delayed effects too: a lagged or silent effect that arrives after close or reset
    // changes nothing.
    if (s.closed) {
        return;
    }
    const std::int64_t now = unixMs();
    // Read before any status change, so play and pause keep the position reached so far.
    const std::int64_t pos = positionNow(s, now);
    switch (op) {
        case Op::play:
            setStatus(st, s, Status::playing, pos);
            break;
        case Op::pause:
            setStatus(st, s, Status::paused, pos);
            break;
        case Op::toggle:
            // Anything but Playing becomes Playing; a stopped or opened session starts playing.
            setStatus(st, s, s.status == Status::playing ? Status::paused : Status::playing, pos);
            break;
        case Op::stop:
            // Stop rewinds to 0 as well as changing the status.
            setStatus(st, s, Status::stopped, 0);
            break;
        case Op::next:
        case Op::previous:
            // Both keep the current status and restart the track at 0.
            s.track += op == Op::next ? 1 : -1;
            setStatus(st, s, s.status, 0);
            break;
        case Op::seek:
            // The argument is in 100-ns ticks; dividing by 10000 gives ms, e.g. 50000000 ticks
            // sets 5000 ms. The value is not limited to the track's length.
            setStatus(st, s, s.status, argTicks / 10000);
            break;
        // The refused check in operate means Op::other never schedules an effect.
        case Op::other:
            break;
    }
}

// Accepts only the five names shown; "Closed" is rejected, so a session reaches Closed only
// through close or reset. On rejection `ok` is false and the returned value means nothing.
Status parseStatus(const std::string& v, bool& ok) {
    ok = true;
    if (v == "Playing")
        return Status::playing;
    if (v == "Paused")
        return Status::paused;
    if (v == "Stopped")
        return Status::stopped;
    if (v == "Opened")
        return Status::opened;
    if (v == "Changing")
        return Status::changing;
    ok = false;
    return Status::closed;
}

// "-" gives the empty set. Otherwise the value is split on commas, e.g. "play,seek" gives {play,
// seek}. Names are not checked; an unknown one simply never matches.
std::set<std::string> parseOps(const std::string& v) {
    std::set<std::string> out;
    if (v == "-") {
        return out;
    }
    std::stringstream in(v);
    std::string op;
    while (std::getline(in, op, ',')) {
        out.insert(op);
    }
    return out;
}

// Linear scan, returning the first match or null. The "session" command reuses an existing id, so
// ids in the list are unique.
SessionRef find(State& st, const std::string& id) {
    for (const SessionRef& s : st.list) {
        if (s->id == id) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace

// FILETIME counts 100-ns ticks since 1601. Subtracting the 1601–1970 offset and dividing by 10000
// gives ms since 1970; GetTimelineProperties does the reverse.
std::int64_t unixMs() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    const std::uint64_t t =
        (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<std::int64_t>((t - 116444736000000000ULL) / 10000);
}

// These names appear in the log and are what the refuse, hang and silent sets are matched against.
const char* nameOf(Op op) {
    switch (op) {
        case Op::play:
            return "play";
        case Op::pause:
            return "pause";
        case Op::toggle:
            return "toggle";
        case Op::next:
            return "next";
        case Op::previous:
            return "previous";
        case Op::stop:
            return "stop";
        case Op::seek:
            return "seek";
        case Op::other:
            return "other";
    }
    return "?";
}

std::string command(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    State& st = state();
    // The lock is held for the whole command, so a multi-key line takes effect at once relative to
    // operations and readers.
    const std::lock_guard lock(st.mutex);
    // Blank lines and lines starting with '#' are accepted and do nothing.
    if (verb.empty() || verb[0] == '#') {
        return "ok";
    }
    if (verb == "reset") {
        for (const SessionRef& s : st.list) {
            s->closed = true;  // objects the program still holds answer as closed ones
            s->status = Status::closed;
        }
        // Clearing the list does not free the sessions: objects handed out by the COM side still
        // hold them.
        st.list.clear();
        st.current = nullptr;
        st.log.clear();
        st.requestDelayMs = 0;
        st.requestHangs = false;
        return "ok";
    }
    if (verb == "log") {
        return st.log;
    }
    std::string id;
    in >> id;
    if (verb == "state") {
        const SessionRef s = find(st, id);
        if (!s) {
            return "error: no session " + id;
        }
        // The status as its number, then the position in ms, e.g. "4 1500" for a session playing
        // at 1.5 s.
        return std::to_string(static_cast<int>(s->status)) + " " +
               std::to_string(positionNow(*s, unixMs()));
    }
    if (verb == "current") {
        // An unknown id leaves no session current and replies with an error.
        st.current = id == "none" ? nullptr : find(st, id);
        return st.current || id == "none" ? "ok" : "error: no session " + id;
    }
    if (verb == "close") {
        const SessionRef s = find(st, id);
        if (!s) {
            return "error: no session " + id;
        }
        // Logs "status Closed" while `closed` is still false, and keeps the stored position. The
        // position is now frozen because the status is not Playing.
        setStatus(st, *s, Status::closed, s->positionMs);
        s->closed = true;
        std::erase(st.list, s);
        if (st.current == s) {
            st.current = nullptr;
        }
        return "ok";
    }
    if (verb == "request") {
        // "request delay=MS" or "request hang=1": `id` holds the first key=value.
        std::string kv = id;
        // The first pair comes from `id`. A bare "request" has an empty one, which has no '=' and
        // so replies "error: ".
        do {
            const auto eq = kv.find('=');
            if (eq == std::string::npos) {
                return "error: " + kv;
            }
            const std::string k = kv.substr(0, eq);
            const std::string v = kv.substr(eq + 1);
            if (k == "delay") {
                // atoi yields 0 for a value that is not a number, so "delay=x" answers at once.
                st.requestDelayMs = std::atoi(v.c_str());
            } else if (k == "hang") {
                st.requestHangs = v == "1";
            } else {
                return "error: " + kv;
            }
        } while (in >> kv);
        return "ok";
    }
    if (verb == "session") {
        if (id.empty()) {
            return "error: a session needs an id";
        }
        SessionRef s = find(st, id);
        // A fresh session is listed before its keys are read. A bad key then replies with an error
        // while the session stays listed and the keys before it stay applied.
        const bool fresh = !s;
        if (fresh) {
            s = std::make_shared<Session>();
            s->id = id;
            s->since = unixMs();
            st.list.push_back(s);
        }
        std::string kv;
        while (in >> kv) {
            const auto eq = kv.find('=');
            if (eq == std::string::npos) {
                return "error: " + kv;
            }
            const std::string k = kv.substr(0, eq);
            const std::string v = kv.substr(eq + 1);
            const std::int64_t now = unixMs();
            if (k == "status") {
                bool ok = false;
                const Status status = parseStatus(v, ok);
                if (!ok) {
                    return "error: status " + v;
                }
                // A new session takes its first status without a log line. Changing an existing
                // one goes through setStatus at its current position, so the change is logged.
                if (fresh) {
                    s->status = status;
                } else {
                    setStatus(st, *s, status, positionNow(*s, now));  // logged, as a change
                }
            } else if (k == "position") {
                // Rebases quietly, with no log line. Keys apply in order: "status=Playing
                // position=0" on a paused session logs the change and then rewinds.
                s->positionMs = std::atoll(v.c_str());
                s->since = now;
            } else if (k == "seek") {
                // Only "1" makes the session seekable; any other value clears it.
                s->seekable = v == "1";
            } else if (k == "delay") {
                s->delayMs = std::atoi(v.c_str());
            } else if (k == "lag") {
                s->lagMs = std::atoi(v.c_str());
            } else if (k == "refuse") {
                s->refused = parseOps(v);
            } else if (k == "hang") {
                s->hung = parseOps(v);
            } else if (k == "silent") {
                s->silent = parseOps(v);
            } else if (k == "lose") {
                s->lose = std::atoi(v.c_str());
            } else {
                return "error: " + kv;
            }
        }
        return "ok";
    }
    return "error: unknown command " + verb;
}

// Returns a copy, so later session and close commands do not change what the caller received.
std::vector<SessionRef> sessions() {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    logLine(st, "-", "sessions " + std::to_string(st.list.size()));
    return st.list;
}

SessionRef current() {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    logLine(st, "-", "current " + (st.current ? st.current->id : std::string("none")));
    return st.current;
}

// Widens char by char; narrow in the COM session reverses it exactly for ASCII.
std::wstring idOf(const SessionRef& s) {
    return {s->id.begin(), s->id.end()};  // ids are plain ASCII
}

Status statusOf(const SessionRef& s) {
    const std::lock_guard lock(state().mutex);
    return s->status;
}

std::int64_t positionTicksOf(const SessionRef& s) {
    const std::lock_guard lock(state().mutex);
    // ms times 10000 gives 100-ns ticks.
    return positionNow(*s, unixMs()) * 10000;
}

bool seekableOf(const SessionRef& s) {
    const std::lock_guard lock(state().mutex);
    return s->seekable;
}

// Logs the call, then decides its fate in this order: hung, silent, refused, lost, done. With the
// defaults (lag 0, delay 20), the effect runs at once on the scheduler thread and the completion
// follows 20 ms later.
void operate(const SessionRef& s, Op op, std::int64_t arg, std::function<void(bool)> done) {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    const std::string name = nameOf(op);
    logLine(st, s->id, op == Op::seek ? name + " " + std::to_string(arg / 10000) : name);
    const auto has = [&](const std::set<std::string>& ops) {
        return ops.contains(name) || ops.contains("all");
    };
    // Checked before `closed`, so a hung operation also hangs on a closed session. `done` is
    // dropped here and never runs.
    if (has(s->hung)) {
        logLine(st, s->id, name + " hangs");
        return;
    }
    if (has(s->silent) && !s->closed) {
        // Done, but never said so: its effect shows, its completion never comes.
        logLine(st, s->id, name + " hangs");
        // Only the effect is queued; `done` is never called.
        scheduler().at(Clock::now() + std::chrono::milliseconds(s->lagMs), [s, op, arg] {
            State& st2 = state();
            const std::lock_guard lock2(st2.mutex);
            apply(st2, *s, op, arg);
        });
        return;
    }
    // Refused operations complete with false and change nothing. These are a closed session, any
    // Op::other, a listed name, or a seek on a session that is not seekable.
    const bool refused =
        s->closed || op == Op::other || has(s->refused) || (op == Op::seek && !s->seekable);
    const auto now = Clock::now();
    // Only operations that would otherwise succeed use up `lose`, so a refused one leaves the
    // count as it is.
    const bool lost = !refused && s->lose > 0;
    if (lost) {
        --s->lose;
        logLine(st, s->id, name + " lost");
    }
    if (!refused && !lost) {
        scheduler().at(now + std::chrono::milliseconds(s->lagMs), [s, op, arg] {
            State& st2 = state();
            const std::lock_guard lock2(st2.mutex);
            apply(st2, *s, op, arg);
        });
    }
    // Queued for every operation that reaches here, lost ones included, which report true. With
    // delay=20 and lag=50, "-> true" is logged at +20 and the status changes at +50.
    scheduler().at(now + std::chrono::milliseconds(s->delayMs),
                   [s, name, result = !refused, done = std::move(done)] {
                       {
                           State& st2 = state();
                           const std::lock_guard lock2(st2.mutex);
                           logLine(st2, s->id, name + (result ? " -> true" : " -> false"));
                       }
                       // Runs without the model lock, so `done` may call back into the model.
                       done(result);
                   });
}

void request(std::function<void()> done) {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    logLine(st, "-", "request");
    // A hanging request drops `done`, so the operation it would complete stays Started.
    if (st.requestHangs) {
        logLine(st, "-", "request hangs");
        return;
    }
    // The callback runs on the scheduler thread after the scripted delay, which defaults to 0.
    scheduler().at(Clock::now() + std::chrono::milliseconds(st.requestDelayMs), std::move(done));
}

void note(const std::string& sessionId, const std::string& call) {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    logLine(st, sessionId, call);
}

// Runs its body once per process, however many activations call it.
void startWatching() {
    static std::once_flag once;
    std::call_once(once, [] {
        char path[MAX_PATH];
        if (GetEnvironmentVariableA("STANDIN_SESSIONS_LOG", path, MAX_PATH) > 0) {
            State& st = state();
            const std::lock_guard lock(st.mutex);
            // Appending keeps earlier runs' lines in the same file.
            st.logFile = std::fopen(path, "ab");
        }
        if (GetEnvironmentVariableA("STANDIN_SESSIONS_CONTROL", path, MAX_PATH) == 0) {
            return;
        }
        const std::string control = path;
        // The lines already there are run before the first activation returns.
        auto followed = std::make_shared<long>(0);
        // Reopens the file on every pass, so it need not exist yet and may be written by another
        // process between passes.
        const auto follow = [control, followed] {
            FILE* f = std::fopen(control.c_str(), "rb");
            if (f == nullptr) {
                return;
            }
            // Resumes just after the last complete line already run.
            std::fseek(f, *followed, SEEK_SET);
            std::string pending;
            int c = 0;
            while ((c = std::fgetc(f)) != EOF) {
                if (c == '\n') {
                    *followed += static_cast<long>(pending.size()) + 1;
                    if (!pending.empty() && pending.back() == '\r') {
                        pending.pop_back();
                    }
                    // command takes the lock itself. Errors are logged afterwards through note,
                    // under a separate lock.
                    const std::string reply = command(pending);
                    if (reply.rfind("error", 0) == 0) {
                        note("-", "control " + reply);
                    }
                    pending.clear();
                } else {
                    pending += static_cast<char>(c);
                }
            }
            std::fclose(f);  // an unfinished last line waits for its end
        };
        // This first pass runs on the activating thread, before the factory is returned.
        follow();
        // Polls every 20 ms for the life of the process.
        std::thread([follow] {
            for (;;) {
                Sleep(20);
                follow();
            }
        }).detach();
    });
}

}  // namespace standin_sessions
