// The remote's pure parts: who gets in (the request policy, cookies, pairing), what the phone
// reads (the snapshot's JSON) and may change (the settings' body), where it is sent (the address
// choice), and the QR code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "address.h"
#include "pairing.h"
#include "policy.h"
#include "qr.h"
#include "settings_change.h"
#include "snapshot.h"

namespace seatrush::remote {
namespace {

// The host and port every request in the tables names in Host and Origin, and the one decide is
// told it serves on. Each Host or Origin case differs from it in a single part: the name, the
// port, the scheme, a trailing dot, or a count of two.
constexpr const char* kHere = "10.231.0.1:8765";
// 32 lowercase hex characters: the only session `known` at 725 accepts. The cookie cases spoil it
// by one byte, or lengthen it by two.
const std::string kSession = "0123456789abcdef0123456789abcdef";

// Builds a request that passes the Host and session checks: exactly one Host equal to kHere, and
// one Cookie header naming the session. It sets no Origin, no custom header and no Content-Length,
// so it is the accepted form only for GET routes.
Request base(std::string method, std::string path) {
    Request r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.hosts = {kHere};
    r.cookies = {"seatrush=" + kSession};
    return r;
}

// Adds what a POST to /api/<name> needs beyond base: a same-origin Origin, the custom header and a
// zero Content-Length. Each refused command row takes away or spoils exactly one of these. A name
// such as "start/x" becomes the path /api/start/x.
Request command(std::string name) {
    Request r = base("POST", "/api/" + std::move(name));
    r.origins = {std::string("http://") + kHere};
    r.commandHeader = true;
    r.contentLength = "0";
    return r;
}

// One table row: the request and the status and route decide must give. The route matters even on
// failure: page, state and events keep their route with 401 when the session is missing, while
// commands and settings fall to refused.
struct PolicyCase {
    const char* what;
    Request request;
    int status;
    Route route;
};

// Takes the request by value, so the output of base or command is copied, changed by the lambda
// and returned. Each table row can then state its one difference inline without a named variable.
template <class F>
Request with(Request r, F change) {
    change(r);
    return r;
}

TEST(RequestPolicy, Table) {
    // Rows are grouped by the check they reach. In "Host checked before pairing" the path would
    // pair, but a bad Host wins with 421. A Content-Length of 1024 passes and 1025 gives 413, so
    // the body limit is 1024 bytes for commands and settings alike.
    const std::vector<PolicyCase> cases = {
        {"page with session", base("GET", "/"), 200, Route::page},
        {"state with session", base("GET", "/api/state"), 200, Route::state},
        {"events with session", base("GET", "/api/events"), 200, Route::events},
        {"each command", command("start"), 200, Route::command},
        {"hold", command("hold"), 200, Route::command},
        {"go", command("go"), 200, Route::command},
        {"stop", command("stop"), 200, Route::command},
        {"command without Origin (same-origin fetches may leave it out)",
         with(command("stop"), [](Request& r) { r.origins.clear(); }), 200, Route::command},
        {"settings", command("settings"), 200, Route::settings},
        {"settings without the custom header",
         with(command("settings"), [](Request& r) { r.commandHeader = false; }), 403,
         Route::refused},
        {"settings without cookie",
         with(command("settings"), [](Request& r) { r.cookies.clear(); }), 401, Route::refused},
        {"settings from another site",
         with(command("settings"), [](Request& r) { r.origins = {"http://evil.example"}; }), 403,
         Route::refused},
        {"settings over the body limit",
         with(command("settings"), [](Request& r) { r.contentLength = "1025"; }), 413,
         Route::refused},
        {"GET on the settings", base("GET", "/api/settings"), 404, Route::refused},
        // Host: exact, once.
        {"no Host", with(base("GET", "/"), [](Request& r) { r.hosts.clear(); }), 421,
         Route::refused},
        {"rebound name",
         with(command("start"), [](Request& r) { r.hosts = {"evil.example:8765"}; }), 421,
         Route::refused},
        {"port missing", with(base("GET", "/"), [](Request& r) { r.hosts = {"10.231.0.1"}; }), 421,
         Route::refused},
        {"other port", with(base("GET", "/"), [](Request& r) { r.hosts = {"10.231.0.1:8766"}; }),
         421, Route::refused},
        {"trailing dot", with(base("GET", "/"), [](Request& r) { r.hosts = {"10.231.0.1.:8765"}; }),
         421, Route::refused},
        {"two Hosts", with(base("GET", "/"), [](Request& r) { r.hosts.push_back(kHere); }), 421,
         Route::refused},
        {"IPv6 literal", with(base("GET", "/"), [](Request& r) { r.hosts = {"[::1]:8765"}; }), 421,
         Route::refused},
        {"Host checked before pairing",
         with(base("GET", "/p/0123456789abcdef0123456789abcdef"),
              [](Request& r) { r.hosts = {"evil.example"}; }),
         421, Route::refused},
        // GET changes nothing; nothing else is routed.
        {"GET on a command", base("GET", "/api/start"), 404, Route::refused},
        {"OPTIONS preflight", base("OPTIONS", "/api/start"), 404, Route::refused},
        {"PUT", with(command("start"), [](Request& r) { r.method = "PUT"; }), 404, Route::refused},
        {"unknown command", command("reboot"), 404, Route::refused},
        {"command with suffix", command("start/x"), 404, Route::refused},
        {"path traversal", base("GET", "/../../etc/passwd"), 404, Route::refused},
        {"absolute-form target", base("POST", "http://attacker/api/start"), 404, Route::refused},
        // Cross-site requests.
        {"foreign Origin",
         with(command("start"), [](Request& r) { r.origins = {"http://evil.example"}; }), 403,
         Route::refused},
        {"Origin null", with(command("start"), [](Request& r) { r.origins = {"null"}; }), 403,
         Route::refused},
        {"Origin of another scheme",
         with(command("start"), [](Request& r) { r.origins = {std::string("https://") + kHere}; }),
         403, Route::refused},
        {"Origin of another port",
         with(command("start"), [](Request& r) { r.origins = {"http://10.231.0.1:8766"}; }), 403,
         Route::refused},
        {"two Origins",
         with(command("start"), [](Request& r) { r.origins.push_back("http://evil.example"); }),
         403, Route::refused},
        {"no custom header", with(command("start"), [](Request& r) { r.commandHeader = false; }),
         403, Route::refused},
        // Sessions.
        {"page without cookie", with(base("GET", "/"), [](Request& r) { r.cookies.clear(); }), 401,
         Route::page},
        {"state without cookie",
         with(base("GET", "/api/state"), [](Request& r) { r.cookies.clear(); }), 401, Route::state},
        {"events with a wrong cookie",
         with(base("GET", "/api/events"), [](Request& r) { r.cookies = {"seatrush=x"}; }), 401,
         Route::events},
        {"command without cookie", with(command("start"), [](Request& r) { r.cookies.clear(); }),
         401, Route::refused},
        {"command, cookie one byte off",
         with(command("start"),
              [](Request& r) { r.cookies = {"seatrush=0123456789abcdef0123456789abcdee"}; }),
         401, Route::refused},
        {"command, cookie two bytes longer",
         with(command("start"), [](Request& r) { r.cookies = {"seatrush=" + kSession + "00"}; }),
         401, Route::refused},
        {"session among other cookies",
         with(command("start"),
              [](Request& r) { r.cookies = {"a=1; seatrush=" + kSession + "; b=2"}; }),
         200, Route::command},
        // Bodies: commands take none.
        {"huge Content-Length",
         with(command("start"), [](Request& r) { r.contentLength = "1000000000000"; }), 413,
         Route::refused},
        {"negative Content-Length",
         with(command("start"), [](Request& r) { r.contentLength = "-1"; }), 413, Route::refused},
        {"Content-Length not a number",
         with(command("start"), [](Request& r) { r.contentLength = "12a"; }), 400, Route::refused},
        {"small body", with(command("start"), [](Request& r) { r.contentLength = "1024"; }), 200,
         Route::command},
        {"just over the limit",
         with(command("start"), [](Request& r) { r.contentLength = "1025"; }), 413, Route::refused},
        // The pairing link.
        {"pairing link", base("GET", "/p/00112233445566778899aabbccddeeff"), 200, Route::pair},
        {"pairing link in upper case", base("GET", "/P/00112233445566778899AABBCCDDEEFF"), 200,
         Route::pair},
        {"pairing link too short", base("GET", "/p/00112233"), 403, Route::refused},
        {"pairing link too long", base("GET", "/p/00112233445566778899aabbccddeeff00"), 403,
         Route::refused},
        {"pairing link not hex", base("GET", "/p/0011223344556677889_aabbccddeeff"), 403,
         Route::refused},
        {"pairing by POST",
         with(command("x"), [](Request& r) { r.path = "/p/00112233445566778899aabbccddeeff"; }),
         404, Route::refused},
    };
    // Stands in for the server's set of sessions: it accepts a cookie value only when
    // equalConstantTime finds it equal to kSession. Any other value, the empty one included, is
    // unknown.
    const auto known = [](std::string_view s) { return equalConstantTime(s, kSession); };
    for (const PolicyCase& c : cases) {
        const Decision d = decide(c.request, kHere, known);
        EXPECT_EQ(d.status, c.status) << c.what;
        EXPECT_EQ(d.route, c.route) << c.what;
        // A command is filled in only when the route is command. Refused rows must leave it empty,
        // even those that named a valid command but failed on cookie or Origin.
        EXPECT_EQ(d.command.has_value(), c.route == Route::command) << c.what;
    }
    // Checks the parsed command itself, not just the route: the path /api/hold maps to
    // Command::hold.
    EXPECT_EQ(decide(command("hold"), kHere, known).command, Command::hold);
    // Both the "/P/" prefix and upper-case hex are accepted, and the code comes back exactly as
    // written in the path, not lowered.
    EXPECT_EQ(decide(base("GET", "/P/00112233445566778899AABBCCDDEEFF"), kHere, known).code,
              "00112233445566778899AABBCCDDEEFF");
}

// sessionCookies gathers the value of every cookie named exactly seatrush, across all Cookie
// headers and in order. Spaces around the name and value are trimmed, duplicates are all kept, and
// an empty value is kept as "". A bare name with no '=', or a longer name that merely contains
// seatrush, yields nothing.
TEST(RequestPolicy, SessionCookies) {
    const struct {
        std::vector<std::string> headers;
        std::vector<std::string> values;
    } cases[] = {
        {{}, {}},
        {{"seatrush=a"}, {"a"}},
        {{"  seatrush = a  ;b=c"}, {"a"}},
        {{"x=1; seatrush=; y=2"}, {""}},
        {{"seatrush=a; seatrush=b"}, {"a", "b"}},
        {{"seatrush=a", "seatrush=b"}, {"a", "b"}},
        {{"xseatrush=a; seatrushx=b; seatrush"}, {}},
        {{";;;="}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sessionCookies(c.headers), c.values) << testing::PrintToString(c.headers);
    }
}

// Equal only for the same length and the same bytes, case included; two empty strings are equal.
TEST(Pairing, ConstantTimeCompare) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"", "", true},       {"abc", "abc", true}, {"abc", "abd", false},
        {"abc", "ab", false}, {"ab", "abc", false}, {"abc", "ABC", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalConstantTime(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

// osSecret must give 32 lowercase hex characters on every call. 64 calls must all differ, since a
// repeat among 64 such values would point to a source that is not fresh.
TEST(Pairing, CodesAreFreshHexFromTheSystem) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string s = osSecret();
        ASSERT_EQ(s.size(), 32u);
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 64u);
}

// The first code is made at its first use, and a pairing whose code was never shown still pairs
// nobody: neither an empty code nor any other.
TEST(Pairing, TheFirstCodeIsMadeWhenFirstNeeded) {
    // Counts calls to the source. Each call returns 32 copies of the letter `made` places after
    // 'a', so the first code is 32 'b's and the text shows which call produced it.
    int made = 0;
    const SecretSource counted = [&made] {
        ++made;
        return std::string(32, static_cast<char>('a' + made));
    };
    {
        Pairing pairing(counted);
        EXPECT_EQ(made, 0);
        // Redeeming before any code was shown makes the code on first use but pairs nothing. Two
        // redeems leave made at 1, so the code is made once and kept, and code() then returns that
        // same 'b' string.
        EXPECT_TRUE(pairing.redeem("").empty());
        EXPECT_TRUE(pairing.redeem(std::string(32, 'z')).empty());
        EXPECT_EQ(made, 1);
        EXPECT_EQ(pairing.code(), std::string(32, 'b'));
        EXPECT_EQ(pairing.phones(), 0);
    }
    // Resets the count so the second Pairing's first code is again 32 'b's, made by code() rather
    // than by redeem.
    made = 0;
    Pairing shownFirst(counted);
    const std::string code = shownFirst.code();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(shownFirst.redeem(code).empty());
    EXPECT_EQ(shownFirst.phones(), 1);
}

TEST(Pairing, EachCodePairsOnePhone) {
    Pairing pairing;
    const std::string first = pairing.code();
    EXPECT_EQ(pairing.phones(), 0);

    // The code is redeemed in upper case, so redeem compares hex digits regardless of case.
    std::string upper;
    for (char c : first) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string session = pairing.redeem(upper);
    ASSERT_FALSE(session.empty());
    EXPECT_TRUE(pairing.knows(session));
    EXPECT_EQ(pairing.phones(), 1);

    // The used code is gone: the photographed QR code lets no second phone in.
    EXPECT_NE(pairing.code(), first);
    EXPECT_TRUE(pairing.redeem(first).empty());
    EXPECT_TRUE(pairing.redeem(upper).empty());
    EXPECT_EQ(pairing.phones(), 1);

    std::string off = pairing.code();
    // Flips the last character to a different hex digit, giving a code of the right length that is
    // wrong in one byte.
    off.back() = off.back() == '0' ? '1' : '0';
    // Wrong codes: one byte off, one character short, one character long, empty, and the
    // already-used first code. knows is then held to the same rule for sessions.
    for (const std::string& wrong :
         {off, pairing.code().substr(1), pairing.code() + "0", std::string(), first}) {
        EXPECT_TRUE(pairing.redeem(wrong).empty()) << wrong;
    }
    for (const std::string& wrong : {session.substr(1), session + "0", std::string(), first}) {
        EXPECT_FALSE(pairing.knows(wrong)) << wrong;
    }

    // The fresh code pairs a second phone, whose session differs from the first; phones counts
    // both.
    const std::string second = pairing.redeem(pairing.code());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, session);
    EXPECT_EQ(pairing.phones(), 2);

    const std::string shown = pairing.code();
    // renew replaces the shown code without pairing anyone, so the old code is refused and the
    // count stays at 2.
    pairing.renew();
    EXPECT_NE(pairing.code(), shown);
    EXPECT_TRUE(pairing.redeem(shown).empty());
    EXPECT_EQ(pairing.phones(), 2);

    const std::string before = pairing.code();
    // forgetAll drops every session and also replaces the code, so no phone and no earlier QR code
    // gets back in.
    pairing.forgetAll();
    EXPECT_FALSE(pairing.knows(session));
    EXPECT_FALSE(pairing.knows(second));
    EXPECT_EQ(pairing.phones(), 0);
    EXPECT_NE(pairing.code(), before);
}

// The Snapshot fields, in order, are phase, held, digit, wait, phones, version and settings.
// Default settings print as music [10,24], countdown 9, delay 0, and only those three settings
// reach the JSON. "can" lists the commands the phase allows: start when idle; stop when playing or
// waiting; stop and hold when paused; stop and go when held. An unknown phase prints "unknown"
// with an empty list.
TEST(Snapshot, Json) {
    const struct {
        Snapshot s;
        const char* json;
    } cases[] = {
        {{Phase::idle, false, 0, 0, 0, 1, {}},
         R"({"version":1,"phase":"idle","held":false,"digit":0,"wait":0,"phones":0,"settings":{"music":[10,24],"countdown":9,"delay":0},"can":["start"]})"},
        {{Phase::playing, false, 0, 0, 2, 7, {}},
         R"({"version":7,"phase":"playing","held":false,"digit":0,"wait":0,"phones":2,"settings":{"music":[10,24],"countdown":9,"delay":0},"can":["stop"]})"},
        {{Phase::paused, false, 9, 0, 1, 8, {}},
         R"({"version":8,"phase":"paused","held":false,"digit":9,"wait":0,"phones":1,"settings":{"music":[10,24],"countdown":9,"delay":0},"can":["stop","hold"]})"},
        {{Phase::paused, true, 4, 0, 1, 9, {}},
         R"({"version":9,"phase":"paused","held":true,"digit":4,"wait":0,"phones":1,"settings":{"music":[10,24],"countdown":9,"delay":0},"can":["stop","go"]})"},
        {{Phase::waiting, false, 0, 12, 1, 3, {}},
         R"({"version":3,"phase":"waiting","held":false,"digit":0,"wait":12,"phones":1,"settings":{"music":[10,24],"countdown":9,"delay":0},"can":["stop"]})"},
        {{Phase::idle, false, 0, 0, 1, 4, {3, 300, 30, 120, true, true}},
         R"({"version":4,"phase":"idle","held":false,"digit":0,"wait":0,"phones":1,"settings":{"music":[3,300],"countdown":30,"delay":120},"can":["start"]})"},
        {{static_cast<Phase>(7), false, 0, 0, 0, 0, {}},
         R"({"version":0,"phase":"unknown","held":false,"digit":0,"wait":0,"phones":0,"settings":{"music":[10,24],"countdown":9,"delay":0},"can":[]})"},
    };
    // The comparison is byte for byte, so key order and the absence of spaces are part of the
    // format the phone reads.
    for (const auto& c : cases) {
        EXPECT_EQ(toJson(c.s), c.json);
    }
}

// A change may name music as shortest-longest, countdown, or delay, each optional. The ranges the
// cases fix are: shortest 3..120, longest up to 300 and not below shortest, countdown 3..30, delay
// 0..120. Only plain digits are accepted; each lowercase key may appear once; no empty or unknown
// pairs are allowed; and percent escapes are not decoded.
TEST(SettingsChange, Bodies) {
    using Music = std::pair<int, int>;
    const struct {
        const char* body;
        std::optional<SettingsChange> change;
    } cases[] = {
        {"music=3-5&countdown=4&delay=6", SettingsChange{Music{3, 5}, 4, 6}},
        {"delay=0&music=120-300", SettingsChange{Music{120, 300}, {}, 0}},
        {"countdown=30", SettingsChange{{}, 30, {}}},
        {"music=7-7", SettingsChange{Music{7, 7}, {}, {}}},
        // Each value within the range the menu and the command line allow.
        {"music=2-5", {}},
        {"music=121-200", {}},
        {"music=10-301", {}},
        {"music=9-8", {}},
        {"music=10", {}},
        {"music=-5", {}},
        {"music=10-24-30", {}},
        {"countdown=2", {}},
        {"countdown=31", {}},
        {"delay=121", {}},
        {"delay=-1", {}},
        {"delay=+5", {}},
        {"delay= 5", {}},
        {"delay=5.0", {}},
        {"delay=99999999999999999999", {}},
        {"countdown=", {}},
        // The form itself.
        {"", {}},
        {"&", {}},
        {"countdown=4&", {}},
        {"&countdown=4", {}},
        {"countdown=4&&delay=1", {}},
        {"countdown", {}},
        {"countdown=4&countdown=5", {}},
        {"Countdown=4", {}},
        {"tasks=1", {}},
        {"countdown=4&volume=11", {}},
        {"countdown=4%00", {}},
        {"music=3%2D5", {}},
    };
    // Any rejected body must give an empty optional, never a partial change.
    for (const auto& c : cases) {
        EXPECT_EQ(settingsChangeFrom(c.body), c.change) << c.body;
    }
    // What the change leaves out stays; what it names replaces.
    GameSettings before;
    before.musicShortest = 20;
    before.musicLongest = 40;
    before.firstMusicDelay = 9;
    before.tasks = true;
    GameSettings after = before;
    after.countdownFrom = 4;
    EXPECT_EQ(changed(before, SettingsChange{{}, 4, {}}), after);
    after.musicShortest = 3;
    after.musicLongest = 5;
    after.firstMusicDelay = 0;
    EXPECT_EQ(changed(before, SettingsChange{Music{3, 5}, 4, 0}), after);
    // The rule text shown to the phone must state the countdown's range.
    EXPECT_NE(settingsRule().find("countdown=3 to 30"), std::string::npos) << settingsRule();
}

TEST(Address, Choice) {
    constexpr std::uint32_t lo = 0x7F000001;          // 127.0.0.1
    constexpr std::uint32_t lan = 0xC0A8B217;         // 192.168.178.23
    constexpr std::uint32_t ten = 0x0AE70001;         // 10.231.0.1
    constexpr std::uint32_t pub = 0x5DB8D822;         // 93.184.216.34
    constexpr std::uint32_t link = 0xA9FE0102;        // 169.254.1.2
    constexpr std::uint32_t docker = 0xAC110001;      // 172.17.0.1
    constexpr std::uint32_t notPrivate = 0xAC200001;  // 172.32.0.1
    const struct {
        const char* what;
        std::vector<Interface> interfaces;
        std::optional<std::uint32_t> chosen;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"loopback only", {{"lo", lo, false}}, std::nullopt},
        {"loopback with a default route", {{"lo", lo, true}}, std::nullopt},
        {"the default route's",
         {{"lo", lo, false}, {"docker0", docker, false}, {"wlan0", lan, true}},
         lan},
        {"a public default route", {{"eth0", pub, true}, {"wlan0", lan, false}}, pub},
        {"no default route: the first private",
         {{"lo", lo, false}, {"eth0", pub, false}, {"veth", ten, false}, {"wlan0", lan, false}},
         ten},
        {"link-local default route", {{"eth0", link, true}, {"wlan0", lan, false}}, lan},
        {"172.32 is not private", {{"x", notPrivate, false}}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseAddress(c.interfaces), c.chosen) << c.what;
    }
    // dotted prints the most significant byte first.
    EXPECT_EQ(dotted(lan), "192.168.178.23");
    EXPECT_EQ(dotted(0xFFFFFFFF), "255.255.255.255");
}

TEST(Qr, PictureKeepsQuietZoneAndModuleSize) {
    // The largest address and port with a 32-character code give the longest link the remote can
    // make: 63 characters.
    const std::string link = pairingLink("255.255.255.255:65535", std::string(32, 'f'));
    EXPECT_EQ(link.size(), 63u);
    // The longest link still fits a code of 29 modules, with its quiet zone 37 across: at
    // 5 pixels a module that is 185 pixels, well inside the window's 307.
    EXPECT_EQ(qrModulesAcross(link), 37);
    const skin::Picture p = qrPicture(link, 5);
    ASSERT_EQ(p.width, 185);
    ASSERT_EQ(p.height, 185);
    int dark = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t px = p.pixel(x, y);
            // Pixels are only opaque black or opaque white; nothing in between.
            ASSERT_TRUE(px == 0xFF000000u || px == 0xFFFFFFFFu);
            // The quiet zone is 4 modules of 5 pixels, so 20 pixels on each side. The code itself
            // spans pixels 20..164 in both directions.
            const bool quiet = x < 20 || y < 20 || x >= 165 || y >= 165;
            if (quiet) {
                ASSERT_EQ(px, 0xFFFFFFFFu) << x << "," << y;
            }
            dark += px == 0xFF000000u;
            // Whole modules: every pixel is the colour of its module's top-left one.
            ASSERT_EQ(px, p.pixel(x - x % 5, y - y % 5));
        }
    }
    EXPECT_GT(dark, 0);
    // The finder pattern's corner module is dark.
    EXPECT_EQ(p.pixel(20, 20), 0xFF000000u);
    // A text too long for any code, or a module size of 0, gives an empty picture rather than a
    // partial one.
    EXPECT_TRUE(qrPicture(std::string(5000, 'A'), 5).empty());
    EXPECT_TRUE(qrPicture(link, 0).empty());
}

#ifndef _WIN32
// The picture as a plain grey map, for zbarimg.
void writePgm(const std::string& path, const skin::Picture& p) {
    // Binary PGM (P5) with a maxval of 255. Black and white have equal colour channels, so the low
    // byte alone gives the grey: 0 for 0xFF000000, 255 for 0xFFFFFFFF.
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << p.width << ' ' << p.height << "\n255\n";
    for (std::uint32_t px : p.pixels) {
        out.put(static_cast<char>(px & 0xFF));
    }
}

TEST(Qr, DecodesBackToTheLink) {
    // Uses the shell's command -v to look for zbarimg, and skips rather than fails when it is
    // absent.
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    }
    const std::string dir = testing::TempDir();
    const struct {
        const char* advertised;
        const char* code;
    } cases[] = {
        {"255.255.255.255:65535", "ffffffffffffffffffffffffffffffff"},
        {"192.168.178.23:8765", "0123456789abcdef0123456789abcdef"},
        {"10.0.0.1:8774", "a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5"},
    };
    for (const auto& c : cases) {
        const std::string link = pairingLink(c.advertised, c.code);
        for (int scale : {3, 5}) {
            // One file per scale, overwritten for each case and removed after it is read.
            const std::string file = dir + "/qr-" + std::to_string(scale) + ".pgm";
            writePgm(file, qrPicture(link, scale));
            // --raw prints only the decoded text, and stderr is discarded so `got` holds the
            // payload alone.
            const std::string cmd = "zbarimg --quiet --raw '" + file + "' 2>/dev/null";
            FILE* pipe = popen(cmd.c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            std::string got;
            char buf[256];
            while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
                got += buf;
            }
            // zbarimg exits with status 0 only when it found and decoded a code.
            EXPECT_EQ(pclose(pipe), 0) << link;
            // Strips the line endings zbarimg appends, so the comparison is against the bare link.
            while (!got.empty() && (got.back() == '\n' || got.back() == '\r')) {
                got.pop_back();
            }
            EXPECT_EQ(got, link) << "scale " << scale;
            std::remove(file.c_str());
        }
    }
}
#endif

}  // namespace
}  // namespace seatrush::remote
