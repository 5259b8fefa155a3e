// The keeper below runs on the watcher's own thread, "seatrush-mpris-names"; the
// NameWatcher's questions come from the window's thread, the bus from the connector's.

#include "name_watcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "debug_log.h"

namespace seatrush::player::mpris {

namespace {

const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

// The book's own calls run on its thread and hold up no word, so they may wait long.
constexpr int kBookCallMs = 5000;
// Owner queries in flight at once while a large listing is worked through.
constexpr int kOwnerQueriesInFlight = 256;

}  // namespace

struct NameWatcher::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int attempts = 0;  // finished attempts to reach the bus, good or bad
    std::optional<QDBusConnection> bus;
    QMap<QString, QString> names;  // MPRIS name -> owner's unique name
    QHash<QString, int> namesPerOwner;
    // Refreshes asked for, begun (covering every request up to that number) and done.
    quint64 requested = 0;
    quint64 begun = 0;
    quint64 done = 0;
    // Round trips asked for and answered: each answer comes after every signal sent before it.
    quint64 syncsAsked = 0;
    quint64 syncsDone = 0;
    QObject* keeper = nullptr;  // lives on the watcher's thread, as long as the watcher
    bool busHandedIn = false;   // a connected bus was given to the keeper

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
            if (owner.isEmpty()) {
                debuglog::line("player left: " + name.toStdString());
            }
        }
        if (!owner.isEmpty()) {
            names.insert(name, owner);
            ++namesPerOwner[owner];
            debuglog::line("player appeared: " + name.toStdString() + " (" + owner.toStdString() +
                           ")");
        }
    }
};

namespace {

// Keeps the book of names on the watcher's thread: follows NameOwnerChanged for the MPRIS namespace
// and, when asked, checks the whole listing (which also covers a connection whose signals are held
// back, as QtDBus does with the session bus made on the main thread before its event loop runs).
class Keeper final : public QObject {
  public:
    explicit Keeper(std::shared_ptr<NameWatcher::Shared> shared) : shared_(std::move(shared)) {}

    void attach(QDBusConnection bus) {
        // A bus taken up anew (the old one went): what was known of the old one goes with it,
        // and so do its calls still in flight, which are children of its own object.
        delete session_;
        session_ = new QObject(this);
        running_ = false;
        toAsk_.clear();
        asked_.clear();
        inFlight_ = 0;
        bus_ = std::move(bus);
        // A trailing '*' watches the whole namespace (an arg0namespace match).
        auto* watcher = new QDBusServiceWatcher(kMprisPrefix.chopped(1) + QLatin1Char('*'), bus_,
                                                QDBusServiceWatcher::WatchForOwnerChange, session_);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                         [this](const QString& name, const QString&, const QString& owner) {
                             if (!name.startsWith(kMprisPrefix)) {
                                 return;
                             }
                             if (asked_.contains(name)) {
                                 asked_[name] = true;  // its answer in flight is older
                             }
                             const std::lock_guard lock(shared_->mutex);
                             shared_->set(name, owner);
                         });
        {
            const std::lock_guard lock(shared_->mutex);
            for (const QString& name : shared_->names.keys()) {
                shared_->set(name, QString());
            }
            shared_->bus = bus_;
            ++shared_->attempts;
            ++shared_->requested;
        }
        shared_->changed.notify_all();
        beginRefresh();
    }

    void beginRefresh() {
        if (running_ || !bus_.isConnected()) {
            return;
        }
        {
            const std::lock_guard lock(shared_->mutex);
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
        auto* w = new QDBusPendingCallWatcher(call, session_);
        QObject::connect(w, &QDBusPendingCallWatcher::finished, this,
                         [w, then = std::forward<F>(then)] {
                             w->deleteLater();
                             then(w->reply());
                         });
    }

    void listed(const QDBusMessage& reply) {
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
                const bool overtaken = asked_.take(name);
                if (!overtaken && r.type() == QDBusMessage::ReplyMessage) {
                    const std::lock_guard lock(shared_->mutex);
                    shared_->set(name, r.arguments().value(0).toString());
                }
                askMore();
            });
        }
        if (inFlight_ == 0 && toAsk_.isEmpty()) {
            finish();
        }
    }

    void finish() {
        running_ = false;
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->done = generation_;
        }
        shared_->changed.notify_all();
        beginRefresh();  // requests that came meanwhile
    }

    std::shared_ptr<NameWatcher::Shared> shared_;
    QObject* session_ = nullptr;  // parent of what belongs to the bus taken up last
    QDBusConnection bus_{QString()};
    bool running_ = false;
    quint64 generation_ = 0;
    QStringList toAsk_;
    QHash<QString, bool> asked_;  // name -> a signal came for it since it was asked
    int inFlight_ = 0;
};

}  // namespace

NameWatcher::NameWatcher() : shared_(std::make_shared<Shared>()) {
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("seatrush-mpris-names"));
    auto* keeper = new Keeper(shared_);
    keeper->moveToThread(thread);
    thread->start();
    shared_->keeper = keeper;
    thread_ = thread;
}

NameWatcher::~NameWatcher() {
    // The keeper goes on its own thread, with its watchers and the calls still in flight.
    QObject* keeper = shared_->keeper;
    QMetaObject::invokeMethod(
        keeper,
        [keeper] {
            delete keeper;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    thread_->wait();
    delete thread_;
    const std::lock_guard lock(shared_->mutex);
    shared_->keeper = nullptr;
    shared_->bus.reset();
}

void NameWatcher::attempted(std::optional<QDBusConnection> bus) {
    if (!bus || !bus->isConnected()) {
        {
            const std::lock_guard lock(shared_->mutex);
            ++shared_->attempts;
        }
        shared_->changed.notify_all();
        return;
    }
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->busHandedIn && (!shared_->bus || shared_->bus->isConnected())) {
            return;  // one is on its way, or the one there still works
        }
        shared_->busHandedIn = true;
    }
    auto* keeper = static_cast<Keeper*>(shared_->keeper);
    QMetaObject::invokeMethod(
        keeper, [keeper, bus = *std::move(bus)] { keeper->attach(bus); }, Qt::QueuedConnection);
}

std::optional<QDBusConnection> NameWatcher::bus(Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_until(lock, until,
                                [&] { return shared_->bus.has_value() || shared_->attempts > 0; });
    return shared_->bus;
}

QMap<QString, QString> NameWatcher::names(Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->bus) {
        return {};
    }
    const quint64 mine = ++shared_->requested;
    auto* keeper = static_cast<Keeper*>(shared_->keeper);
    QMetaObject::invokeMethod(
        keeper, [keeper] { keeper->beginRefresh(); }, Qt::QueuedConnection);
    shared_->changed.wait_until(lock, until, [&] { return shared_->done >= mine; });
    return shared_->names;
}

std::string NameWatcher::nameOf(const QString& owner) {
    const std::lock_guard lock(shared_->mutex);
    for (auto it = shared_->names.cbegin(); it != shared_->names.cend(); ++it) {
        if (it.value() == owner) {
            return it.key().toStdString();
        }
    }
    return owner.toStdString();
}

bool NameWatcher::ownsAName(const QString& owner, Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    if (shared_->bus) {
        const quint64 mine = ++shared_->syncsAsked;
        auto* keeper = static_cast<Keeper*>(shared_->keeper);
        QMetaObject::invokeMethod(
            keeper, [keeper, mine] { keeper->sync(mine); }, Qt::QueuedConnection);
        shared_->changed.wait_until(lock, until, [&] { return shared_->syncsDone >= mine; });
    }
    return shared_->namesPerOwner.contains(owner);
}

}  // namespace seatrush::player::mpris
