#pragma once
// What the stand-in's media sessions are and do, apart from their COM faces: sessions that
// behave like players (a position that runs while playing, operations answered later on a
// thread of the stand-in's own, a status that may follow late, refusals, operations that never
// end, a session that closes), scripted by command lines and logging every call with its time.
//
// Commands (one per line; words separated by blanks):
//   reset                          forget every session, the current one and the log
//   session ID [key=value ...]     add a session (at the end of the list) or change one; keys:
//                                  status=Playing|Paused|Stopped|Opened|Changing
//                                  position=MS   seek=0|1 (IsPlaybackPositionEnabled)
//                                  delay=MS (until an operation completes, default 20)
//                                  lag=MS (until its effect shows in the status, default 0)
//                                  refuse=OP,OP (completed with false, no effect)
//                                  hang=OP,OP (never completed, no effect); OPs: play pause
//                                  toggle next previous stop seek, or all; "-" for none
//                                  silent=OP,OP (done, but never completed)
//                                  lose=N (the next N operations say true and do nothing,
//                                  as a player that drops a command)
//   current ID|none                the session the system calls current
//   close ID                       the session closes: status Closed, gone from the list
//   request delay=MS | hang=1      how the manager's RequestAsync answers (default at once)
//   log                            (reply) the log so far, one call a line
//   state ID                       (reply) "STATUS POSITION_MS"
// The log's lines: "<ms since 1970> <session id or -> <call> [<argument>]", e.g.
//   "1734430000123 spotify play", "... spotify play -> true", "... spotify status Playing",
//   "... spotify seek 0", "... - request", "... - sessions 2", "... - current spotify".
// Called from any thread; every call takes one lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace standin_sessions {

enum class Status : std::int32_t { closed = 0, opened, changing, stopped, playing, paused };

enum class Op { play, pause, toggle, next, previous, stop, seek, other };

struct Session;  // one session's state, shared by the model and its COM object
using SessionRef = std::shared_ptr<Session>;

// Ms since 1970, the clock that the test scripts' `date +%s%3N` reads.
std::int64_t unixMs();

// Runs each command and returns its reply ("ok", the log, a state, or "error: ...").
std::string command(const std::string& line);

// Once, at the first activation: runs the lines of the control file named by the environment
// (STANDIN_SESSIONS_CONTROL) and then every line added to it later, on a thread of its own;
// STANDIN_SESSIONS_LOG names a file that gets each log line as it is written.
void startWatching();

// What the COM objects ask.
std::vector<SessionRef> sessions();
SessionRef current();
std::wstring idOf(const SessionRef& s);
Status statusOf(const SessionRef& s);
std::int64_t positionTicksOf(const SessionRef& s);
bool seekableOf(const SessionRef& s);

// Starts an operation on a session; `done(result)` runs later on the stand-in's own thread, or
// never for an operation that hangs. `arg` is the position for seek (100-ns ticks).
void operate(const SessionRef& s, Op op, std::int64_t arg, std::function<void(bool)> done);
// The manager's RequestAsync: `done` runs later on the stand-in's thread (or never).
void request(std::function<void()> done);
// One line of the log, for calls that have no effect on the sessions.
void note(const std::string& sessionId, const std::string& call);

const char* nameOf(Op op);

}  // namespace standin_sessions
