/*
 * Starts and steers the children that tests run against: a private dbus-daemon, an Audacious
 * player, a scriptable MPRIS peer program, and a Unix socket that never answers. ChildProcess
 * wraps QProcess so that each child leads its own process group, and its signals and teardown go
 * to that whole group. PrivateBus starts the daemon, reads the bus address from the daemon's
 * stdout, keeps a named connection to that bus and builds child environments that point at it.
 * MprisView, Audacious and MprisPeer make blocking calls through that connection, and their waits
 * poll against deadlines. SilentSocket runs a thread that accepts connections and holds them open
 * until it is destroyed.
 */
#include "player_fixture.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#ifndef SEATRUSH_MPRIS_PEER
#error "SEATRUSH_MPRIS_PEER must name the peer program"
#endif

namespace seatrush::testsupport {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPeerControl = QStringLiteral("org.seatrush.TestPeer");
const QString kPeerControlPath = QStringLiteral("/org/seatrush/TestPeer");
// Every blocking bus call here waits at most this long for a reply, so each poll inside a wait
// loop can itself take up to 2 s.
constexpr int kCallMs = 2000;

// Each PrivateBus needs a distinct name, because QDBusConnection keeps one connection per name.
// The atomic pre-increment makes the first name end in 1, and names stay unique across threads.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("seatrush-testsupport-%1").arg(++counter);
}

// A method call to the bus daemon's own interface, such as GetNameOwner.
QDBusMessage busDaemon(const QString& member, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), member);
    m.setArguments(args);
    return m;
}

}  // namespace

// ---- ChildProcess

bool ChildProcess::start(const QString& program, const QStringList& args,
                         const QProcessEnvironment& env, const QString& logFile) {
    // A second start ends the previous child first, so no QProcess is leaked or left running.
    terminate();
    proc_ = std::make_unique<QProcess>();
    proc_->setProcessEnvironment(env);
    if (!logFile.isEmpty()) {
        // Output goes to the file only when one is given; otherwise stdout stays readable through
        // process(), which startDaemon needs to read the address.
        proc_->setProcessChannelMode(QProcess::MergedChannels);
        proc_->setStandardOutputFile(logFile);
    }
    // Runs in the child between fork and exec. setpgid(0,0) makes the child's pid its group id,
    // and signalGroup relies on that.
    proc_->setChildProcessModifier([] {
        // Own group, so teardown reaches whatever it starts; and gone with the test process
        // even when that is killed.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    proc_->start(program, args);
    // True once the program has been exec'd within 5 s, not once it is ready; callers wait for
    // readiness themselves.
    return proc_->waitForStarted(5000);
}

bool ChildProcess::running() const {
    return proc_ && proc_->state() != QProcess::NotRunning;
}

qint64 ChildProcess::pid() const {
    // Gives 0 when there is no live child, never a stale pid.
    return running() ? proc_->processId() : 0;
}

// A negative pid passed to kill addresses the whole process group, so grandchildren receive the
// signal too.
void ChildProcess::signalGroup(int sig) {
    if (running()) {
        ::kill(-static_cast<pid_t>(proc_->processId()), sig);
    }
}

void ChildProcess::terminate(int graceMs) {
    if (!proc_) {
        return;
    }
    if (running()) {
        const auto group = -static_cast<pid_t>(proc_->processId());
        ::kill(group, SIGCONT);  // a stopped process would keep SIGTERM pending
        ::kill(group, SIGTERM);
        // The group gets graceMs to exit after SIGTERM; otherwise it is killed and reaped within 5
        // s more.
        if (!proc_->waitForFinished(graceMs)) {
            ::kill(group, SIGKILL);
            proc_->waitForFinished(5000);
        } else {
            ::kill(group, SIGKILL);  // anything it left behind in its group
        }
    }
    // Dropping the QProcess makes running() false and lets start() create a fresh one.
    proc_.reset();
}

// ---- PrivateBus

PrivateBus::PrivateBus() : connectionName_(nextConnectionName()) {
    // On failure address_ stays empty, so ok() reports false and error_ explains why.
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // The runtime folder is owner-only (0700), as XDG_RUNTIME_DIR is expected to be.
    QDir(dir_.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(dir_.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    startDaemon();
}

void PrivateBus::startDaemon() {
    // The socket lives in the scratch folder, so restartDaemon can bind the same path again.
    const QString socket = QStringLiteral("unix:path=") + dir_.path() + QStringLiteral("/bus");
    // No log file is passed, so the daemon's stdout stays readable for the address. address_ is
    // still empty here, so environment() adds no bus address of its own.
    if (!daemon_.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
             QStringLiteral("--print-address=1"), QStringLiteral("--address=") + socket},
            environment())) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    // The address is printed once the bus listens.
    QProcess* p = daemon_.process();
    QByteArray line;
    QDeadlineTimer deadline(10000);
    // Keeps reading until a full line arrives, 10 s pass, or the daemon exits. Each read waits
    // only for the time left on the deadline.
    while (!line.contains('\n') && !deadline.hasExpired() && daemon_.running()) {
        if (p->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            line += p->readAllStandardOutput();
        }
    }
    if (!line.contains('\n')) {
        error_ = QStringLiteral("dbus-daemon gave no address: ") +
                 QString::fromLocal8Bit(p->readAllStandardError());
        daemon_.terminate();
        return;
    }
    // Only the first line is used. For example, "unix:path=<dir>/bus,guid=<hex>\n" becomes the
    // address without its newline.
    address_ = QString::fromLocal8Bit(line.left(line.indexOf('\n'))).trimmed();
    // Opens the named connection. If that fails, the address is cleared so that ok() is false.
    if (!connection().isConnected()) {
        error_ = QStringLiteral("cannot connect to ") + address_;
        address_.clear();
        daemon_.terminate();
    }
}

bool PrivateBus::restartDaemon() {
    // SIGKILL first, so the daemon ends as in a crash; terminate() then only reaps it.
    daemon_.signalGroup(SIGKILL);
    daemon_.terminate();
    // Drops the broken connection. Otherwise connectToBus under the same name would hand it back
    // instead of opening a new one.
    QDBusConnection::disconnectFromBus(connectionName_);
    // The old socket file would block the new daemon from binding the same path.
    QFile::remove(dir_.path() + QStringLiteral("/bus"));
    const QString before = address_;
    address_.clear();
    // Cleared so that error_ afterwards speaks only of this restart.
    error_.clear();
    startDaemon();
    // The same place; the daemon's guid is its own.
    const auto place = [](const QString& a) { return a.section(QStringLiteral(",guid="), 0, 0); };
    // Compares only the part before ",guid=", since each daemon makes its own guid.
    if (ok() && place(address_) != place(before)) {
        error_ = QStringLiteral("the bus came back at %1, not %2").arg(address_, before);
    }
    // False when the daemon failed to start or came back at a different path.
    return ok() && error_.isEmpty();
}

PrivateBus::~PrivateBus() {
    // The connection is dropped before the daemon it talks to is killed.
    QDBusConnection::disconnectFromBus(connectionName_);
    daemon_.terminate();
}

QProcessEnvironment PrivateBus::environment() const {
    // Starts from this process's environment, so anything not overridden here is inherited by the
    // child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!address_.isEmpty()) {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path() + QStringLiteral("/runtime"));
    // Children see no display, even when the test runs inside a desktop session.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

void PrivateBus::exportAddress() const {
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLocal8Bit());
    // An existing XDG_RUNTIME_DIR is left as it is; only an unset or empty one is replaced.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", (dir_.path() + QStringLiteral("/runtime")).toLocal8Bit());
    }
}

QDBusConnection PrivateBus::connection() const {
    // With a name already connected, connectToBus returns that same connection, so each call here
    // reuses one connection rather than opening another.
    return QDBusConnection::connectToBus(address_, connectionName_);
}

QString PrivateBus::ownerOf(const QString& name) const {
    const QDBusMessage r =
        connection().call(busDaemon(QStringLiteral("GetNameOwner"), {name}), QDBus::Block, kCallMs);
    // An empty string covers both an error reply (the name has no owner) and a timeout.
    return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toString() : QString();
}

bool PrivateBus::waitForName(const QString& name, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 20 ms. A slow ownerOf can push the total past timeoutMs by up to kCallMs.
    while (ownerOf(name).isEmpty()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

bool PrivateBus::waitForNameGone(const QString& name, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    // Same loop as waitForName with the test inverted: it returns once the owner lookup comes back
    // empty.
    while (!ownerOf(name).isEmpty()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// ---- MprisView

bool MprisView::call(const QString& member, const QVariantList& args) const {
    QDBusMessage m = QDBusMessage::createMethodCall(service_, kPath, kPlayer, member);
    m.setArguments(args);
    // Only the kind of reply is checked; any values the method returns are ignored.
    return bus_.connection().call(m, QDBus::Block, kCallMs).type() == QDBusMessage::ReplyMessage;
}

QVariant MprisView::property(const QString& name) const {
    QDBusMessage m = QDBusMessage::createMethodCall(service_, kPath, kProps, QStringLiteral("Get"));
    m.setArguments({kPlayer, name});
    const QDBusMessage r = bus_.connection().call(m, QDBus::Block, kCallMs);
    if (r.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    // Properties.Get returns the value wrapped in a D-Bus variant, which is unwrapped here. On
    // failure an invalid QVariant is returned, which status() turns into an empty string.
    return qvariant_cast<QDBusVariant>(r.arguments().value(0)).variant();
}

QString MprisView::status() const {
    return property(QStringLiteral("PlaybackStatus")).toString();
}

qint64 MprisView::positionUs() const {
    const QVariant v = property(QStringLiteral("Position"));
    // -1 keeps "no answer" apart from a real position of 0.
    return v.isValid() ? v.toLongLong() : -1;
}

double MprisView::volume() const {
    const QVariant v = property(QStringLiteral("Volume"));
    return v.isValid() ? v.toDouble() : -1.0;
}

bool MprisView::setVolume(double v) const {
    QDBusMessage m = QDBusMessage::createMethodCall(service_, kPath, kProps, QStringLiteral("Set"));
    // Properties.Set takes its value as a variant, so the double is wrapped in QDBusVariant.
    m.setArguments({kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(v))});
    if (bus_.connection().call(m, QDBus::Block, kCallMs).type() != QDBusMessage::ReplyMessage) {
        return false;
    }
    QDeadlineTimer deadline(3000);
    // The player may apply the value later than its reply, so the volume is read back until it is
    // within 0.001. For example, 0.5004 counts as 0.5.
    while (qAbs(volume() - v) > 0.001) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

bool MprisView::waitForStatus(const QString& wanted, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    while (status() != wanted) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

bool MprisView::play() const {
    // && stops at a failed call, so no status wait happens when the player refused or did not
    // reply.
    return call(QStringLiteral("Play")) && waitForStatus(QStringLiteral("Playing"));
}

bool MprisView::pause() const {
    return call(QStringLiteral("Pause")) && waitForStatus(QStringLiteral("Paused"));
}

bool MprisView::stop() const {
    return call(QStringLiteral("Stop")) && waitForStatus(QStringLiteral("Stopped"));
}

bool MprisView::seekByUs(qint64 offsetUs) const {
    // The offset goes out as int64. No wait follows, since a seek does not change PlaybackStatus.
    return call(QStringLiteral("Seek"), {QVariant::fromValue(offsetUs)});
}

// ---- Audacious

Audacious::Audacious(const PrivateBus& bus, int toneSeconds)
    : MprisView(bus, QString::fromLatin1(kService)), toneSeconds_(toneSeconds) {}

Audacious::~Audacious() {
    // The child is ended here; the temporary folders remove the configuration and log with
    // themselves.
    proc_.terminate();
}

bool Audacious::audtool(const QStringList& args, QString* output) {
    QProcess p;
    // audtool reaches the private bus through the same environment the player gets.
    p.setProcessEnvironment(bus_.environment());
    p.start(QStringLiteral("audtool"), args);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        error_ = QStringLiteral("audtool %1 did not finish").arg(args.join(QLatin1Char(' ')));
        return false;
    }
    if (p.exitCode() != 0) {
        error_ =
            QStringLiteral("audtool %1: %2")
                .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    // output is written only on success and is left untouched on failure.
    if (output) {
        *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    return true;
}

bool Audacious::start(int timeoutMs) {
    error_.clear();
    if (!bus_.ok()) {
        error_ = QStringLiteral("no bus");
        return false;
    }
    // The tone is made once per object and reused by later starts. With toneSeconds_ = 60 it is a
    // 60 s, 44.1 kHz stereo 440 Hz sine.
    if (tone_.isEmpty()) {
        const QString tone = bus_.dir() + QStringLiteral("/tone.wav");
        const int rc =
            QProcess::execute(QStringLiteral("sox"),
                              {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-r"),
                               QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                               tone, QStringLiteral("synth"), QString::number(toneSeconds_),
                               QStringLiteral("sine"), QStringLiteral("440")});
        if (rc != 0 || !QFile::exists(tone)) {
            error_ = QStringLiteral("sox could not make the tone");
            return false;
        }
        tone_ = tone;
    }
    // A fresh configuration each time, or it would resume the last playlist and state.
    config_ = std::make_unique<QTemporaryDir>(bus_.dir() + QStringLiteral("/audacious-XXXXXX"));
    QDir(config_->path()).mkpath(QStringLiteral("config/audacious"));
    QFile cfg(config_->path() + QStringLiteral("/config/audacious/config"));
    if (!cfg.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the configuration");
        return false;
    }
    // Written before launch so Audacious reads it at startup.
    cfg.write("[audacious]\nsoftware_volume_control=TRUE\n");
    cfg.close();

    QProcessEnvironment env = bus_.environment();
    // All XDG data, config and cache point into the fresh folder, so no state from the user's real
    // player leaks in.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_->path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), config_->path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), config_->path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // -H runs it without a window; its output goes to audacious.log in the configuration folder.
    if (!proc_.start(QStringLiteral("audacious"), {QStringLiteral("-H")}, env,
                     config_->path() + QStringLiteral("/audacious.log"))) {
        error_ = QStringLiteral("audacious did not start");
        return false;
    }
    // The wait is on the MPRIS name, which appears only once the player has set up its bus
    // interface.
    if (!bus_.waitForName(service_, timeoutMs)) {
        error_ = QStringLiteral("audacious did not come on the bus");
        proc_.terminate();
        return false;
    }
    // sdlout is the only output paced in real time without a sound card.
    if (!audtool(
            {QStringLiteral("plugin-enable"), QStringLiteral("sdlout"), QStringLiteral("on")}) ||
        !audtool({QStringLiteral("playlist-addurl"), QUrl::fromLocalFile(tone_).toString()})) {
        // audtool() has already set error_.
        proc_.terminate();
        return false;
    }
    // The entry is added a moment after audtool returns; a Play before that does nothing.
    QDeadlineTimer deadline(5000);
    QString length;
    // Polls every 20 ms until the playlist holds exactly one entry.
    while (audtool({QStringLiteral("playlist-length")}, &length) && length != QLatin1String("1")) {
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("the tone is not in the playlist: ") + length;
            proc_.terminate();
            return false;
        }
        QThread::msleep(20);
    }
    // Uses waitForStatus's default wait of 3 s.
    if (!waitForStatus(QStringLiteral("Stopped"))) {
        error_ = QStringLiteral("audacious is not Stopped after start: ") + status();
        proc_.terminate();
        return false;
    }
    return true;
}

void Audacious::kill() {
    // The group gets SIGKILL first, as in a crash; terminate() then reaps it. The wait for the
    // name ends after 5 s whatever its result.
    proc_.signalGroup(SIGKILL);
    proc_.terminate();
    bus_.waitForNameGone(service_, 5000);
}

// ---- MprisPeer

MprisPeer::MprisPeer(const PrivateBus& bus, Options options)
    : MprisView(bus, QStringLiteral("org.mpris.MediaPlayer2.") + options.name),
      options_(std::move(options)) {}

MprisPeer::~MprisPeer() {
    proc_.terminate();
}

bool MprisPeer::start(int timeoutMs) {
    error_.clear();
    // Every valued option is passed on each start, defaults included.
    QStringList args{QStringLiteral("--name"),        options_.name,
                     QStringLiteral("--status"),      options_.status,
                     QStringLiteral("--lag-ms"),      QString::number(options_.lagMs),
                     QStringLiteral("--reply-ms"),    QString::number(options_.replyMs),
                     QStringLiteral("--volume"),      QString::number(options_.volume),
                     QStringLiteral("--volume-type"), options_.volumeType,
                     QStringLiteral("--names"),       QString::number(options_.extraNames),
                     QStringLiteral("--position-us"), QString::number(options_.positionUs)};
    // Flags are appended only when their option is true.
    const std::pair<bool, const char*> switches[] = {
        {options_.instanceName, "--instance"},
        {options_.noObject, "--no-object"},
        {options_.statusUnreadable, "--status-unreadable"},
        {options_.noSeek, "--no-seek"},
        {options_.allowReplacement, "--allow-replacement"},
        {options_.replace, "--replace"},
    };
    for (const auto& [on, flag] : switches) {
        if (on) {
            args << QLatin1String(flag);
        }
    }
    // A takeover is done once the name has a new owner, not when it has one.
    const QString before = options_.replace ? bus_.ownerOf(service_) : QString();
    const QString log =
        bus_.dir() + QStringLiteral("/peer-") + options_.name + QStringLiteral(".log");
    if (!proc_.start(QStringLiteral(SEATRUSH_MPRIS_PEER), args, bus_.environment(), log)) {
        error_ = QStringLiteral("the peer did not start");
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    // owner_ ends as the unique name of the new owner, and the control calls below address it.
    for (owner_ = bus_.ownerOf(service_); owner_.isEmpty() || owner_ == before;
         owner_ = bus_.ownerOf(service_)) {
        // Also gives up at once if the child has already exited.
        if (deadline.hasExpired() || !proc_.running()) {
            error_ = QStringLiteral("the peer did not come on the bus");
            proc_.terminate();
            return false;
        }
        QThread::msleep(20);
    }
    // With name "aaa" and pid 1234, this waits for org.mpris.MediaPlayer2.aaa.instance1234.
    if (options_.instanceName &&
        !bus_.waitForName(service_ + QStringLiteral(".instance") + QString::number(proc_.pid()),
                          timeoutMs)) {
        error_ = QStringLiteral("the peer's second name did not come on the bus");
        proc_.terminate();
        return false;
    }
    return true;
}

bool MprisPeer::setStatus(const QString& s) const {
    // Addressed to owner_, the unique name, so it reaches this process even after another has
    // taken the well-known name.
    QDBusMessage m = QDBusMessage::createMethodCall(owner_, kPeerControlPath, kPeerControl,
                                                    QStringLiteral("SetStatus"));
    m.setArguments({s});
    // True only when the call succeeds and PlaybackStatus, read back through service_, equals s.
    return bus_.connection().call(m, QDBus::Block, kCallMs).type() == QDBusMessage::ReplyMessage &&
           status() == s;
}

QStringList MprisPeer::calls() const {
    const QDBusMessage r =
        bus_.connection().call(QDBusMessage::createMethodCall(
                                   owner_, kPeerControlPath, kPeerControl, QStringLiteral("Calls")),
                               QDBus::Block, kCallMs);
    // On failure the list holds one placeholder entry and is never empty, so it cannot match an
    // expected empty list.
    return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toStringList()
                                                  : QStringList{QStringLiteral("<no answer>")};
}

QStringList MprisPeer::commandsFrom(const QString& sender) const {
    QStringList out;
    // The leading space stops a sender ":1.7" from matching a command sent by ":1.17". For
    // example, "Set Volume :1.7" yields "Set Volume".
    const QString suffix = QLatin1Char(' ') + sender;
    for (const QString& c : calls()) {
        if (c.endsWith(suffix)) {
            out.append(c.chopped(suffix.size()));
        }
    }
    return out;
}

void MprisPeer::kill() {
    proc_.signalGroup(SIGKILL);
    proc_.terminate();
    bus_.waitForNameGone(service_, 5000);
}

// ---- SilentSocket

struct SilentSocket::State {
    // Set by the destructor. The thread checks it at least every 50 ms.
    std::atomic<bool> stop{false};
    // Atomic because accepted() reads it from another thread.
    std::atomic<int> accepted{0};
    std::vector<int> kept;  // every accepted connection stays open, unanswered
    std::thread thread;
};

// The thread gets a raw pointer to State; the destructor joins it before state_ can go away.
SilentSocket::SilentSocket() : state_(std::make_shared<State>()) {
    // Every early return leaves fd_ at -1, so ok() reports false and the destructor does nothing.
    if (!dir_.isValid()) {
        return;
    }
    path_ = dir_.path() + QStringLiteral("/silent");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = path_.toLocal8Bit();
    // sun_path must also hold the terminating NUL, hence >=. The zeroed addr supplies that NUL.
    if (std::size_t(p.size()) >= sizeof addr.sun_path) {
        return;
    }
    std::memcpy(addr.sun_path, p.constData(), std::size_t(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 64) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    fd_ = fd;
    // fd is captured by value, and only this thread touches kept until the join.
    state_->thread = std::thread([fd, state = state_.get()] {
        while (!state->stop) {
            pollfd pfd{fd, POLLIN, 0};
            // The 50 ms timeout bounds how long the destructor waits for the thread to notice
            // stop.
            if (::poll(&pfd, 1, 50) > 0) {
                const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    state->kept.push_back(c);
                    ++state->accepted;
                }
            }
        }
    });
}

SilentSocket::~SilentSocket() {
    if (fd_ < 0) {
        return;
    }
    // The thread is stopped and joined before any descriptor is closed, so it never uses a closed
    // fd. kept is read only after the join.
    state_->stop = true;
    state_->thread.join();
    for (const int c : state_->kept) {
        ::close(c);
    }
    ::close(fd_);
}

int SilentSocket::accepted() const {
    // An atomic load; the count can still change right after it is read.
    return state_->accepted;
}

}  // namespace seatrush::testsupport
