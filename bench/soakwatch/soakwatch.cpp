// soakwatch: watches a running game and its player for a given time, then judges the run.
//   soakwatch GAME_PID SECONDS MONITOR_LOG [RSS_GROWTH_KIB [FD_GROWTH]]
// On the session bus of its environment it reads Audacious's PlaybackStatus every 100 ms; each
// minute it samples the game's resident memory, open descriptors and threads and prints them. At
// the end it reads MONITOR_LOG (dbus-monitor's record of every MPRIS Player call on that bus) and
// checks that the player followed every command within a second (Pause -> Paused, Play ->
// Playing, Stop -> Stopped), that it changed only when told, that the music and the pauses
// kept the game's lengths (a lost command makes one of them too long), and that memory,
// descriptors and threads grew by no more than the bounds (defaults 2048 KiB and 2; one
// thread) from the first minute to the end. Exit code 0 when all held.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Change {
    qint64 at;  // ms since the epoch, as dbus-monitor stamps its lines
    QString status;
};
struct Command {
    qint64 at;
    QString member;
};
struct Sample {
    int minute;
    long rssKiB;
    int fds;
    int threads;
};

QString playbackStatus() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.audacious"),
        QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments(
        {QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlaybackStatus")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return QStringLiteral("unreachable");
    }
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toString();
}

// A number of the process's status file ("VmRSS:", "Threads:"); -1 once the process is gone.
long statusField(qint64 pid, const QByteArray& field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

long rssKiB(qint64 pid) {
    return statusField(pid, "VmRSS:");
}

int threads(qint64 pid) {
    return int(statusField(pid, "Threads:"));
}

int openFds(qint64 pid) {
    const QDir fd(QStringLiteral("/proc/%1/fd").arg(pid));
    return fd.exists()
               ? int(fd.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size())
               : -1;
}

std::vector<Command> readCommands(const QString& path) {
    static const QRegularExpression call(QStringLiteral(
        R"(^method call time=(\d+)\.(\d{6}) .*interface=org\.mpris\.MediaPlayer2\.Player; member=(\w+))"));
    std::vector<Command> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return out;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto m = call.match(QString::fromUtf8(line));
        if (m.hasMatch()) {
            out.push_back({m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong() / 1000,
                           m.captured(3)});
        }
    }
    return out;
}

// The status the player reported at time t (the last change at or before it).
QString statusAt(const std::vector<Change>& changes, qint64 t) {
    QString s;
    for (const Change& c : changes) {
        if (c.at > t) {
            break;
        }
        s = c.status;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(
            stderr, "usage: soakwatch GAME_PID SECONDS MONITOR_LOG [RSS_GROWTH_KIB [FD_GROWTH]]\n");
        return 2;
    }
    const qint64 pid = QByteArray(argv[1]).toLongLong();
    const qint64 seconds = QByteArray(argv[2]).toLongLong();
    const QString monitorLog = QString::fromLocal8Bit(argv[3]);
    const long rssBound = argc > 4 ? QByteArray(argv[4]).toLong() : 2048;
    const int fdBound = argc > 5 ? QByteArray(argv[5]).toInt() : 2;

    std::vector<Change> changes;
    std::vector<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    const qint64 began = QDateTime::currentMSecsSinceEpoch();
    int minute = 0;
    bool gameGone = false;
    while (clock.elapsed() < seconds * 1000) {
        const QString s = playbackStatus();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (changes.empty() || changes.back().status != s) {
            changes.push_back({now, s});
        }
        if (clock.elapsed() >= (minute + 1) * 60'000LL) {
            ++minute;
            const Sample sample{minute, rssKiB(pid), openFds(pid), threads(pid)};
            if (sample.rssKiB < 0) {
                gameGone = true;
                std::printf("minute %3d: the game is gone\n", minute);
                break;
            }
            samples.push_back(sample);
            std::printf(
                "minute %3d: RSS %6ld KiB, %3d fds, %2d threads, %zu status changes so far\n",
                minute, sample.rssKiB, sample.fds, sample.threads, changes.size() - 1);
            std::fflush(stdout);
        }
        QThread::msleep(100);
    }
    // And one more at the end, unless the last minute's was just taken.
    if (!gameGone && clock.elapsed() - minute * 60'000LL > 5'000) {
        const Sample last{minute + 1, rssKiB(pid), openFds(pid), threads(pid)};
        if (last.rssKiB < 0) {
            gameGone = true;
        } else {
            samples.push_back(last);
            std::printf("end       : RSS %6ld KiB, %3d fds, %2d threads, %zu status changes\n",
                        last.rssKiB, last.fds, last.threads, changes.size() - 1);
        }
    }
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    // dbus-monitor writes each call as it sees it; give the last line a moment.
    QThread::msleep(300);

    QStringList failures;
    if (gameGone) {
        failures << QStringLiteral("the game process ended during the soak");
    }

    // Every command followed, and no change without one.
    std::vector<Command> commands;
    for (const Command& c : readCommands(monitorLog)) {
        if (c.at >= began && c.at <= ended - 1000) {
            commands.push_back(c);
        }
    }
    int followed = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        const QString want = c.member == QLatin1String("Pause")  ? QStringLiteral("Paused")
                             : c.member == QLatin1String("Play") ? QStringLiteral("Playing")
                             : c.member == QLatin1String("Stop") ? QStringLiteral("Stopped")
                                                                 : QString();
        if (want.isEmpty()) {
            failures << QStringLiteral("an unexpected command: %1").arg(c.member);
            continue;
        }
        // A Stop straight before a Play (the start of a game) may be over before a poll sees it.
        const bool overtaken = i + 1 < commands.size() && commands[i + 1].at - c.at < 200;
        bool seen = overtaken;
        for (qint64 t = c.at; !seen && t <= c.at + 1000; t += 50) {
            seen = statusAt(changes, t) == want;
        }
        if (seen) {
            ++followed;
        } else {
            failures << QStringLiteral("%1 at %2 s was not followed by %3")
                            .arg(c.member)
                            .arg(double(c.at - began) / 1000, 0, 'f', 1)
                            .arg(want);
        }
    }
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const Change& ch = changes[i];
        const bool told = std::any_of(commands.begin(), commands.end(), [&](const Command& c) {
            return c.at <= ch.at && ch.at - c.at <= 1000;
        });
        if (!told && ch.at < ended - 1000) {
            failures << QStringLiteral("the player became %1 at %2 s untold")
                            .arg(ch.status)
                            .arg(double(ch.at - began) / 1000, 0, 'f', 1);
        }
    }

    // The lengths of the music and of the pauses, between two changes seen in the soak.
    double playMin = 1e9, playMax = 0, pauseMin = 1e9, pauseMax = 0;
    int plays = 0, pauses = 0;
    for (std::size_t i = 1; i + 1 < changes.size(); ++i) {
        const double len = double(changes[i + 1].at - changes[i].at) / 1000;
        if (changes[i].status == QLatin1String("Playing")) {
            ++plays;
            playMin = std::min(playMin, len);
            playMax = std::max(playMax, len);
            if (len < 8.5 || len > 25.5) {
                failures << QStringLiteral("music for %1 s at %2 s")
                                .arg(len, 0, 'f', 2)
                                .arg(double(changes[i].at - began) / 1000, 0, 'f', 1);
            }
        } else if (changes[i].status == QLatin1String("Paused")) {
            ++pauses;
            pauseMin = std::min(pauseMin, len);
            pauseMax = std::max(pauseMax, len);
            if (len < 9.0 || len > 11.0) {
                failures << QStringLiteral("a pause of %1 s at %2 s")
                                .arg(len, 0, 'f', 2)
                                .arg(double(changes[i].at - began) / 1000, 0, 'f', 1);
            }
        } else {
            failures << QStringLiteral("the player was %1 at %2 s")
                            .arg(changes[i].status)
                            .arg(double(changes[i].at - began) / 1000, 0, 'f', 1);
        }
    }
    if (seconds >= 120 && pauses < seconds / 40) {
        failures << QStringLiteral("only %1 pauses in %2 s").arg(pauses).arg(seconds);
    }

    long rssGrowth = 0;
    int fdGrowth = 0;
    int threadGrowth = 0;
    constexpr int threadBound = 1;
    if (samples.size() >= 2) {
        long rssMax = 0;
        int fdMax = 0;
        int threadMax = 0;
        for (const Sample& s : samples) {
            rssMax = std::max(rssMax, s.rssKiB);
            fdMax = std::max(fdMax, s.fds);
            threadMax = std::max(threadMax, s.threads);
        }
        rssGrowth = rssMax - samples.front().rssKiB;
        fdGrowth = fdMax - samples.front().fds;
        threadGrowth = threadMax - samples.front().threads;
        if (threadGrowth > threadBound) {
            failures << QStringLiteral("threads grew by %1 (bound %2)")
                            .arg(threadGrowth)
                            .arg(threadBound);
        }
        if (rssGrowth > rssBound) {
            failures
                << QStringLiteral("RSS grew by %1 KiB (bound %2)").arg(rssGrowth).arg(rssBound);
        }
        if (fdGrowth > fdBound) {
            failures
                << QStringLiteral("descriptors grew by %1 (bound %2)").arg(fdGrowth).arg(fdBound);
        }
    }

    std::printf(
        "%lld s watched: %zu commands, %d followed; %d stretches of music (%.2f to %.2f s), "
        "%d pauses (%.2f to %.2f s)\n",
        static_cast<long long>((ended - began) / 1000), commands.size(), followed, plays,
        plays ? playMin : 0.0, playMax, pauses, pauses ? pauseMin : 0.0, pauseMax);
    if (!samples.empty()) {
        std::printf(
            "RSS %ld KiB at minute 1, largest growth %ld KiB (bound %ld); fds %d at minute "
            "1, largest growth %d (bound %d); threads %d at minute 1, largest growth %d (bound "
            "%d)\n",
            samples.front().rssKiB, rssGrowth, rssBound, samples.front().fds, fdGrowth, fdBound,
            samples.front().threads, threadGrowth, threadBound);
    }
    for (const QString& f : std::as_const(failures)) {
        std::printf("FAIL: %s\n", qPrintable(f));
    }
    std::printf("%s\n", failures.isEmpty() ? "soak passed" : "soak FAILED");
    return failures.isEmpty() ? 0 : 1;
}
