/*
 * Decides from the fields a request carries which route answers it and with what status, and
 * builds the link the pairing QR code holds. decide checks the Host first, then passes a GET of
 * the pairing link along with its code, then asks knownSession about every session cookie before
 * the page, state and POST routes. The POST routes are checked in a fixed order: a known name, the
 * declared body length, the Origin and command header, and only then the session. The helpers
 * return views into the caller's strings and trim only spaces and tabs.
 */
#include "policy.h"

#include <cctype>

namespace seatrush::remote {

namespace {

// The view returned shares the storage of s, so it is valid only while the string it came from
// lives.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Either case of hex digit passes, since the link carries the code upper-cased; the length must
// match the 32 digits osSecret makes.
bool isHexCode(std::string_view s) {
    if (s.size() != 32) {
        return false;
    }
    for (char c : s) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// A declared body the remote would read: a number no larger than the limit.
std::optional<int> bodyStatus(const std::optional<std::string>& length) {
    // A missing Content-Length leaves nothing to object to; a blank value is malformed.
    if (!length) {
        return std::nullopt;
    }
    const std::string_view digits = trim(*length);
    if (digits.empty()) {
        return 400;
    }
    if (digits.front() == '-') {
        return 413;
    }
    std::size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return 400;
        }
        // The check comes before the multiply, so value never exceeds kMaxBody * 10 + 9 however
        // many digits follow: for "99999" it reaches 9999 after four digits, and the fifth returns
        // 413.
        if (value > kMaxBody) {
            return 413;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // The last digit gets no check inside the loop: "1025" leaves value 1025 and is refused here,
    // while "1024" passes.
    return value > kMaxBody ? std::optional<int>(413) : std::nullopt;
}

}  // namespace

std::string pairingLink(std::string_view advertised, std::string_view code) {
    std::string out = "HTTP://" + std::string(advertised) + "/P/";
    for (char c : code) {
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::vector<std::string> sessionCookies(const std::vector<std::string>& cookieHeaders) {
    std::vector<std::string> out;
    for (const std::string& header : cookieHeaders) {
        std::string_view rest = header;
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            const std::string_view pair = trim(rest.substr(0, semi));
            // On the last pair semi is npos, so substr takes everything left and rest becomes
            // empty, which ends the loop.
            rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
            const std::size_t eq = pair.find('=');
            // Name and value are both trimmed, so "a=1; seatrush = x" yields "x"; a pair without
            // '=' is skipped, and duplicates are all kept.
            if (eq != std::string_view::npos && trim(pair.substr(0, eq)) == kSessionCookie) {
                out.emplace_back(trim(pair.substr(eq + 1)));
            }
        }
    }
    return out;
}

Decision decide(const Request& r, std::string_view advertised,
                const std::function<bool(std::string_view)>& knownSession) {
    // A missing or repeated Host header gets 421, just as a different address does.
    if (r.hosts.size() != 1 || r.hosts.front() != advertised) {
        return {421, Route::refused, {}, {}};
    }
    const bool get = r.method == "GET";
    const bool post = r.method == "POST";

    // The pairing link, as the QR code writes it (upper case) or as typed.
    if (get && (r.path.starts_with("/p/") || r.path.starts_with("/P/"))) {
        const std::string code = r.path.substr(3);
        if (!isHexCode(code)) {
            return {403, Route::refused, {}, {}};
        }
        return {200, Route::pair, {}, code};
    }

    // Every cookie value is looked up with no early exit, so the number of lookups does not depend
    // on which one matches.
    bool session = false;
    for (const std::string& value : sessionCookies(r.cookies)) {
        session |= knownSession(value);
    }

    if (get && (r.path == "/" || r.path == "/api/events" || r.path == "/api/state")) {
        const Route route = r.path == "/"            ? Route::page
                            : r.path == "/api/state" ? Route::state
                                                     : Route::events;
        // The route stays set on a 401 so the server can answer the page with a message.
        return session ? Decision{200, route, {}, {}} : Decision{401, route, {}, {}};
    }

    if (post && r.path.starts_with("/api/")) {
        const std::string_view name = std::string_view(r.path).substr(5);
        const std::optional<Command> command = commandNamed(name);
        const bool settings = name == "settings";
        if (!command && !settings) {
            return {404, Route::refused, {}, {}};
        }
        if (const std::optional<int> status = bodyStatus(r.contentLength)) {
            return {*status, Route::refused, {}, {}};
        }
        const std::string self = "http://" + std::string(advertised);
        if (r.origins.size() > 1 || (r.origins.size() == 1 && r.origins.front() != self) ||
            !r.commandHeader) {
            return {403, Route::refused, {}, {}};
        }
        if (!session) {
            return {401, Route::refused, {}, {}};
        }
        return settings ? Decision{200, Route::settings, {}, {}}
                        : Decision{200, Route::command, command, {}};
    }
    return {404, Route::refused, {}, {}};
}

}  // namespace seatrush::remote
