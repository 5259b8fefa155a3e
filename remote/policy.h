#pragma once
// Which requests the remote answers, and how: pure functions over what the request carries, so
// that every rule can be checked without a socket. The server only acts on the decision.
//
// - Host must be exactly the advertised address (a rebound DNS name carries another): else 421.
// - GET changes nothing; commands and the settings are POSTs that carry the same Origin (or none)
// and the
//   X-Seatrush header, which no cross-site form can send and no cross-site fetch can without a
//   preflight the server never answers: else 403.
// - Everything but the pairing link needs a session cookie: else 401.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"

namespace seatrush::remote {

inline constexpr std::string_view kSessionCookie = "seatrush";
inline constexpr std::string_view kCommandHeader = "X-Seatrush";
inline constexpr std::size_t kMaxBody = 1024;

struct Request {
    std::string method;
    std::string path;                  // percent-decoded, without the query
    std::vector<std::string> hosts;    // every Host header
    std::vector<std::string> origins;  // every Origin header
    std::vector<std::string> cookies;  // every Cookie header
    bool commandHeader = false;        // X-Seatrush: 1
    std::optional<std::string> contentLength;
};

enum class Route { pair, page, events, state, command, settings, refused };

struct Decision {
    int status = 404;
    Route route = Route::refused;
    std::optional<Command> command;
    std::string code;  // the pairing code in a pairing link
    friend bool operator==(const Decision&, const Decision&) = default;
};

// The link the QR code carries, all in upper case: QR's alphanumeric mode holds it in fewer
// modules, and browsers lower-case the scheme and host themselves.
std::string pairingLink(std::string_view advertised, std::string_view code);

// Every value of the session cookie in the Cookie headers, in order.
std::vector<std::string> sessionCookies(const std::vector<std::string>& cookieHeaders);

// advertised: "a.b.c.d:port". knownSession answers whether a cookie value is a live session.
Decision decide(const Request& request, std::string_view advertised,
                const std::function<bool(std::string_view)>& knownSession);

}  // namespace seatrush::remote
