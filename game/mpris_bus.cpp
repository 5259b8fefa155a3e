/*
 * Tracks which connection owns each MPRIS name on a D-Bus bus, and decides beforehand whether a
 * bus address has a server behind it. The probe parses a D-Bus address list and opens a
 * non-blocking socket to each entry in turn, then sends the first authentication bytes; all of
 * this runs against one deadline. The book keeps its names, their owners and its progress counters
 * in one mutex-guarded Shared record. A Keeper object on the book's own thread fills that record
 * from owner-change signals and ListNames/GetNameOwner refreshes. Callers on other threads queue
 * work to the keeper, then wait on the condition variable until a counter reaches their number or
 * their deadline passes. onSessionBus adds a detached thread that probes, connects with growing
 * pauses and hands the connection to the keeper.
 */
#include "mpris_bus.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace seatrush::mpris {

namespace {

using namespace std::chrono_literals;

// The trailing dot means only names with something after the prefix count as players.
const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

// The book's own calls run on its thread and hold up no word, so they may wait long.
constexpr int kBookCallMs = 5000;
// Owner queries in flight at once while a large listing is worked through.
constexpr int kOwnerQueriesInFlight = 256;

// Clamped at 0 because a negative timeout makes poll wait forever, while a deadline already passed
// must return at once.
int msUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// ---- the probe

QByteArray unescape(const QByteArray& value) {
    // D-Bus address values are percent-escaped, so "%2F" in an entry becomes "/".
    return QByteArray::fromPercentEncoding(value);
}

// An open, connected, non-blocking socket, closed on scope exit.
struct Socket {
    // -1 marks "no socket", so the destructor closes only a descriptor that was opened.
    int fd = -1;
    ~Socket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Connects without blocking past the deadline. Returns absent when nothing listens.
Probe connectBy(Socket& s, const sockaddr* addr, socklen_t len, int family,
                Clock::time_point deadline) {
    // Non-blocking, so connect reports EINPROGRESS instead of holding the thread past the
    // deadline.
    s.fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) {
        return Probe::absent;
    }
    // A local socket often connects at once, with nothing to wait for.
    if (::connect(s.fd, addr, len) == 0) {
        return Probe::answers;  // connected: the caller goes on to talk
    }
    // Any other error, such as no such file or connection refused, means nothing listens there.
    if (errno != EINPROGRESS) {
        return Probe::absent;
    }
    pollfd p{s.fd, POLLOUT, 0};
    // Zero (timeout) or an error means the server may exist but did not accept in time, which is
    // reported as silent rather than absent.
    if (::poll(&p, 1, msUntil(deadline)) <= 0) {
        return Probe::silent;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the connect that was in progress.
    if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return Probe::absent;
    }
    return Probe::answers;
}

// The server's first words: any reply to "AUTH" shows it reads and answers.
Probe talk(Socket& s, Clock::time_point deadline) {
    // The protocol requires a single NUL byte before any command. sizeof hello - 1 drops only the
    // literal's own terminator and keeps the leading NUL, so 7 bytes go out.
    static const char hello[] = "\0AUTH\r\n";
    // MSG_NOSIGNAL turns a peer that has closed into an error return instead of a SIGPIPE. A short
    // send counts as absent.
    if (::send(s.fd, hello, sizeof hello - 1, MSG_NOSIGNAL) != sizeof hello - 1) {
        return Probe::absent;
    }
    for (;;) {
        pollfd p{s.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, msUntil(deadline));
        // EINTR retries the wait, and msUntil then gives only the time that is left.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return Probe::silent;
        }
        char buf[256];
        // Any byte counts as an answer. Zero bytes means the peer closed.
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

Probe probeEntry(const QByteArray& entry, Clock::time_point deadline) {
    // No colon, or an empty transport, gives unknown: the entry cannot be judged, and probeAddress
    // stops on it.
    const qsizetype colon = entry.indexOf(':');
    if (colon <= 0) {
        return Probe::unknown;
    }
    const QByteArray transport = entry.left(colon);
    QHash<QByteArray, QByteArray> keys;
    // Pairs without '=' or with an empty key are dropped; for example "path=/tmp/b%20s" gives key
    // "path" with value "/tmp/b s".
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0) {
            keys.insert(pair.left(eq), unescape(pair.mid(eq + 1)));
        }
    }

    Socket s;
    Probe reached = Probe::unknown;
    // When both keys are given, path wins over abstract.
    if (transport == "unix" && (keys.contains("path") || keys.contains("abstract"))) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const bool abstract = !keys.contains("path");
        const QByteArray path = abstract ? keys.value("abstract") : keys.value("path");
        // sun_path[0] stays 0 from the value-initialisation, which marks the name as abstract.
        const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
        // The >= check keeps one byte spare, so a filesystem path still ends in the zeroed NUL.
        if (path.isEmpty() || offset + std::size_t(path.size()) >= sizeof addr.sun_path) {
            return Probe::absent;
        }
        std::memcpy(addr.sun_path + offset, path.constData(), std::size_t(path.size()));
        // The length excludes any terminating NUL; an abstract name is exactly its bytes, so an
        // extra NUL would name a different socket.
        const auto len =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        reached = connectBy(s, reinterpret_cast<const sockaddr*>(&addr), len, AF_UNIX, deadline);
    } else if (transport == "tcp" && keys.contains("port")) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        const QByteArray family = keys.value("family");
        hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
        const QByteArray host = keys.value("host", "localhost");
        addrinfo* found = nullptr;
        // Only the first address found is tried.
        if (::getaddrinfo(host.constData(), keys.value("port").constData(), &hints, &found) != 0 ||
            found == nullptr) {
            return Probe::absent;
        }
        // The addrinfo list is freed only after connectBy, which reads ai_addr from it.
        reached = connectBy(s, found->ai_addr, found->ai_addrlen, found->ai_family, deadline);
        ::freeaddrinfo(found);
    } else {
        // Other transports cannot be tested here, so they are left to the D-Bus library.
        return Probe::unknown;
    }
    // Only a socket that connected goes on to the AUTH exchange.
    return reached == Probe::answers ? talk(s, deadline) : reached;
}

}  // namespace

Probe probeAddress(const QByteArray& addresses, std::chrono::milliseconds bound) {
    // One deadline covers every entry, so a list of several entries still takes at most the bound
    // in total.
    const Clock::time_point deadline = Clock::now() + bound;
    // Entries are tried in order, as libdbus does; the first one that is there counts.
    for (const QByteArray& entry : addresses.split(';')) {
        // A trailing ';' or a blank entry yields an empty piece, which is skipped.
        if (entry.trimmed().isEmpty()) {
            continue;
        }
        const Probe p = probeEntry(entry.trimmed(), deadline);
        // Absent moves on to the next entry. For example, in "unix:path=/a;tcp:port=1", if /a
        // refuses, the tcp entry is probed.
        if (p != Probe::absent) {
            return p;
        }
    }
    return Probe::absent;
}

QByteArray sessionBusAddress() {
    // The environment variable takes precedence. Otherwise $XDG_RUNTIME_DIR/bus is used, but only
    // if it is a socket owned by this user.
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
    // The same escaping that unescape undoes, with "/-_." left as they are.
    return "unix:path=" + path.toPercentEncoding("/-_.");
}

// ---- the book

struct NameBook::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    // Lets bus() stop waiting after the first attempt even when it failed.
    int attempts = 0;  // finished attempts to reach the bus, good or bad
    std::optional<QDBusConnection> bus;
    QString ownConnection;         // the connection's name, when the book opened it
    // QMap keeps the names sorted.
    QMap<QString, QString> names;  // MPRIS name -> owner's unique name
    // One owner may hold several names, so it is counted, and ownsAName becomes a lookup.
    QHash<QString, int> namesPerOwner;
    // Refreshes asked for, begun (covering every request up to that number) and done.
    quint64 requested = 0;
    quint64 begun = 0;
    quint64 done = 0;
    // Round trips asked for and answered: each answer comes after every signal sent before it.
    quint64 syncsAsked = 0;
    quint64 syncsDone = 0;
    QObject* keeper = nullptr;  // lives on the book's thread; valid while !stopping

    // An empty owner removes the name. For example, if name A moves from :1.5 to :1.7, :1.5 falls
    // from 1 to 0 and is dropped, and :1.7 gets 1. An unchanged owner returns early so that
    // nothing is counted twice.
    void set(const QString& name, const QString& owner) {  // with the mutex held
        const auto it = names.find(name);
        if (it != names.end()) {
            if (it.value() == owner) {
                return;
            }
            if (--namesPerOwner[it.value()] <= 0) {
                namesPerOwner.remove(it.value());
            }
            names.erase(it);
        }
        if (!owner.isEmpty()) {
            names.insert(name, owner);
            ++namesPerOwner[owner];
        }
    }
};

namespace {

// Keeps the book on its own thread: follows NameOwnerChanged for the MPRIS namespace and, when
// asked, checks the whole listing (which also covers a connection whose signals are held back,
// as QtDBus does with the session bus made on the main thread before its event loop runs).
class Keeper final : public QObject {
  public:
    explicit Keeper(std::shared_ptr<NameBook::Shared> shared) : shared_(std::move(shared)) {}

    // Runs on the keeper's thread. The watcher starts before the first listing, so a change that
    // happens while the listing is read is not lost.
    void attach(QDBusConnection bus) {
        bus_ = std::move(bus);
        // A trailing '*' watches the whole namespace (an arg0namespace match).
        auto* watcher = new QDBusServiceWatcher(kMprisPrefix.chopped(1) + QLatin1Char('*'), bus_,
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                         [this](const QString& name, const QString&, const QString& owner) {
                             // The namespace match can also deliver names outside the dotted
                             // prefix.
                             if (!name.startsWith(kMprisPrefix)) {
                                 return;
                             }
                             // A GetNameOwner answer still on its way predates this signal, so it
                             // is marked to be ignored.
                             if (asked_.contains(name)) {
                                 asked_[name] = true;  // its answer in flight is older
                             }
                             const std::lock_guard lock(shared_->mutex);
                             shared_->set(name, owner);
                         });
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->bus = bus_;
            // Bumping requested together with the bus makes the first names() call after it wait
            // for a full listing.
            ++shared_->attempts;
            ++shared_->requested;
        }
        // Wakes bus() waiters.
        shared_->changed.notify_all();
        beginRefresh();
    }

    void beginRefresh() {
        // Only one refresh at a time. A request that arrives during one is started by finish().
        if (running_ || !bus_.isConnected()) {
            return;
        }
        {
            const std::lock_guard lock(shared_->mutex);
            // Nothing has been asked for since the last refresh began.
            if (shared_->requested <= shared_->begun) {
                return;
            }
            shared_->begun = shared_->requested;
            generation_ = shared_->begun;
        }
        running_ = true;
        const QDBusMessage list = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
        whenAnswered(bus_.asyncCall(list, kBookCallMs),
                     [this](const QDBusMessage& reply) { listed(reply); });
    }

    // The daemon answers in order: once this reply is handled here, so is every signal it sent
    // before it.
    void sync(quint64 number) {
        if (!bus_.isConnected()) {
            return;
        }
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        // GetId is only a round trip. Max keeps syncsDone from falling when answers are handled
        // out of order.
        whenAnswered(bus_.asyncCall(ask, kBookCallMs), [this, number](const QDBusMessage&) {
            {
                const std::lock_guard lock(shared_->mutex);
                shared_->syncsDone = std::max(shared_->syncsDone, number);
            }
            shared_->changed.notify_all();
        });
    }

  private:
    template <typename F>
    void whenAnswered(const QDBusPendingCall& call, F&& then) {
        // The watcher is a child of the keeper, so it goes with it. deleteLater frees it once its
        // answer has been handled.
        auto* w = new QDBusPendingCallWatcher(call, this);
        QObject::connect(w, &QDBusPendingCallWatcher::finished, this,
                         [w, then = std::forward<F>(then)] {
                             w->deleteLater();
                             then(w->reply());
                         });
    }

    void listed(const QDBusMessage& reply) {
        // An error reply ends the refresh with the book unchanged. done still advances, so waiters
        // wake.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            finish();
            return;
        }
        QSet<QString> there;
        for (const QString& name : reply.arguments().value(0).toStringList()) {
            if (name.startsWith(kMprisPrefix)) {
                there.insert(name);
            }
        }
        {
            // A name is in the listing as it stood when the daemon answered: one that is not
            // there has gone, and one the book lacks is asked about.
            const std::lock_guard lock(shared_->mutex);
            const QStringList known = shared_->names.keys();
            for (const QString& name : known) {
                // A known name missing from the listing has gone. What is left in `there`
                // afterwards is the set of names the book lacks. Names that are already known are
                // not asked about again; signals keep their owners current.
                if (!there.remove(name)) {
                    shared_->set(name, QString());
                }
            }
        }
        for (const QString& name : std::as_const(there)) {
            toAsk_.append(name);
        }
        askMore();
    }

    void askMore() {
        // At most 256 queries are in flight, and each answer starts the next one.
        while (inFlight_ < kOwnerQueriesInFlight && !toAsk_.isEmpty()) {
            const QString name = toAsk_.takeLast();
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
            ask.setArguments({name});
            asked_.insert(name, false);
            ++inFlight_;
            whenAnswered(bus_.asyncCall(ask, kBookCallMs), [this, name](const QDBusMessage& r) {
                --inFlight_;
                // take() both reads and clears the mark. An error answer (the name left meanwhile)
                // changes nothing.
                const bool overtaken = asked_.take(name);
                if (!overtaken && r.type() == QDBusMessage::ReplyMessage) {
                    const std::lock_guard lock(shared_->mutex);
                    shared_->set(name, r.arguments().value(0).toString());
                }
                askMore();
            });
        }
        // An empty work list finishes at once.
        if (inFlight_ == 0 && toAsk_.isEmpty()) {
            finish();
        }
    }

    void finish() {
        running_ = false;
        {
            const std::lock_guard lock(shared_->mutex);
            // This marks done every request up to the number begun with this refresh.
            shared_->done = generation_;
        }
        shared_->changed.notify_all();
        beginRefresh();  // requests that came meanwhile
    }

    std::shared_ptr<NameBook::Shared> shared_;
    // Unconnected until attach, so beginRefresh and sync do nothing before then.
    QDBusConnection bus_{QString()};
    bool running_ = false;
    quint64 generation_ = 0;
    QStringList toAsk_;
    QHash<QString, bool> asked_;  // name -> a signal came for it since it was asked
    int inFlight_ = 0;
};

}  // namespace

NameBook::NameBook() : shared_(std::make_shared<Shared>()) {
    // The keeper is moved before the thread starts. Later work reaches it only through queued
    // calls.
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("seatrush-mpris-names"));
    auto* keeper = new Keeper(shared_);
    keeper->moveToThread(thread);
    thread->start();
    shared_->keeper = keeper;
    keeperThread_ = thread;
}

NameBook::NameBook(QDBusConnection bus) : NameBook() {
    start(std::move(bus));
}

void NameBook::start(QDBusConnection bus) {
    // An unusable connection still counts as a finished attempt, so bus() waiters stop waiting.
    if (!bus.isConnected()) {
        {
            const std::lock_guard lock(shared_->mutex);
            ++shared_->attempts;
        }
        shared_->changed.notify_all();
        return;
    }
    auto* keeper = static_cast<Keeper*>(shared_->keeper);
    // Queued, so that attach runs on the keeper's thread.
    QMetaObject::invokeMethod(
        keeper, [keeper, bus = std::move(bus)] { keeper->attach(bus); }, Qt::QueuedConnection);
}

std::unique_ptr<NameBook> NameBook::onSessionBus() {
    std::unique_ptr<NameBook> book(new NameBook);
    // Detached: a connection attempt cannot be cut short, and nothing may wait for one. It
    // holds only the shared state, never the book.
    std::thread([shared = book->shared_] {
        // Each attempt needs a connection name of its own, because QtDBus connection names are
        // shared across the process.
        static std::atomic<int> serial{0};
        auto pause = 250ms;
        for (;;) {
            const QByteArray address = sessionBusAddress();
            // With no address, QtDBus is left to find the session bus. A silent or absent probe
            // skips connecting and retries after the pause.
            const Probe found = address.isEmpty() ? Probe::unknown : probeAddress(address, 1000ms);
            std::optional<QDBusConnection> bus;
            QString name;
            if (found == Probe::answers || found == Probe::unknown) {
                {
                    const std::lock_guard lock(shared->mutex);
                    // Checked before connecting, because a connection attempt cannot be cut short.
                    if (shared->stopping) {
                        return;
                    }
                }
                name = QStringLiteral("seatrush-mpris-%1").arg(++serial);
                QDBusConnection c =
                    address.isEmpty()
                        ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                        : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
                if (c.isConnected()) {
                    bus = c;
                } else {
                    // Releases the name that the failed attempt took.
                    QDBusConnection::disconnectFromBus(name);
                }
            }
            std::unique_lock lock(shared->mutex);
            // ownConnection is set under the same lock that guards stopping, so the destructor
            // sees it or the connection is dropped here.
            if (bus && !shared->stopping) {
                shared->ownConnection = name;
                auto* keeper = static_cast<Keeper*>(shared->keeper);
                QMetaObject::invokeMethod(
                    keeper, [keeper, bus = *bus] { keeper->attach(bus); }, Qt::QueuedConnection);
                return;
            }
            // The book stopped during the connect, so the connection is closed instead of being
            // handed over.
            if (bus) {
                lock.unlock();
                bus.reset();
                QDBusConnection::disconnectFromBus(name);
                return;
            }
            // Pauses between attempts run 250, 500, 1000, 2000, 4000, then 5000 ms. stopping ends
            // the wait early.
            ++shared->attempts;
            shared->changed.notify_all();
            if (shared->changed.wait_for(lock, pause, [&] { return shared->stopping; })) {
                return;
            }
            pause = std::min<std::chrono::milliseconds>(pause * 2, 5000ms);
        }
    }).detach();
    return book;
}

NameBook::~NameBook() {
    QString own;
    {
        const std::lock_guard lock(shared_->mutex);
        // Once stopping is set, the detached thread hands over nothing more, so the `own` read
        // here is final.
        shared_->stopping = true;
        own = shared_->ownConnection;
    }
    shared_->changed.notify_all();
    // The keeper goes on its own thread, with its watchers and the calls still in flight.
    QObject* keeper = shared_->keeper;
    // The keeper is deleted on its own thread, together with its watchers and pending calls, and
    // that thread's loop then quits.
    QMetaObject::invokeMethod(
        keeper,
        [keeper] {
            delete keeper;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks until that deletion is done. Only then may the thread object go.
    keeperThread_->wait();
    delete keeperThread_;
    {
        // The detached thread may still hold the shared record, so the dangling keeper pointer and
        // the bus copy are cleared.
        const std::lock_guard lock(shared_->mutex);
        shared_->keeper = nullptr;
        shared_->bus.reset();
    }
    if (!own.isEmpty()) {
        // Closed last, after every user of the connection is gone.
        QDBusConnection::disconnectFromBus(own);
    }
}

// Returns when a bus exists, or after any attempt. For example, a first attempt that was silent
// gives an empty answer at once instead of waiting for the deadline.
std::optional<QDBusConnection> NameBook::bus(Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_until(lock, until,
                                [&] { return shared_->bus.has_value() || shared_->attempts > 0; });
    return shared_->bus;
}

QMap<QString, QString> NameBook::names(Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    // With no bus the empty map returns without waiting.
    if (!shared_->bus) {
        return {};
    }
    const quint64 mine = ++shared_->requested;
    auto* keeper = static_cast<Keeper*>(shared_->keeper);
    QMetaObject::invokeMethod(
        keeper, [keeper] { keeper->beginRefresh(); }, Qt::QueuedConnection);
    // On timeout the map is returned as it stands, which may be older than the request.
    shared_->changed.wait_until(lock, until, [&] { return shared_->done >= mine; });
    return shared_->names;
}

bool NameBook::ownsAName(const QString& owner, Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    // The round trip makes sure every owner change sent before it has been applied before the
    // owner is looked up.
    if (shared_->bus) {
        const quint64 mine = ++shared_->syncsAsked;
        auto* keeper = static_cast<Keeper*>(shared_->keeper);
        QMetaObject::invokeMethod(
            keeper, [keeper, mine] { keeper->sync(mine); }, Qt::QueuedConnection);
        shared_->changed.wait_until(lock, until, [&] { return shared_->syncsDone >= mine; });
    }
    return shared_->namesPerOwner.contains(owner);
}

}  // namespace seatrush::mpris
