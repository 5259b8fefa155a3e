/*
 * Opens loopback TCP connections by hand and exchanges raw bytes with a local server, so tests can
 * send requests a normal client would not build. Sockets are held as long long, with kNone (-1)
 * meaning none, so the Windows SOCKET and the POSIX int share one code path. roundTrip opens a
 * Connection, sends each piece, reads until the peer closes or the wait ends, and parses the
 * status. Connection keeps everything it has read in read_ across calls, so later reads search the
 * whole history. Squatter binds and listens without ever accepting, only to keep a port busy.
 */
#include "rawhttp.h"

#include <cctype>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using sock_t = SOCKET;
constexpr long long kNone = -1;
static void closeSock(long long s) {
    closesocket(static_cast<SOCKET>(s));
}
// A static object whose constructor starts Winsock 2.2 during static initialisation, so sockets
// can be made before any test runs.
static struct WinsockUp {
    WinsockUp() {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
    }
} winsockUp;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using sock_t = int;
constexpr long long kNone = -1;
static void closeSock(long long s) {
    ::close(static_cast<int>(s));
}
#endif

namespace seatrush::remote::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(port));
    a.sin_addr.s_addr = htonl(0x7F000001);
    return a;
}

// Returns the connected socket or kNone; a socket that fails to connect is closed before kNone is
// returned.
long long connectTo(int port) {
    const sock_t s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == static_cast<sock_t>(-1)) {
        return kNone;
    }
    const sockaddr_in a = loopback(port);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        closeSock(static_cast<long long>(s));
        return kNone;
    }
    return static_cast<long long>(s);
}

// Waits up to ms for bytes; the count read, 0 at the peer's close, -1 on an error (a reset),
// -2 when nothing came in time.
int readSome(long long s, char* buf, int size, int ms) {
#ifdef _WIN32
    // A failed poll and a timed-out poll both give -2. Only a ready socket reaches recv, which
    // then reports data, a close or an error.
    WSAPOLLFD p{static_cast<SOCKET>(s), POLLRDNORM, 0};
    if (WSAPoll(&p, 1, ms) <= 0) {
        return -2;
    }
#else
    pollfd p{static_cast<int>(s), POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) {
        return -2;
    }
#endif
    return static_cast<int>(::recv(static_cast<sock_t>(s), buf, size, 0));
}

// send may write only part of the buffer, so this loops from offset done until every byte is out.
// Any call returning 0 or less ends it with false.
bool sendAll(long long s, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::send(static_cast<sock_t>(s), bytes.data() + done,
                              static_cast<int>(bytes.size() - done), 0);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the three digits after "HTTP/1.x ": for "HTTP/1.1 404 Not Found", substr(9, 3) is "404",
// giving 404. Text not starting with HTTP/1. or shorter than 12 bytes gives 0, the same value as
// no answer.
int statusOf(const std::string& text) {
    if (text.rfind("HTTP/1.", 0) != 0 || text.size() < 12) {
        return 0;
    }
    return std::atoi(text.substr(9, 3).c_str());
}

}  // namespace

// Scans the lines between the status line's CRLF and the blank line. A name matches
// case-insensitively, and only when the colon sits exactly at name.size(). The first match wins,
// with leading spaces dropped from its value: "Set-Cookie: seatrush=ab; Path=/" asked as
// "set-cookie" gives "seatrush=ab; Path=/". No match gives an empty string.
std::string Answer::header(const std::string& name) const {
    const std::size_t end = text.find("\r\n\r\n");
    std::size_t at = text.find("\r\n");
    while (at != std::string::npos && at < end) {
        const std::size_t next = text.find("\r\n", at + 2);
        const std::string line = text.substr(at + 2, next - at - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && colon == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < colon; ++i) {
                same &= std::tolower(static_cast<unsigned char>(line[i])) ==
                        std::tolower(static_cast<unsigned char>(name[i]));
            }
            if (same) {
                std::size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') {
                    ++v;
                }
                return line.substr(v);
            }
        }
        at = next;
    }
    return {};
}

Answer roundTrip(int port, const std::vector<std::string>& pieces, std::chrono::milliseconds gap,
                 std::chrono::milliseconds wait) {
    // A failed connect returns status 0 and empty text, the same as no answer.
    Connection c(port);
    Answer a;
    if (!c.open()) {
        return a;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(gap);
        }
        // Sending stops at the first failure, but reading still runs, since the server may have
        // answered and closed before taking every piece.
        if (!c.send(pieces[i])) {
            break;
        }
    }
    // The marker is a single NUL byte, so the read ends at the peer's close, an error or the wait,
    // unless the answer itself holds a NUL.
    a.text = c.readUntil(std::string(1, '\0'), wait);
    a.status = statusOf(a.text);
    return a;
}

Connection::Connection(int port) : socket_(connectTo(port)) {}

Connection::~Connection() {
    if (socket_ != kNone) {
        closeSock(socket_);
    }
}

bool Connection::open() const {
    return socket_ != kNone;
}

bool Connection::send(const std::string& bytes) {
    return socket_ != kNone && sendAll(socket_, bytes);
}

std::string Connection::readUntil(const std::string& until, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    char buf[4096];
    // read_ persists across calls. A marker already read returns at once without waiting, and the
    // returned text includes earlier reads.
    while (socket_ != kNone && read_.find(until) == std::string::npos) {
        // The time left is recomputed on each turn, so wait bounds the whole call rather than each
        // read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        const int n = readSome(socket_, buf, sizeof buf, static_cast<int>(left.count()));
        if (n <= 0) {
            break;
        }
        read_.append(buf, static_cast<std::size_t>(n));
    }
    return read_;
}

bool Connection::closedWithin(std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    char buf[4096];
    while (socket_ != kNone) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int n = readSome(socket_, buf, sizeof buf, static_cast<int>(left.count()));
        // Data that still arrives is kept in read_ and the wait goes on. Only 0 or -1 count as
        // closed; a timeout counts as still open.
        if (n == 0 || n == -1) {
            return true;  // closed, or reset
        }
        if (n == -2) {
            return false;
        }
        read_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

Squatter::Squatter(int port) : socket_(kNone) {
    const sock_t s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && ::listen(s, 1) == 0) {
        socket_ = static_cast<long long>(s);
    } else {
        closeSock(static_cast<long long>(s));
    }
}

Squatter::~Squatter() {
    if (socket_ != kNone) {
        closeSock(socket_);
    }
}

}  // namespace seatrush::remote::test
