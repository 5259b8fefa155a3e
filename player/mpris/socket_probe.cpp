// The probe runs on the thread of its caller, the bus connector's.

#include "socket_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QHash>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace seatrush::player::mpris {

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

QByteArray unescape(const QByteArray& value) {
    return QByteArray::fromPercentEncoding(value);
}

// An open, connected, non-blocking socket, closed on scope exit.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Waits for `events` on the socket until the deadline, or until `wakeFd` (when there is one)
// becomes readable: then the probe is called off. Returns poll's count for the socket, 0 on
// time out, -1 when called off.
int waitFor(int fd, short events, int wakeFd, Clock::time_point deadline) {
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(p, wakeFd >= 0 ? 2 : 1, msUntil(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (wakeFd >= 0 && (p[1].revents & POLLIN) != 0) {
            return -1;
        }
        return ready <= 0 ? 0 : 1;
    }
}

// Connects without blocking past the deadline. Returns absent when nothing listens.
Probe connectBy(Socket& s, const sockaddr* addr, socklen_t len, int family, int wakeFd,
                Clock::time_point deadline) {
    s.fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) {
        return Probe::absent;
    }
    if (::connect(s.fd, addr, len) == 0) {
        return Probe::answers;  // connected: the caller goes on to talk
    }
    if (errno != EINPROGRESS) {
        return Probe::absent;
    }
    const int ready = waitFor(s.fd, POLLOUT, wakeFd, deadline);
    if (ready <= 0) {
        return ready < 0 ? Probe::absent : Probe::silent;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return Probe::absent;
    }
    return Probe::answers;
}

// The server's first words: any reply to "AUTH" shows it reads and answers.
Probe talk(Socket& s, int wakeFd, Clock::time_point deadline) {
    static const char hello[] = "\0AUTH\r\n";
    if (::send(s.fd, hello, sizeof hello - 1, MSG_NOSIGNAL) != sizeof hello - 1) {
        return Probe::absent;
    }
    for (;;) {
        const int ready = waitFor(s.fd, POLLIN, wakeFd, deadline);
        if (ready <= 0) {
            return ready < 0 ? Probe::absent : Probe::silent;
        }
        char buf[256];
        const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
        if (n > 0) {
            return Probe::answers;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        return Probe::absent;  // closed on us: nothing a client could use
    }
}

Probe probeEntry(const QByteArray& entry, int wakeFd, Clock::time_point deadline) {
    const qsizetype colon = entry.indexOf(':');
    if (colon <= 0) {
        return Probe::unknown;
    }
    const QByteArray transport = entry.left(colon);
    QHash<QByteArray, QByteArray> keys;
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0) {
            keys.insert(pair.left(eq), unescape(pair.mid(eq + 1)));
        }
    }

    Socket s;
    Probe reached = Probe::unknown;
    if (transport == "unix" && (keys.contains("path") || keys.contains("abstract"))) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const bool abstract = !keys.contains("path");
        const QByteArray path = abstract ? keys.value("abstract") : keys.value("path");
        const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
        if (path.isEmpty() || offset + std::size_t(path.size()) >= sizeof addr.sun_path) {
            return Probe::absent;
        }
        std::memcpy(addr.sun_path + offset, path.constData(), std::size_t(path.size()));
        const auto len =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        reached =
            connectBy(s, reinterpret_cast<const sockaddr*>(&addr), len, AF_UNIX, wakeFd, deadline);
    } else if (transport == "tcp" && keys.contains("port")) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        const QByteArray family = keys.value("family");
        hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
        const QByteArray host = keys.value("host", "localhost");
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.constData(), keys.value("port").constData(), &hints, &found) != 0 ||
            found == nullptr) {
            return Probe::absent;
        }
        reached =
            connectBy(s, found->ai_addr, found->ai_addrlen, found->ai_family, wakeFd, deadline);
        ::freeaddrinfo(found);
    } else {
        return Probe::unknown;
    }
    return reached == Probe::answers ? talk(s, wakeFd, deadline) : reached;
}

}  // namespace

Probe probeAddress(const QByteArray& addresses, std::chrono::milliseconds bound, int wakeFd) {
    const Clock::time_point deadline = Clock::now() + bound;
    // Entries are tried in order, as libdbus does; the first one that is there counts.
    for (const QByteArray& entry : addresses.split(';')) {
        if (entry.trimmed().isEmpty()) {
            continue;
        }
        const Probe p = probeEntry(entry.trimmed(), wakeFd, deadline);
        if (p != Probe::absent) {
            return p;
        }
    }
    return Probe::absent;
}

QByteArray sessionBusAddress() {
    const QByteArray set = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!set.isEmpty()) {
        return set;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        return {};
    }
    const QByteArray path = runtime + "/bus";
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
        return {};
    }
    return "unix:path=" + path.toPercentEncoding("/-_.");
}

}  // namespace seatrush::player::mpris
