// The remote's server over real sockets on loopback: the routes by method, path and session,
// requests no browser sends, the event stream, and a stop with streams and silent clients open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rawhttp.h"
#include "server.h"

namespace seatrush::remote {
namespace {

using namespace std::chrono_literals;
using test::Answer;
using test::Connection;
using test::roundTrip;

constexpr std::uint32_t kLoopback = 0x7F000001;

// Stands for the window: applies each command as the keys do and publishes the state after it,
// as the window does after every event.
class Window final : public Inbox {
  public:
    // Publishes the default Snapshot at once, so the hub holds an idle state before any request
    // and a new stream's first event shows it.
    explicit Window(StateHub& hub) : hub_(hub) { hub_.publish(state_); }

    // Records every command, even one that changes nothing, then publishes the state. Server
    // threads call this, so the mutex guards state_ and both logs.
    void command(Command c) override {
        std::lock_guard lock(mutex_);
        commands_.push_back(c);
        switch (c) {
            // start only moves idle to playing; from any other phase it is recorded and changes
            // nothing.
            case Command::start:
                if (state_.phase == Phase::idle)
                    state_.phase = Phase::playing;
                break;
            case Command::stop:
                // stop resets the whole snapshot: phase, held, digit and settings.
                state_ = Snapshot{};
                break;
            case Command::hold:
                // hold takes effect only while paused, which is why the routing test calls pause
                // first.
                if (state_.phase == Phase::paused)
                    state_.held = true;
                break;
            case Command::go:
                state_.held = false;
                break;
        }
        hub_.publish(state_);
    }
    // Records the change and publishes the settings that changed() returns for it.
    void settings(const SettingsChange& change) override {
        std::lock_guard lock(mutex_);
        changes_.push_back(change);
        state_.settings = changed(state_.settings, change);
        hub_.publish(state_);
    }
    // pairings is atomic because server threads increment it while the test reads it.
    void paired() override { ++pairings; }

    // A tick that pauses the music.
    void pause(int digit) {
        // Sets paused and a digit directly, without the server, as a tick of the window's own
        // would.
        std::lock_guard lock(mutex_);
        state_.phase = Phase::paused;
        state_.digit = digit;
        hub_.publish(state_);
    }
    // Returns a copy taken under the lock, so a test can compare it while server threads still
    // append.
    std::vector<Command> commands() {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    std::vector<SettingsChange> changes() {
        std::lock_guard lock(mutex_);
        return changes_;
    }
    std::atomic<int> pairings{0};

  private:
    StateHub& hub_;
    std::mutex mutex_;
    Snapshot state_;
    std::vector<Command> commands_;
    std::vector<SettingsChange> changes_;
};

// A port of this run's own, so that parallel runs do not meet.
int basePort() {
    // Computed once per process: the steady clock's count divided by 1000, modulo 20000, plus
    // 20000. Ports therefore run from 20000 to 39999 and differ between runs started at different
    // moments.
    static const int base =
        20000 + static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() /
                                 1000 % 20000);
    return base;
}

class ServerTest : public testing::Test {
  protected:
    // Members are built in declaration order, so hub_, pairing_ and window_ exist before server_
    // takes references to them, and server_ is destroyed first.
    explicit ServerTest(ServerLimits limits = {})
        : window_(hub_), server_(hub_, pairing_, window_, limits) {}
    void SetUp() override {
        // The last argument bounds how many ports from basePort() on may be tried, as
        // TakesTheNextPortWhenTaken checks with 3 and 1. A result of 0 means no port was taken.
        port_ = server_.start(kLoopback, basePort(), 50);
        ASSERT_NE(port_, 0);
        host_ = "127.0.0.1:" + std::to_string(port_);
        // Each test starts with one paired phone and its session, so pairings is already 1 when a
        // test body runs.
        session_ = pair();
        ASSERT_FALSE(session_.empty());
    }

    // Pairs with the code shown now; the session cookie's value, or empty.
    std::string pair() {
        // The code is sent upper-cased under /P/, so this pairing succeeds only if the server
        // matches both regardless of case.
        const Answer a = roundTrip(
            port_, "GET /P/" + upper(pairing_.code()) + " HTTP/1.1\r\nHost: " + host_ + "\r\n\r\n");
        const std::string cookie = a.header("Set-Cookie");
        if (a.status != 303 || cookie.rfind("seatrush=", 0) != 0) {
            return {};
        }
        // The value lies between "seatrush=" (9 characters) and the first ';'. For "seatrush=ab12;
        // Path=/", find gives 13 and substr(9, 4) is "ab12". Without a ';', the rest of the string
        // is taken.
        return cookie.substr(9, cookie.find(';') - 9);
    }
    static std::string upper(std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    // A GET with Host and, unless withSession is false, the session cookie. The request starts
    // with "GET ", which the routing test relies on when it swaps the method.
    std::string get(const std::string& path, bool withSession = true) {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host_ + "\r\n" +
               (withSession ? "Cookie: seatrush=" + session_ + "\r\n" : "") + "\r\n";
    }
    // A POST with every header a command needs: Host, a matching Origin, X-Seatrush, an empty body
    // and the cookie. HostileRequestsChangeNothing drops or spoils each in turn.
    std::string post(const std::string& path, bool withSession = true) {
        return "POST " + path + " HTTP/1.1\r\nHost: " + host_ + "\r\nOrigin: http://" + host_ +
               "\r\nX-Seatrush: 1\r\nContent-Length: 0\r\n" +
               (withSession ? "Cookie: seatrush=" + session_ + "\r\n" : "") + "\r\n";
    }

    StateHub hub_;
    Pairing pairing_;
    Window window_;
    Server server_;
    int port_ = 0;
    std::string host_;
    std::string session_;
};

TEST_F(ServerTest, RoutesByMethodPathAndSession) {
    const struct {
        const char* method;
        const char* path;
        bool session;
        int status;
    } cases[] = {
        {"GET", "/", true, 200},
        {"GET", "/", false, 401},
        {"GET", "/api/state", true, 200},
        {"GET", "/api/state", false, 401},
        {"GET", "/api/events", false, 401},
        {"GET", "/api/start", true, 404},
        {"GET", "/api/stop", true, 404},
        {"GET", "/favicon.ico", true, 404},
        {"POST", "/", true, 404},
        {"POST", "/api/state", true, 404},
        {"POST", "/api/hold", false, 401},
        {"POST", "/api/unknown", true, 404},
        {"HEAD", "/", true, 404},
        {"DELETE", "/api/start", true, 404},
        {"PUT", "/api/start", true, 404},
    };
    for (const auto& c : cases) {
        // Methods other than GET and POST are built from a GET: replace(0, 3, ...) swaps "GET" for
        // the method, so "GET / HTTP/1.1" becomes "HEAD / HTTP/1.1".
        std::string request =
            c.method == std::string("POST") ? post(c.path, c.session) : get(c.path, c.session);
        if (c.method != std::string("POST") && c.method != std::string("GET")) {
            request.replace(0, 3, c.method);
        }
        const Answer a = roundTrip(port_, request);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << " session " << c.session;
        // Every answer carries the same guards, whatever its status.
        EXPECT_EQ(a.header("Cache-Control"), "no-store") << c.path;
        EXPECT_EQ(a.header("X-Frame-Options"), "DENY") << c.path;
        EXPECT_NE(a.header("Content-Security-Policy").find("frame-ancestors 'none'"),
                  std::string::npos);
        EXPECT_EQ(a.header("Connection"), "close") << c.path;
    }
    // No case in the table carries out a command. GET, DELETE and PUT on command paths are
    // refused, and the only POST to a command, /api/hold, has no session.
    EXPECT_TRUE(window_.commands().empty());

    const Answer page = roundTrip(port_, get("/"));
    // With a session the control page is served; without one, the 401 body asks the phone to scan
    // the code again.
    EXPECT_NE(page.text.find("<button id=\"start\""), std::string::npos);
    EXPECT_NE(roundTrip(port_, get("/", false)).text.find("scan the code again"),
              std::string::npos);

    // Each command reaches the window, and its answer is the state after it.
    for (const auto& [path, phase] : {std::pair{"/api/start", "playing"}, {"/api/stop", "idle"}}) {
        const Answer a = roundTrip(port_, post(path));
        EXPECT_EQ(a.status, 200) << path;
        // The answer body is the state JSON, so start shows playing, and stop, which resets the
        // snapshot, shows idle.
        EXPECT_NE(a.text.find(std::string("\"phase\":\"") + phase + "\""), std::string::npos)
            << a.text;
    }
    // Pausing first lets hold take effect; a hold while idle would be recorded but leave held
    // false.
    window_.pause(9);
    roundTrip(port_, post("/api/hold"));
    roundTrip(port_, post("/api/hold"));  // a second phone's Hold keeps it held
    EXPECT_NE(roundTrip(port_, get("/api/state")).text.find("\"held\":true"), std::string::npos);
    roundTrip(port_, post("/api/go"));
    // The five commands arrive in order, and nothing from the routing table is among them.
    EXPECT_EQ(window_.commands(),
              (std::vector<Command>{Command::start, Command::stop, Command::hold, Command::hold,
                                    Command::go}));
}

TEST_F(ServerTest, EachCodePairsOnePhone) {
    EXPECT_EQ(window_.pairings, 1);
    // After SetUp's pairing the window shows a fresh code; this one is unused until the request
    // below.
    const std::string used = pairing_.code();
    const Answer first =
        roundTrip(port_, "GET /p/" + used + " HTTP/1.1\r\nHost: " + host_ + "\r\n\r\n");
    ASSERT_EQ(first.status, 303);
    EXPECT_EQ(first.header("Location"), "/");
    const std::string cookie = first.header("Set-Cookie");
    // The session cookie must be HttpOnly, SameSite=Strict and scoped to the whole site.
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; Path=/"), std::string::npos) << cookie;
    // The same code again, in either case: refused, and no phone more.
    for (const std::string& again : {used, upper(used)}) {
        const Answer a =
            roundTrip(port_, "GET /p/" + again + " HTTP/1.1\r\nHost: " + host_ + "\r\n\r\n");
        // A code already used is refused even in another case, and no cookie is set.
        EXPECT_EQ(a.status, 403);
        EXPECT_TRUE(a.header("Set-Cookie").empty());
    }
    // Two phones: SetUp's and the first request here. The refused attempts add none.
    EXPECT_EQ(pairing_.phones(), 2);
    EXPECT_EQ(window_.pairings, 2);
}

TEST_F(ServerTest, HostileRequestsChangeNothing) {
    // h and auth are the parts a valid command needs; each case below leaves out or spoils one of
    // them.
    const std::string h = "Host: " + host_ + "\r\n";
    const std::string auth =
        "Origin: http://" + host_ + "\r\nX-Seatrush: 1\r\nCookie: seatrush=" + session_ + "\r\n";
    // Strings holding a zero byte are built with an explicit length, 26 and 15 bytes, since a
    // plain literal would stop at the first zero. The cookie one byte off keeps session_'s first
    // 31 characters and sets a last one that differs from session_'s last, '1' for '0' and '0'
    // otherwise.
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        int status;
    } cases[] = {
        {"no Host", {"POST /api/start HTTP/1.1\r\n" + auth + "Content-Length: 0\r\n\r\n"}, 421},
        {"HTTP/1.0 without Host", {"POST /api/start HTTP/1.0\r\n" + auth + "\r\n"}, 421},
        {"rebinding Host",
         {"POST /api/start HTTP/1.1\r\nHost: attacker.example:" + std::to_string(port_) + "\r\n" +
          auth + "Content-Length: 0\r\n\r\n"},
         421},
        {"two Hosts",
         {"POST /api/start HTTP/1.1\r\n" + h + "Host: attacker.example\r\n" + auth +
          "Content-Length: 0\r\n\r\n"},
         421},
        {"absolute-form target",
         {"POST http://attacker/api/start HTTP/1.1\r\n" + h + auth + "Content-Length: 0\r\n\r\n"},
         404},
        {"GET on a command", {"GET /api/start HTTP/1.1\r\n" + h + auth + "\r\n"}, 404},
        {"OPTIONS preflight",
         {"OPTIONS /api/start HTTP/1.1\r\n" + h +
          "Origin: http://attacker.example\r\nAccess-Control-Request-Method: POST\r\n\r\n"},
         404},
        {"path traversal", {"GET /../../etc/passwd HTTP/1.1\r\n" + h + auth + "\r\n"}, 404},
        {"lower-case method", {"post /api/start HTTP/1.1\r\n" + h + auth + "\r\n"}, 400},
        {"NUL in the target", {std::string("GET /api/st\0art HTTP/1.1\r\n", 26) + h + "\r\n"}, 400},
        {"binary garbage",
         {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15)},
         400},
        {"header of 9,000 bytes",
         {"GET /api/state HTTP/1.1\r\n" + h + "X-Big: " + std::string(9000, 'a') + "\r\n\r\n"},
         400},
        {"foreign Origin",
         {"POST /api/start HTTP/1.1\r\n" + h +
          "Origin: http://attacker.example\r\nX-Seatrush: 1\r\n"
          "Cookie: seatrush=" +
          session_ + "\r\nContent-Length: 0\r\n\r\n"},
         403},
        {"Origin null",
         {"POST /api/start HTTP/1.1\r\n" + h +
          "Origin: null\r\nX-Seatrush: 1\r\nCookie: seatrush=" + session_ +
          "\r\nContent-Length: 0\r\n\r\n"},
         403},
        {"no custom header",
         {"POST /api/start HTTP/1.1\r\n" + h + "Origin: http://" + host_ +
          "\r\nCookie: seatrush=" + session_ + "\r\nContent-Length: 0\r\n\r\n"},
         403},
        {"a cross-site form post",
         {"POST /api/start HTTP/1.1\r\n" + h + "Origin: null\r\nCookie: seatrush=" + session_ +
          "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n"},
         403},
        {"no cookie",
         {"POST /api/start HTTP/1.1\r\n" + h + "Origin: http://" + host_ +
          "\r\nX-Seatrush: 1\r\nContent-Length: 0\r\n\r\n"},
         401},
        {"cookie one byte off",
         {"POST /api/start HTTP/1.1\r\n" + h + "Origin: http://" + host_ +
          "\r\nX-Seatrush: 1\r\nCookie: seatrush=" + session_.substr(0, 31) +
          (session_.back() == '0' ? "1" : "0") + "\r\nContent-Length: 0\r\n\r\n"},
         401},
        {"cookie with two extra bytes",
         {"POST /api/start HTTP/1.1\r\n" + h + "Origin: http://" + host_ +
          "\r\nX-Seatrush: 1\r\nCookie: seatrush=" + session_ + "00\r\nContent-Length: 0\r\n\r\n"},
         401},
        {"URI of 9,000 bytes",
         {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n" + h + "\r\n"},
         414},
        {"Content-Length 10^12",
         {"POST /api/start HTTP/1.1\r\n" + h + auth + "Content-Length: 1000000000000\r\n\r\n"},
         413},
        {"Content-Length -1",
         {"POST /api/start HTTP/1.1\r\n" + h + auth + "Content-Length: -1\r\n\r\n"},
         413},
        {"an old pairing link",
         {"GET /p/00000000000000000000000000000000 HTTP/1.1\r\n" + h + "\r\n"},
         403},
        {"a short pairing link", {"GET /p/0000 HTTP/1.1\r\n" + h + "\r\n"}, 403},
    };
    // After each case the window must still have no command, and the state route must answer 200
    // at once. A case that stalled or broke the server therefore shows at the very next check.
    for (const auto& c : cases) {
        const Answer a = roundTrip(port_, c.pieces);
        EXPECT_EQ(a.status, c.status) << c.what << "\n" << a.text.substr(0, 200);
        EXPECT_TRUE(window_.commands().empty()) << c.what;
        // The remote still answers at once.
        EXPECT_EQ(roundTrip(port_, get("/api/state")).status, 200) << "after " << c.what;
    }
    // The refused pairing links added no phone.
    EXPECT_EQ(pairing_.phones(), 1);
    // State is still idle: no case moved the phase.
    EXPECT_NE(roundTrip(port_, get("/api/state")).text.find("\"phase\":\"idle\""),
              std::string::npos);

    // Percent-encoding is decoded before the routes: an authorised command, as any other.
    EXPECT_EQ(roundTrip(port_, post("/api/%73tart")).status, 200);
    EXPECT_EQ(window_.commands(), std::vector<Command>{Command::start});
}

TEST_F(ServerTest, SettingsFromAPhone) {
    // Builds a full settings POST around body, with Content-Length taken from body.size(): for
    // "countdown=4" that is 11. extra goes before Content-Length.
    const auto settingsPost = [&](const std::string& body, const std::string& extra = {}) {
        return "POST /api/settings HTTP/1.1\r\nHost: " + host_ + "\r\nOrigin: http://" + host_ +
               "\r\nX-Seatrush: 1\r\nCookie: seatrush=" + session_ + "\r\n" + extra +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // The stream is opened before any change, so it must show the later result without a new
    // request.
    Connection stream(port_);
    ASSERT_TRUE(stream.send(get("/api/events")));
    // Waits for the stream's first event, the idle state, before any change is sent.
    ASSERT_NE(stream.readUntil("\"phase\":\"idle\"", 3s).find("idle"), std::string::npos);

    // A body the rules refuse, or one no page sends: a defined status, and nothing changes.
    const struct {
        // In the chunked case, the chunk size 800 is hex for 2048, the number of x bytes that
        // follow. The plain over-limit body is 8 + 1100 = 1108 bytes.
        const char* what;
        std::string request;
        int status;
    } refused[] = {
        {"a countdown out of range", settingsPost("countdown=31"), 400},
        {"the longest below the shortest", settingsPost("music=20-10"), 400},
        {"a setting the phone cannot change", settingsPost("tasks=1"), 400},
        {"no body", settingsPost(""), 400},
        {"a body over the limit", settingsPost("delay=1&" + std::string(1100, 'x')), 413},
        {"a chunked body over the limit",
         "POST /api/settings HTTP/1.1\r\nHost: " + host_ + "\r\nOrigin: http://" + host_ +
             "\r\nX-Seatrush: 1\r\nCookie: seatrush=" + session_ +
             "\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" + std::string(2048, 'x') +
             "\r\n0\r\n\r\n",
         400},
        {"no custom header",
         "POST /api/settings HTTP/1.1\r\nHost: " + host_ + "\r\nCookie: seatrush=" + session_ +
             "\r\nContent-Length: 11\r\n\r\ncountdown=4",
         403},
        {"no session",
         "POST /api/settings HTTP/1.1\r\nHost: " + host_ +
             "\r\nX-Seatrush: 1\r\nContent-Length: 11\r\n\r\ncountdown=4",
         401},
    };
    // Each refused body must leave the window's change log empty.
    for (const auto& c : refused) {
        const Answer a = roundTrip(port_, c.request);
        EXPECT_EQ(a.status, c.status) << c.what << "\n" << a.text.substr(0, 200);
        EXPECT_TRUE(window_.changes().empty()) << c.what;
    }
    // The 400 answer names the allowed range, 3 to 30 for the countdown.
    EXPECT_NE(roundTrip(port_, settingsPost("countdown=31")).text.find("countdown=3 to 30"),
              std::string::npos);

    // A good one reaches the window; the answer and every phone's stream show the result.
    const Answer a = roundTrip(port_, settingsPost("music=3-5&countdown=4"));
    // music=3-5 becomes the pair [3,5] and the countdown becomes 4. delay is not sent, so the
    // answer shows its default of 0.
    EXPECT_EQ(a.status, 200) << a.text;
    EXPECT_NE(a.text.find(R"("settings":{"music":[3,5],"countdown":4,"delay":0})"),
              std::string::npos)
        << a.text;
    // Only the fields that were sent are set in the change; delay stays std::nullopt.
    EXPECT_EQ(window_.changes(), (std::vector<SettingsChange>{{std::pair{3, 5}, 4, std::nullopt}}));
    // readUntil waits for the new countdown on the stream, then searches everything read so far
    // for the new music range.
    EXPECT_NE(stream.readUntil("\"countdown\":4", 3s).find("\"music\":[3,5]"), std::string::npos);
    // A settings change is not a command.
    EXPECT_TRUE(window_.commands().empty());
}

TEST_F(ServerTest, StreamStartsWithTheStateAndFollowsIt) {
    Connection c(port_);
    ASSERT_TRUE(c.send(get("/api/events")));
    // The first bytes carry the response head and the current state as the first event.
    const std::string head = c.readUntil("\"phase\":\"idle\"", 3s);
    EXPECT_NE(head.find("Content-Type: text/event-stream"), std::string::npos) << head;
    // retry: 100 is the server-sent events field that tells the browser to reconnect after 100 ms.
    EXPECT_NE(head.find("retry: 100\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\"phase\":\"idle\""), std::string::npos) << head;

    // A command sent on another connection must show on this stream.
    roundTrip(port_, post("/api/start"));
    EXPECT_NE(c.readUntil("\"phase\":\"playing\"", 3s).find("\"phase\":\"playing\""),
              std::string::npos);
    // The tick that pauses the music is an event of the window's own: it reaches the phone too.
    window_.pause(9);
    // readUntil returns all bytes read on c, so each check also sees earlier events. These markers
    // appear only after the new event.
    EXPECT_NE(c.readUntil("\"digit\":9", 3s).find("\"digit\":9"), std::string::npos);

    // Over the cap, a stream is refused, and refusing it takes nothing from the others.
    Connection second(port_);
    ASSERT_TRUE(second.send(get("/api/events")));
    // With c and second open, a third stream is refused with 503.
    EXPECT_NE(second.readUntil("data: ", 3s).find("data: "), std::string::npos);
    const Answer third = roundTrip(port_, get("/api/events"));
    EXPECT_EQ(third.status, 503);
    // The refusal cost the others nothing: stop still works, and c sees the reset state, with
    // digit 9 from the pause gone.
    EXPECT_EQ(roundTrip(port_, post("/api/stop")).status, 200);
    EXPECT_NE(c.readUntil("\"phase\":\"idle\",\"held\":false,\"digit\":0", 3s)
                  .find("\"phase\":\"idle\",\"held\":false,\"digit\":0"),
              std::string::npos);
}

class ShortStreams : public ServerTest {
  protected:
    // Short limits, so that within the test's waits the stream sends a heartbeat (2 s) and then
    // closes (4 s).
    ShortStreams() : ServerTest(ServerLimits{4, 2, 300ms, 1500ms, 1000ms}) {}
};

TEST_F(ShortStreams, HeartbeatThenEndAfterTheLifetime) {
    Connection c(port_);
    ASSERT_TRUE(c.send(get("/api/events")));
    // A beat event arrives even though no state change is made.
    EXPECT_NE(c.readUntil("event: beat\n", 2s).find("event: beat\n"), std::string::npos);
    // The stream ends by itself, with the chunked body's last chunk: the browser reconnects.
    EXPECT_TRUE(c.closedWithin(4s));
    // Its place is free again: two new streams are taken.
    Connection a(port_);
    Connection b(port_);
    ASSERT_TRUE(a.send(get("/api/events")));
    ASSERT_TRUE(b.send(get("/api/events")));
    EXPECT_NE(a.readUntil("data: ", 2s).find("data: "), std::string::npos);
    EXPECT_NE(b.readUntil("data: ", 2s).find("data: "), std::string::npos);
}

TEST_F(ServerTest, StopsWithStreamsAndSilentClientsOpen) {
    Connection s1(port_);
    Connection s2(port_);
    ASSERT_TRUE(s1.send(get("/api/events")));
    ASSERT_TRUE(s2.send(get("/api/events")));
    ASSERT_NE(s1.readUntil("data: ", 3s).find("data: "), std::string::npos);
    ASSERT_NE(s2.readUntil("data: ", 3s).find("data: "), std::string::npos);
    // silent connects and sends nothing; half stops inside the Host header, so the server is left
    // waiting on both.
    Connection silent(port_);
    Connection half(port_);
    ASSERT_TRUE(half.send("GET /api/state HTTP/1.1\r\nHost: "));

    const auto before = std::chrono::steady_clock::now();
    // stop must end the two streams and both unfinished reads.
    server_.stop();
    const auto took = std::chrono::steady_clock::now() - before;
    // Bounded by the read timeout at worst; a hang would fail here rather than stall the run.
    EXPECT_LT(took, 5s);
    std::printf("stop with 2 streams, a silent and a half-sent request: %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    // After stop, running() is false, both streams see the close, and a new connection is refused
    // because nothing listens.
    EXPECT_FALSE(server_.running());
    EXPECT_TRUE(s1.closedWithin(1s));
    EXPECT_TRUE(s2.closedWithin(1s));
    EXPECT_FALSE(Connection(port_).open());

    // The port is free again at once, and a fresh start forgets nothing it should keep.
    EXPECT_EQ(server_.start(kLoopback, port_, 1), port_);
    EXPECT_EQ(roundTrip(port_, get("/api/state")).status, 200);
}

TEST_F(ServerTest, FloodOfIdleConnectionsDelaysButNeverDrives) {
    std::vector<std::unique_ptr<Connection>> idle;
    // 60 connections that send nothing, each kept open by its unique_ptr until the test ends.
    for (int i = 0; i < 60; ++i) {
        idle.push_back(std::make_unique<Connection>(port_));
    }
    const auto before = std::chrono::steady_clock::now();
    // A 60 s wait, far beyond the default 5 s, because the command queues behind the idle
    // connections.
    const Answer a = roundTrip(port_, {post("/api/start")}, 0ms, 60s);
    const auto took = std::chrono::steady_clock::now() - before;
    // Each idle connection holds a worker until its read times out: the command waits its
    // turn, and is carried out once.
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(window_.commands(), std::vector<Command>{Command::start});
    std::printf("one command behind 60 idle connections: %.0f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    // And the flood changed nothing of its own.
    for (auto& c : idle) {
        // The server closes each idle connection within 5 s, and the window still holds the single
        // start.
        EXPECT_TRUE(c->closedWithin(5s));
    }
    EXPECT_EQ(window_.commands(), std::vector<Command>{Command::start});
}

TEST(ServerPorts, TakesTheNextPortWhenTaken) {
    StateHub hub;
    Pairing pairing;
    Window window(hub);
    // 60 above basePort(), beyond the 50 ports a fixture start may try from there.
    const int port = basePort() + 60;
    // The squatter keeps port busy, so a start with 3 tries takes port + 1 and advertises it.
    test::Squatter squatter(port);
    ASSERT_TRUE(squatter.holding());
    Server server(hub, pairing, window);
    EXPECT_EQ(server.start(kLoopback, port, 3), port + 1);
    EXPECT_EQ(server.advertised(), "127.0.0.1:" + std::to_string(port + 1));
    server.stop();
    // After stop the squatter still holds port, so a single try gives 0 and the server is not
    // running.
    EXPECT_EQ(server.start(kLoopback, port, 1), 0);
    EXPECT_FALSE(server.running());
}

}  // namespace
}  // namespace seatrush::remote
