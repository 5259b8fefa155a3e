// What the game means the music to do, followed from its own commands: whole games step by
// step, words that leave the intent alone, and no intent outside a game.

#include <QHash>
#include <QStringList>
#include <QTest>

#include "intent.h"

using seatrush::player::Command;
using seatrush::player::MusicIntent;

namespace {

// Maps each command word a step may use to its Command; follows rejects any other word, so a
// misspelt step fails the row instead of being skipped.
const QHash<QString, Command> kCommands{
    {"next", Command::next},
    {"previous", Command::previous},
    {"pause", Command::pause},
    {"play", Command::play},
    {"stop", Command::stop},
    {"volumeUp", Command::volumeUp},
    {"volumeDown", Command::volumeDown},
};

}  // namespace

class TestIntent : public QObject {
    Q_OBJECT

  private slots:
    // Each step: "begins", "ends" or a command; then what the intent says: "-" outside a game,
    // "playing" or "paused" within one.
    void follows_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("after");
        // Traced: begins gives paused, the stop keeps it paused, play gives playing, each of the
        // four pauses flips it, the last stop returns it to paused, and ends leaves the game.
        QTest::newRow("a game: start, two cycles, stop")
            << QStringList{"begins", "stop",  "play", "pause", "pause",
                           "pause",  "pause", "stop", "ends"}
            << QStringList{"paused", "paused",  "playing", "paused", "playing",
                           "paused", "playing", "paused",  "-"};
        // After ends and a new begins the intent is paused again, so the same stop then play gives
        // the same result as in the first game.
        QTest::newRow("stopped mid-countdown, the next game starts from nothing")
            << QStringList{"begins", "stop",   "play", "pause", "stop",
                           "ends",   "begins", "stop", "play"}
            << QStringList{"paused", "paused", "playing", "paused", "paused",
                           "-",      "paused", "paused",  "playing"};
        // Playing at the end of one game does not carry into the next, which begins paused.
        QTest::newRow("a game begun while the music played in the last one")
            << QStringList{"begins", "play", "ends", "begins"}
            << QStringList{"paused", "playing", "-", "paused"};
        QTest::newRow("the offered words leave the intent alone")
            << QStringList{"begins", "play", "next", "previous", "volumeUp", "volumeDown"}
            << QStringList{"paused", "playing", "playing", "playing", "playing", "playing"};
        // Before begins, commands change nothing and the intent reads "-" throughout.
        QTest::newRow("outside a game nothing is followed")
            << QStringList{"play", "pause", "pause", "begins"}
            << QStringList{"-", "-", "-", "paused"};
        // A pause straight after begins flips paused to playing, though no play came first.
        QTest::newRow("a pause with no start before it still turns the intent round")
            << QStringList{"begins", "pause"} << QStringList{"paused", "playing"};
    }

    void follows() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        // A row whose two lists differ in length fails here, before any step runs.
        QCOMPARE(steps.size(), after.size());
        // A fresh intent per row, so no row's state reaches another.
        MusicIntent intent;
        QStringList seen;
        for (const QString& step : std::as_const(steps)) {
            if (step == "begins") {
                intent.gameBegins();
            } else if (step == "ends") {
                intent.gameEnds();
            } else {
                QVERIFY2(kCommands.contains(step), qPrintable(step));
                intent.follow(kCommands.value(step));
            }
            // inGame is checked first, so wantsPlaying is only read while a game is on.
            seen << (!intent.inGame() ? "-" : intent.wantsPlaying() ? "playing" : "paused");
        }
        QCOMPARE(seen, after);
    }
};

// Runs the slots without creating an application object, since only plain objects are tested.
QTEST_APPLESS_MAIN(TestIntent)
#include "tst_intent.moc"
