#pragma once
// Real players on a private D-Bus session bus, for tests and benchmarks (static library
// seatrush_testsupport; link it and Qt6::Test if you use QtTest).
//
//   using namespace seatrush::testsupport;
//   PrivateBus bus;                         // its own dbus-daemon, in its own process group
//   QVERIFY2(bus.ok(), qPrintable(bus.error()));
//   bus.exportAddress();                    // before this process first uses
//                                           // QDBusConnection::sessionBus()
//   Audacious player(bus);                  // fresh config, a sine tone in its playlist
//   QVERIFY2(player.start(), qPrintable(player.error()));   // up and Stopped
//   player.play();  player.status();  player.positionUs();  player.setVolume(0.5);
//   player.freeze(); player.thaw();         // SIGSTOP / SIGCONT: a hung player
//   player.kill();                          // gone from the bus at once
//
//   MprisPeer other(bus, {.name = "aaa", .status = "Paused"});   // a second, scriptable player
//   QVERIFY2(other.start(), qPrintable(other.error()));
//   other.commandsFrom(QDBusConnection::sessionBus().baseService());  // "Pause", "Set Volume"..
//   bus.freezeDaemon(); bus.thawDaemon();   // the bus daemon itself hung
//   bus.restartDaemon();                    // killed, and a fresh one at the same address
//   SilentSocket silent;                    // accepts connections and never says a word
//   silent.address();                       // "unix:path=..." for DBUS_SESSION_BUS_ADDRESS
//
// Children run in their own process groups and die with the test process (PR_SET_PDEATHSIG);
// destructors send SIGCONT, SIGTERM, then SIGKILL to each group and remove the temporary files.
// Every wait is bounded. The players' output goes to log files in bus.dir() for post-mortems.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

namespace seatrush::testsupport {

// One child program in its own process group.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { terminate(); }

    // stdout and stderr go to logFile, or stay readable through process() when it is empty.
    bool start(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& logFile = {});
    bool running() const;
    qint64 pid() const;
    void signalGroup(int sig);
    // SIGCONT and SIGTERM to the group, SIGKILL after graceMs; returns once it has ended.
    void terminate(int graceMs = 2000);
    QProcess* process() { return proc_.get(); }

  private:
    std::unique_ptr<QProcess> proc_;
};

class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    bool ok() const { return !address_.isEmpty(); }
    QString error() const { return error_; }
    QString address() const { return address_; }
    // The address without the daemon's guid.
    QString placeAddress() const { return address_.section(QStringLiteral(",guid="), 0, 0); }
    // A scratch folder that lives as long as the bus.
    QString dir() const { return dir_.path(); }
    // The environment for children: this bus, a private runtime folder, no display.
    QProcessEnvironment environment() const;
    // Points this process's session bus (and its later children) at this bus, and sets
    // XDG_RUNTIME_DIR when it is unset.
    void exportAddress() const;
    // A connection of its own, to watch and steer players apart from the code under test.
    QDBusConnection connection() const;
    // Waits until name is on the bus (true) or timeoutMs has passed.
    bool waitForName(const QString& name, int timeoutMs) const;
    bool waitForNameGone(const QString& name, int timeoutMs) const;
    QString ownerOf(const QString& name) const;
    // SIGSTOP / SIGCONT to the bus daemon: it keeps its socket and answers nothing.
    void freezeDaemon() { daemon_.signalGroup(SIGSTOP); }
    void thawDaemon() { daemon_.signalGroup(SIGCONT); }
    // Kills the bus daemon (every connection to it breaks) and starts a fresh one at the same
    // place, as a session bus that restarts. True once the new one answers there. Its address
    // differs in the daemon's guid: a client that is to reach it again is given the place alone
    // (placeAddress()), as a desktop session gives its bus.
    bool restartDaemon();

  private:
    void startDaemon();
    QTemporaryDir dir_;
    ChildProcess daemon_;
    QString address_;
    QString error_;
    QString connectionName_;
};

// Reads and steers an MPRIS player through the bus's own connection (never the session bus of
// the code under test).
class MprisView {
  public:
    MprisView(const PrivateBus& bus, QString service) : bus_(bus), service_(std::move(service)) {}
    QString service() const { return service_; }
    QString status() const;     // "Playing", "Paused", "Stopped", or empty when unreachable
    qint64 positionUs() const;  // -1 when unreachable
    double volume() const;      // -1 when unreachable
    bool setVolume(double v) const;
    // Transport calls as the host would make them in the player, each waiting (bounded) until
    // the player reports the new status.
    bool play() const;
    bool pause() const;
    bool stop() const;
    bool seekByUs(qint64 offsetUs) const;
    bool waitForStatus(const QString& status, int timeoutMs = 3000) const;

  protected:
    bool call(const QString& member, const QVariantList& args = {}) const;
    QVariant property(const QString& name) const;
    const PrivateBus& bus_;
    QString service_;
};

class Audacious : public MprisView {
  public:
    static constexpr const char* kService = "org.mpris.MediaPlayer2.audacious";
    explicit Audacious(const PrivateBus& bus, int toneSeconds = 60);
    ~Audacious();
    // Starts it with a fresh configuration and the tone in its playlist; true once it is on the
    // bus, Stopped, with the paced output on. Can be called again after kill().
    bool start(int timeoutMs = 20000);
    QString error() const { return error_; }
    bool running() const { return proc_.running(); }
    qint64 pid() const { return proc_.pid(); }
    void freeze() { proc_.signalGroup(SIGSTOP); }
    void thaw() { proc_.signalGroup(SIGCONT); }
    // Ends it at once and waits until its name has left the bus.
    void kill();

  private:
    bool audtool(const QStringList& args, QString* output = nullptr);
    QString tone_;
    int toneSeconds_;
    std::unique_ptr<QTemporaryDir> config_;
    ChildProcess proc_;
    QString error_;
};

// A small MPRIS player of our own in a child process (seatrush_mpris_peer): it keeps a
// PlaybackStatus and a Volume as a player does and records every command it receives with the
// sender's unique name. Optionally it acts only lagMs after replying, as some players do, and
// also owns org.mpris.MediaPlayer2.<name>.instance<pid>, as VLC does.
class MprisPeer : public MprisView {
  public:
    struct Options {
        QString name = QStringLiteral("peer");  // org.mpris.MediaPlayer2.<name>
        QString status = QStringLiteral("Stopped");
        int lagMs = 0;
        bool instanceName = false;
        double volume = 0.5;
        // The faults a player can have (see mpris_peer.cpp).
        int replyMs = 0;                                // every answer this late
        QString volumeType = QStringLiteral("double");  // or "int" (int32), "nan"
        int extraNames = 0;                             // <name>.n00000 and on, one connection
        bool noObject = false;                          // names, but no player object
        bool statusUnreadable = false;                  // PlaybackStatus gives an error
        bool noSeek = false;                            // CanSeek is false
        bool allowReplacement = false;                  // another process may take the name
        bool replace = false;                           // takes the name from its owner
        qint64 positionUs = 0;                          // where its track stands at first
    };
    MprisPeer(const PrivateBus& bus, Options options);
    ~MprisPeer();
    bool start(int timeoutMs = 10000);
    QString error() const { return error_; }
    // What the host does in the player itself: no command is recorded.
    bool setStatus(const QString& status) const;
    // Every recorded command as "Member sender" (Properties.Set as "Set <property> sender"),
    // asked of this process, also once another has taken its name.
    QStringList calls() const;
    // The commands one connection sent, without the sender: e.g. {"Stop", "Play"}.
    QStringList commandsFrom(const QString& sender) const;
    void freeze() { proc_.signalGroup(SIGSTOP); }
    void thaw() { proc_.signalGroup(SIGCONT); }
    void kill();

  private:
    Options options_;
    QString owner_;  // its unique name
    ChildProcess proc_;
    QString error_;
};

// A Unix socket that accepts every connection and never says a word nor closes one: what a
// client sees of a bus daemon that hangs before it answers, or of a stray listener.
class SilentSocket {
  public:
    SilentSocket();
    ~SilentSocket();
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    bool ok() const { return fd_ >= 0; }
    QString address() const { return QStringLiteral("unix:path=") + path_; }
    int accepted() const;

  private:
    struct State;
    QTemporaryDir dir_;
    QString path_;
    int fd_ = -1;
    std::shared_ptr<State> state_;
};

}  // namespace seatrush::testsupport
