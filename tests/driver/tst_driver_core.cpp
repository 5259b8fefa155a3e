// The driver's platform-free part: line splitting and parsing, the timer rules on a raw port,
// and the printed record of a game against a recording player.

#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <sstream>
#include <vector>

#include "driver.h"

using seatrush::driver::Command;
using seatrush::driver::LineSplitter;

namespace {

// Counts the timer's starts and stops, so a test can tell a restart from a timer that was left
// running and kept its rhythm.
class CountingPort final : public seatrush::driver::TimerPort {
  public:
    int starts = 0;
    int stops = 0;
    void startTimer() override { ++starts; }
    void stopTimer() override { ++stops; }
};

using PlayerCommand = seatrush::player::Command;

// Keeps the commands in order, and also logs them in events next to the game's begin and end, so
// the order of both can be compared; any command other than stop, play or pause is logged as
// "other".
class RecordingPlayer final : public seatrush::player::Player {
  public:
    std::vector<PlayerCommand> commands;
    QStringList events;  // commands and where games begin and end, in order
    void perform(PlayerCommand command) override {
        commands.push_back(command);
        switch (command) {
            case PlayerCommand::stop:
                events << "stop";
                break;
            case PlayerCommand::play:
                events << "play";
                break;
            case PlayerCommand::pause:
                events << "pause";
                break;
            default:
                events << "other";
                break;
        }
    }
    void gameBegins() override { events << "begins"; }
    void gameEnds() override { events << "ends"; }
};

// Every draw returns value, whatever count is asked for; with 0 the game's stretch ends on its
// tenth tick, as printsAGame checks.
class FixedDraws final : public seatrush::DrawSource {
  public:
    int value = 0;
    void seed() override {}
    int draw(int /*count*/) override { return value; }
};

// The members are built in their declared order, so the streams, port, player and draws all exist
// before driver is built with references to them; driver must stay declared last.
struct Rig {
    std::ostringstream out, err;
    CountingPort port;
    RecordingPlayer player;
    FixedDraws draws;
    seatrush::driver::Driver driver{out, err, port, player, draws};

    // The printed lines since the last call, without their time stamps.
    QStringList takeLines() {
        // Optional leading spaces, seconds with three decimals and a space, then the text. A line
        // that does not match is kept with an "UNSTAMPED " prefix, so a comparison fails and shows
        // it.
        static const QRegularExpression stamped(QStringLiteral(R"(^ *\d+\.\d{3} (.+)$)"));
        QStringList lines;
        for (const QString& l : QString::fromStdString(out.str()).split('\n', Qt::SkipEmptyParts)) {
            const auto m = stamped.match(l);
            lines << (m.hasMatch() ? m.captured(1) : "UNSTAMPED " + l);
        }
        // Empties the stream, so the next call returns only lines printed after this one.
        out.str({});
        return lines;
    }
};

}  // namespace

class TestDriverCore : public QObject {
    Q_OBJECT

  private slots:
    void lines_data();
    void lines();
    void onlyExactWordsAreCommands();
    void timerKeepsRhythmWhenTurnedOnWhileRunning();
    void printsAGame();
};

// Each row feeds its chunks one read at a time, then calls finish. In the overlong row, 6000 x's
// over two reads give one line of exactly kMaxLine x's, and "start" after the newline still comes
// out whole.
void TestDriverCore::lines_data() {
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one line") << QStringList{"start\n"} << QStringList{"start"};
    QTest::newRow("split across reads")
        << QStringList{"st", "a", "rt\nst", "op\n"} << QStringList{"start", "stop"};
    QTest::newRow("CRLF") << QStringList{"start\r\nstop\r\n"} << QStringList{"start", "stop"};
    QTest::newRow("CR split from LF") << QStringList{"stop\r", "\n"} << QStringList{"stop"};
    QTest::newRow("unterminated last line")
        << QStringList{"start\nstop"} << QStringList{"start", "stop"};
    // Empty lines are passed on, not skipped: two newlines give two empty strings.
    QTest::newRow("empty lines") << QStringList{"\n\n"} << QStringList{"", ""};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
    QTest::newRow("empty read") << QStringList{""} << QStringList{};
    // A CR is dropped only where it comes right before an LF; elsewhere it stays inside the line.
    QTest::newRow("lone CR kept inside") << QStringList{"st\rop\n"} << QStringList{"st\rop"};
    QTest::newRow("overlong line cut, next line intact")
        << QStringList{QString(3000, 'x'), QString(3000, 'x') + "\nstart\n"}
        << QStringList{QString(int(LineSplitter::kMaxLine), 'x'), "start"};
}

void TestDriverCore::lines() {
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, expected);
    LineSplitter splitter;
    QStringList got;
    const auto collect = [&](std::string_view l) {
        got << QString::fromUtf8(l.data(), qsizetype(l.size()));
    };
    for (const QString& c : chunks) {
        splitter.feed(c.toStdString(), collect);
    }
    // Without finish, the "unterminated last line" row would lose "stop".
    splitter.finish(collect);
    QCOMPARE(got, expected);
}

void TestDriverCore::onlyExactWordsAreCommands() {
    QCOMPARE(seatrush::driver::parseCommand("start"), Command::start);
    QCOMPARE(seatrush::driver::parseCommand("stop"), Command::stop);
    // Matching is exact: a different case, a surrounding space, a longer word or any other word
    // all give other.
    for (const char* other : {"Start", "STOP", " start", "stop ", "", "starts", "pause"}) {
        QVERIFY2(seatrush::driver::parseCommand(other) == Command::other, other);
    }
}

void TestDriverCore::timerKeepsRhythmWhenTurnedOnWhileRunning() {
    CountingPort port;
    seatrush::driver::TickTimer timer(port);
    // The timer starts its port as soon as it is created, and a later on() does not call
    // startTimer while it is running.
    QCOMPARE(port.starts, 1);  // runs from creation
    QVERIFY(timer.running());
    timer.on();
    QCOMPARE(port.starts, 1);  // not restarted: the rhythm stays
    timer.off();
    QCOMPARE(port.stops, 1);
    QVERIFY(!timer.running());
    timer.on();
    QCOMPARE(port.starts, 2);  // a fresh interval
    timer.on();
    QCOMPARE(port.starts, 2);
}

void TestDriverCore::printsAGame() {
    Rig rig;
    rig.draws.value = 0;
    QCOMPARE(rig.takeLines(), QStringList{"create"});
    QCOMPARE(rig.port.starts, 1);

    rig.driver.tick();  // before the first start: only the input itself
    QCOMPARE(rig.takeLines(), QStringList{"tick"});

    // "hello" is reported on err and prints nothing on out. The timer was already running, so
    // "timer on" leaves starts at 1.
    rig.driver.input("hello\nstart\n");
    QCOMPARE(rig.takeLines(), (QStringList{"start", "timer on", "hide pressed start", "show stop",
                                           "draw 0", "repaint", "send stop", "send play"}));
    QCOMPARE(rig.port.starts, 1);
    QVERIFY(QString::fromStdString(rig.err.str()).contains("ignored input line \"hello\""));
    QCOMPARE(rig.player.commands,
             (std::vector<PlayerCommand>{PlayerCommand::stop, PlayerCommand::play}));

    // With draws at 0, ticks one to nine pass; the tenth hides the countdown and sends pause, and
    // the eleventh shows the countdown at 9.
    for (int i = 0; i < 9; ++i) {
        rig.driver.tick();
    }
    rig.takeLines();
    rig.driver.tick();
    QCOMPARE(rig.takeLines(), (QStringList{"tick", "countdown hide", "send pause"}));
    rig.driver.tick();
    QCOMPARE(rig.takeLines(), (QStringList{"tick", "countdown show", "countdown 9", "repaint"}));

    // The splitter holds "stop" until input ends; inputEnded then handles it as a complete line.
    rig.driver.input("stop");
    QCOMPARE(rig.takeLines(), QStringList{});  // not a line until it ends
    rig.driver.inputEnded();
    QCOMPARE(rig.takeLines(), (QStringList{"stop", "timer off", "hide pressed stop", "show start",
                                           "send stop", "countdown hide", "repaint"}));
    QCOMPARE(rig.port.stops, 1);
    QCOMPARE(rig.player.commands,
             (std::vector<PlayerCommand>{PlayerCommand::stop, PlayerCommand::play,
                                         PlayerCommand::pause, PlayerCommand::stop}));

    // The player hears where the game began (before its first word) and ended (after its
    // last one).
    QCOMPARE(rig.player.events, (QStringList{"begins", "stop", "play", "pause", "stop", "ends"}));

    // starts goes to 2 because the stop had turned the timer off. mid(6) skips the six events of
    // the first game.
    rig.driver.input("start\n");
    QCOMPARE(rig.port.starts, 2);  // after a stop the timer starts afresh
    QCOMPARE(rig.player.events.mid(6), (QStringList{"begins", "stop", "play"}));
}

QTEST_APPLESS_MAIN(TestDriverCore)
#include "tst_driver_core.moc"
