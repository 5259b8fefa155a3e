// The game controller against a recording model of the four controls it drives and a scripted
// draw source: exact effect orders, the cycle tick by tick, and the edge cases around them.

#include <QStringList>
#include <QTest>
#include <algorithm>
#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "controller.h"

using seatrush::GameController;
using seatrush::Phase;

Q_DECLARE_METATYPE(seatrush::Phase)

namespace seatrush {

// A phase by its name in a failed comparison.
char* toString(Phase phase) {
    switch (phase) {
        case Phase::idle:
            return qstrdup("idle");
        case Phase::playing:
            return qstrdup("playing");
        case Phase::paused:
            return qstrdup("paused");
        case Phase::waiting:
            return qstrdup("waiting");
    }
    return qstrdup(QByteArray::number(static_cast<int>(phase)).constData());
}

}  // namespace seatrush

namespace {

// One shared log for effects and draws, so that the position of every draw is checked too.
struct Log {
    QStringList entries;
    QStringList take() { return std::exchange(entries, {}); }
};

// Models btn_start, btn_stop, the countdown label ss and Timer1 as the window creates them, and
// remembers what each repaint put on the screen.
class RecordingEffects final : public seatrush::GameEffects {
  public:
    struct Control {
        const char* name;
        bool visible;
    };
    struct Screen {
        bool startShown, stopShown, countdownShown;
        QString caption;
    };

    explicit RecordingEffects(Log& log) : log_(log) {}

    Control start{"start", true};
    Control stop{"stop", false};
    bool countdownVisible = false;
    bool heldShown = false;
    QString caption = QStringLiteral("15");  // the label's text in the window description
    bool timerRunning = true;                // runs from creation
    int freshTimerStarts = 0;                // timer on while off
    std::vector<Screen> repaints;
    std::vector<std::pair<QString, Screen>> sends;  // each word with the screen last painted

    Screen screenNow() const { return {start.visible, stop.visible, countdownVisible, caption}; }
    // What the user last saw; before any repaint, the window as created.
    Screen lastPainted() const {
        return repaints.empty() ? Screen{true, false, false, QStringLiteral("15")}
                                : repaints.back();
    }

    void send(std::string_view word) override {
        const QString w = QString::fromUtf8(word.data(), qsizetype(word.size()));
        sends.emplace_back(w, lastPainted());
        log_.entries << "send " + w;
    }
    void showCountdown() override {
        countdownVisible = true;
        log_.entries << "show countdown";
    }
    void hideCountdown() override {
        countdownVisible = false;
        log_.entries << "hide countdown";
    }
    void showWait(int seconds) override { log_.entries << QStringLiteral("wait %1").arg(seconds); }
    void hideWait() override { log_.entries << "hide wait"; }
    void showHeld() override {
        heldShown = true;
        log_.entries << "show held";
    }
    void hideHeld() override {
        heldShown = false;
        log_.entries << "hide held";
    }
    void setCountdown(int n) override {
        caption = QString::number(n);
        log_.entries << "countdown " + caption;
    }
    void hidePressed(seatrush::Sender sender) override {
        auto* c = static_cast<Control*>(sender);
        c->visible = false;
        log_.entries << QStringLiteral("hide pressed %1").arg(c->name);
    }
    void showStart() override {
        start.visible = true;
        log_.entries << "show start";
    }
    void showStop() override {
        stop.visible = true;
        log_.entries << "show stop";
    }
    void timerOn() override {
        if (!timerRunning) {
            ++freshTimerStarts;
        }
        timerRunning = true;
        log_.entries << "timer on";
    }
    void timerOff() override {
        timerRunning = false;
        log_.entries << "timer off";
    }
    void repaint() override {
        repaints.push_back(screenNow());
        log_.entries << "repaint";
    }

  private:
    Log& log_;
};

class ScriptedDraws final : public seatrush::DrawSource {
  public:
    explicit ScriptedDraws(Log& log) : log_(log) {}
    std::deque<int> script;
    std::vector<int> counts;  // the count each draw was asked for
    int seeds = 0;

    void seed() override {
        ++seeds;
        log_.entries << "seed";
    }
    int draw(int count) override {
        counts.push_back(count);
        // An unscripted draw is a fault of the test or the controller: make it loud.
        if (script.empty()) {
            log_.entries << "draw (unscripted)";
            return 0;
        }
        const int n = script.front();
        script.pop_front();
        log_.entries << QStringLiteral("draw %1").arg(n);
        return n;
    }

  private:
    Log& log_;
};

// A created game with its fakes; check() holds the invariants that must hold between inputs.
struct Game {
    Log log;
    RecordingEffects fx{log};
    ScriptedDraws draws{log};
    GameController game{fx, draws};
    bool stoppedOnce = false;

    explicit Game(std::initializer_list<int> script = {}) {
        draws.script = script;
        game.formCreate();
        log.take();
    }
    void start() { game.startClick(&fx.start); }
    void stop() {
        stoppedOnce = stoppedOnce || game.phase() != seatrush::Phase::idle;
        game.stopClick(&fx.stop);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            game.tick();
        }
    }
    // Runs a script of inputs: "start", "stop", "hold", "go" (continue), "tick" or "tick*N".
    void run(const QString& script) {
        for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step == "start") {
                start();
            } else if (step == "stop") {
                stop();
            } else if (step == "hold") {
                game.holdCountdown();
            } else if (step == "go") {
                game.continueCountdown();
            } else if (step.startsWith("tick")) {
                ticks(step == "tick" ? 1 : step.mid(5).toInt());
            } else {
                QTest::qFail(qPrintable("bad script step " + step), __FILE__, __LINE__);
            }
        }
    }
    bool invariantsHold() const {
        const Phase p = game.phase();
        const int t = game.ticksLeft();
        const bool idle = p == seatrush::Phase::idle;
        if (static_cast<int>(p) > 2 && game.settings().firstMusicDelay == 0) {
            return false;
        }
        if (p == seatrush::Phase::playing && (t < 1 || t > game.settings().musicLongest)) {
            return false;
        }
        if (p == seatrush::Phase::paused && (t < 1 || t > game.settings().pauseTicks())) {
            return false;
        }
        if (fx.start.visible != idle || fx.stop.visible == idle) {
            return false;
        }
        // The hold belongs to a pause, and shows.
        if (game.held() != fx.heldShown || (game.held() && p != seatrush::Phase::paused)) {
            return false;
        }
        // Runs from creation until the first stop, then exactly while a game runs unheld.
        return fx.timerRunning == ((stoppedOnce ? !idle : true) && !game.held());
    }
};

QStringList startEffects(int drawn) {
    return {"timer on", "hide pressed start", "show stop", QStringLiteral("draw %1").arg(drawn),
            "repaint",  "send stop",          "send play"};
}
const QStringList kStopEffects{"timer off", "hide pressed stop", "show start",
                               "send stop", "hide countdown",    "repaint"};
const QStringList kHoldEffects{"timer off", "show held", "repaint"};
const QStringList kContinueEffects{"hide held", "timer on", "repaint"};

}  // namespace

class TestController : public QObject {
    Q_OBJECT

  private slots:
    void creationIsIdleAndSeedsOnce();
    void transitions_data();
    void transitions();
    void oneCycleTickByTick();
    void ticksBeforeFirstStartDoNothing();
    void lengthTenAfterStop();
    void lengthTwentyFour();
    void stopDuringPause();
    void startSendsStopThenPlayAfterRepaintWithStopShown();
    void countdownNeverPaintedWith15();
    void anHourHeldThenTheRestOfTheCountdownAndTheResume();
    void holdsAcrossGames();
    void clockSeededDrawsCoverExactlyZeroToFourteen();
    void clockSeededDrawsStayInAnyCount();
    void settingsShapeTheCycle_data();
    void settingsShapeTheCycle();
    void firstMusicAfterADelay_data();
    void firstMusicAfterADelay();
    void waitAfterCountdownHoldsTheLastDigit();
    void aChangeDuringAGameWaitsForTheNextStretchOrPause();
    void settingsOutOfRangeAreBroughtIntoIt();
    void whatDiffersFromTheUsualGame();
};

void TestController::creationIsIdleAndSeedsOnce() {
    Log log;
    RecordingEffects fx{log};
    ScriptedDraws draws{log};
    GameController game{fx, draws};
    game.formCreate([&] { log.entries << "window share"; });
    QCOMPARE(log.take(), (QStringList{"window share", "seed"}));
    QCOMPARE(game.phase(), seatrush::Phase::idle);

    // Never seeded again, whatever happens in a game.
    draws.script = {0, 0, 0};
    game.startClick(&fx.start);
    for (int i = 0; i < 30; ++i) {
        game.tick();
    }
    game.stopClick(&fx.stop);
    game.startClick(&fx.start);
    QCOMPARE(draws.seeds, 1);
}

// Every row of the transition table: the state reached by a script, one input, the exact
// effects in order, and the phase and ticks_left after it.
void TestController::transitions_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<int>("ticksLeft");

    const QStringList none;
    // Reaching each state; the first draw is always 5 (a stretch of 15).
    const QString playing15 = "start";
    const QString playing1 = "start tick*14";
    const QString paused10 = "start tick*15";
    const QString paused1 = "start tick*15 tick*9";

    QTest::newRow("idle start") << "" << QList<int>{5} << "start" << startEffects(5)
                                << Phase::playing << 15;
    QTest::newRow("idle start after a stop") << "start tick*3 stop" << QList<int>{5, 14} << "start"
                                             << startEffects(14) << Phase::playing << 24;
    QTest::newRow("idle stop") << "" << QList<int>{} << "stop" << none << Phase::idle << 0;
    QTest::newRow("idle stop after a stop")
        << "start tick*3 stop" << QList<int>{5} << "stop" << none << Phase::idle << 12;
    QTest::newRow("idle tick") << "" << QList<int>{} << "tick" << none << Phase::idle << 0;
    QTest::newRow("idle tick after a stop")
        << "start tick*3 stop" << QList<int>{5} << "tick" << none << Phase::idle << 12;

    QTest::newRow("playing start")
        << playing15 << QList<int>{5} << "start" << none << Phase::playing << 15;
    QTest::newRow("playing stop") << "start tick*4" << QList<int>{5} << "stop" << kStopEffects
                                  << Phase::idle << 11;
    QTest::newRow("playing tick, ticks_left above 1")
        << playing15 << QList<int>{5} << "tick" << QStringList{"hide countdown", "repaint"}
        << Phase::playing << 14;
    QTest::newRow("playing tick, ticks_left 2")
        << "start tick*13" << QList<int>{5} << "tick" << QStringList{"hide countdown", "repaint"}
        << Phase::playing << 1;
    QTest::newRow("playing tick, ticks_left 1")
        << playing1 << QList<int>{5} << "tick" << QStringList{"hide countdown", "send pause"}
        << Phase::paused << 10;

    QTest::newRow("paused start") << paused10 << QList<int>{5} << "start" << none << Phase::paused
                                  << 10;
    QTest::newRow("paused stop") << paused10 << QList<int>{5} << "stop" << kStopEffects
                                 << Phase::idle << 10;
    QTest::newRow("paused stop, countdown shown")
        << "start tick*15 tick*4" << QList<int>{5} << "stop" << kStopEffects << Phase::idle << 6;
    QTest::newRow("paused tick, ticks_left above 1")
        << paused10 << QList<int>{5} << "tick"
        << QStringList{"show countdown", "countdown 9", "repaint"} << Phase::paused << 9;
    QTest::newRow("paused tick, ticks_left 2")
        << "start tick*15 tick*8" << QList<int>{5} << "tick"
        << QStringList{"show countdown", "countdown 1", "repaint"} << Phase::paused << 1;
    QTest::newRow("paused tick, ticks_left 1")
        << paused1 << QList<int>{5, 9} << "tick" << QStringList{"send pause", "draw 9"}
        << Phase::playing << 19;
    QTest::newRow("playing tick after the resume")
        << "start tick*15 tick*10" << QList<int>{5, 9} << "tick"
        << QStringList{"hide countdown", "repaint"} << Phase::playing << 18;

    // The hold: only in a pause, and only once; while held, only continue and stop act.
    const QString held7 = "start tick*15 tick*3 hold";
    QTest::newRow("idle hold") << "" << QList<int>{} << "hold" << none << Phase::idle << 0;
    QTest::newRow("idle continue") << "" << QList<int>{} << "go" << none << Phase::idle << 0;
    QTest::newRow("playing hold") << "start tick*2" << QList<int>{5} << "hold" << none
                                  << Phase::playing << 13;
    QTest::newRow("playing hold, the 1 still shown after the resume")
        << "start tick*15 tick*10" << QList<int>{5, 9} << "hold" << none << Phase::playing << 19;
    QTest::newRow("playing continue")
        << "start tick*2" << QList<int>{5} << "go" << none << Phase::playing << 13;
    QTest::newRow("paused hold, on the tick that paused")
        << paused10 << QList<int>{5} << "hold" << kHoldEffects << Phase::paused << 10;
    QTest::newRow("paused hold, 7 shown")
        << "start tick*15 tick*3" << QList<int>{5} << "hold" << kHoldEffects << Phase::paused << 7;
    QTest::newRow("paused hold, 1 shown")
        << paused1 << QList<int>{5} << "hold" << kHoldEffects << Phase::paused << 1;
    QTest::newRow("paused continue")
        << paused10 << QList<int>{5} << "go" << none << Phase::paused << 10;
    QTest::newRow("held tick") << held7 << QList<int>{5} << "tick" << none << Phase::paused << 7;
    QTest::newRow("held hold") << held7 << QList<int>{5} << "hold" << none << Phase::paused << 7;
    QTest::newRow("held start") << held7 << QList<int>{5} << "start" << none << Phase::paused << 7;
    QTest::newRow("held continue")
        << held7 << QList<int>{5} << "go" << kContinueEffects << Phase::paused << 7;
    QTest::newRow("held stop") << held7 << QList<int>{5} << "stop"
                               << QStringList{"timer off", "hide pressed stop", "show start",
                                              "send stop", "hide held",         "hide countdown",
                                              "repaint"}
                               << Phase::idle << 7;
    QTest::newRow("held 1, continue, tick resumes")
        << paused1 + " hold go" << QList<int>{5, 9} << "tick" << QStringList{"send pause", "draw 9"}
        << Phase::playing << 19;
}

void TestController::transitions() {
    QFETCH(QString, setup);
    QFETCH(QList<int>, draws);
    QFETCH(QString, input);
    QFETCH(QStringList, effects);
    QFETCH(Phase, phase);
    QFETCH(int, ticksLeft);

    Game g;
    g.draws.script.assign(draws.begin(), draws.end());
    g.run(setup);
    QVERIFY(g.invariantsHold());
    g.log.take();
    const auto before = g.fx.screenNow();

    g.run(input);

    QCOMPARE(g.log.take(), effects);
    QCOMPARE(g.game.phase(), phase);
    QCOMPARE(g.game.ticksLeft(), ticksLeft);
    QVERIFY(g.invariantsHold());
    QVERIFY2(g.draws.script.empty(), "a scripted draw was not taken");
    if (effects.isEmpty()) {
        // An ignored input leaves every control as it was.
        const auto after = g.fx.screenNow();
        QCOMPARE(after.startShown, before.startShown);
        QCOMPARE(after.stopShown, before.stopShown);
        QCOMPARE(after.countdownShown, before.countdownShown);
        QCOMPARE(after.caption, before.caption);
    }
}

// The one-cycle table: tick 0 is the tick on which a stretch runs out; L is drawn on tick 10.
void TestController::oneCycleTickByTick() {
    const int first = 10 + 2;  // the stretch after the start
    const int L = 10 + 7;
    Game g{2, 7, 0};
    g.start();
    g.ticks(first - 1);
    g.log.take();

    struct Row {
        QString sent;  // empty: none
        Phase phase;
        int ticksLeft;
        bool shown;
        QString caption;  // checked while shown
    };
    std::vector<Row> table;
    table.push_back({"pause", seatrush::Phase::paused, 10, false, {}});
    for (int t = 1; t <= 9; ++t) {
        table.push_back({{}, seatrush::Phase::paused, 10 - t, true, QString::number(10 - t)});
    }
    table.push_back({"pause", seatrush::Phase::playing, L, true, "1"});
    for (int t = 11; t <= 9 + L; ++t) {
        table.push_back({{}, seatrush::Phase::playing, L - (t - 10), false, {}});
    }
    table.push_back({"pause", seatrush::Phase::paused, 10, false, {}});  // tick 0 of the next cycle

    for (std::size_t t = 0; t < table.size(); ++t) {
        const Row& row = table[t];
        g.fx.sends.clear();
        g.game.tick();
        const QByteArray where = "tick " + QByteArray::number(qulonglong(t));
        QCOMPARE(int(g.fx.sends.size()), row.sent.isEmpty() ? 0 : 1);
        if (!row.sent.isEmpty()) {
            QVERIFY2(g.fx.sends.front().first == row.sent, where.constData());
        }
        QVERIFY2(g.game.phase() == row.phase, where.constData());
        QVERIFY2(g.game.ticksLeft() == row.ticksLeft, where.constData());
        QVERIFY2(g.fx.countdownVisible == row.shown, where.constData());
        if (row.shown) {
            QVERIFY2(g.fx.caption == row.caption, where.constData());
        }
        QVERIFY2(g.invariantsHold(), where.constData());
    }
}

void TestController::ticksBeforeFirstStartDoNothing() {
    Game g{0};
    g.ticks(100);
    QCOMPARE(g.log.take(), QStringList{});
    QCOMPARE(g.game.phase(), seatrush::Phase::idle);
    // The timer already runs, so the start's "timer on" leaves its rhythm alone.
    g.start();
    QCOMPARE(g.log.take(), startEffects(0));
    QCOMPARE(g.fx.freshTimerStarts, 0);
}

// After a stop, with a drawn length of 10: ticks 1-9 send nothing, tick 10 pauses, 11-19 show
// "9".."1", tick 20 resumes with "1" still up, tick 21 hides it.
void TestController::lengthTenAfterStop() {
    Game g{4, 0, 3};
    g.run("start tick*2 stop");
    QCOMPARE(g.fx.timerRunning, false);
    g.log.take();
    g.start();
    QCOMPARE(g.fx.freshTimerStarts, 1);
    g.log.take();

    for (int t = 1; t <= 21; ++t) {
        g.fx.sends.clear();
        g.game.tick();
        const QStringList fx = g.log.take();
        const QByteArray where = "tick " + QByteArray::number(t);
        if (t <= 9) {
            QVERIFY2(fx == (QStringList{"hide countdown", "repaint"}), where.constData());
        } else if (t == 10) {
            QVERIFY2(fx == (QStringList{"hide countdown", "send pause"}), where.constData());
        } else if (t <= 19) {
            const QString n = QString::number(20 - t);
            QVERIFY2(fx == (QStringList{"show countdown", "countdown " + n, "repaint"}),
                     where.constData());
        } else if (t == 20) {
            QVERIFY2(fx == (QStringList{"send pause", "draw 3"}), where.constData());
            QVERIFY2(g.fx.countdownVisible && g.fx.caption == "1", where.constData());
        } else {
            QVERIFY2(fx == (QStringList{"hide countdown", "repaint"}), where.constData());
            QVERIFY2(!g.fx.countdownVisible, where.constData());
        }
        QVERIFY2(g.invariantsHold(), where.constData());
    }
}

// A stretch of 24 sends its "pause" on the 24th tick after the press, and after a resume.
void TestController::lengthTwentyFour() {
    Game g{14, 14};
    g.start();
    g.ticks(23);
    QCOMPARE(int(g.fx.sends.size()), 2);  // stop, play
    QCOMPARE(g.game.phase(), seatrush::Phase::playing);
    g.ticks(1);
    QCOMPARE(int(g.fx.sends.size()), 3);
    QCOMPARE(g.fx.sends.back().first, QStringLiteral("pause"));
    QCOMPARE(g.game.phase(), seatrush::Phase::paused);

    g.ticks(10);  // the resume, drawing 14
    QCOMPARE(int(g.fx.sends.size()), 4);
    QCOMPARE(g.game.ticksLeft(), 24);
    g.ticks(23);
    QCOMPARE(int(g.fx.sends.size()), 4);
    g.ticks(1);
    QCOMPARE(int(g.fx.sends.size()), 5);
    QCOMPARE(g.game.phase(), seatrush::Phase::paused);
}

// A stop during a pause hides the countdown at once and shows Start; the next start draws a
// new length and sends "stop" and "play" again.
void TestController::stopDuringPause() {
    Game g{0, 6};
    g.run("start tick*10 tick*3");
    QVERIFY(g.fx.countdownVisible);
    QCOMPARE(g.fx.caption, QStringLiteral("7"));
    g.log.take();

    g.stop();
    QCOMPARE(g.log.take(), kStopEffects);
    QVERIFY(!g.fx.countdownVisible);
    QVERIFY(g.fx.repaints.back().startShown && !g.fx.repaints.back().stopShown);
    QVERIFY(!g.fx.repaints.back().countdownShown);
    QVERIFY(g.invariantsHold());

    g.ticks(5);  // the stopped timer's stray ticks, had any come
    QCOMPARE(g.log.take(), QStringList{});

    g.start();
    QCOMPARE(g.log.take(), startEffects(6));
    QCOMPARE(g.game.ticksLeft(), 16);
    QVERIFY(g.invariantsHold());
}

void TestController::startSendsStopThenPlayAfterRepaintWithStopShown() {
    Game g{3, 3};
    for (const QString& script : {QString("start"), QString("stop start")}) {
        g.fx.sends.clear();
        g.run(script);
        QCOMPARE(int(g.fx.sends.size()), script == "start" ? 2 : 3);
        const auto& stop = g.fx.sends[g.fx.sends.size() - 2];
        const auto& play = g.fx.sends.back();
        QCOMPARE(stop.first, QStringLiteral("stop"));
        QCOMPARE(play.first, QStringLiteral("play"));
        for (const auto& [word, painted] : {stop, play}) {
            QVERIFY2(painted.stopShown && !painted.startShown, qPrintable(word));
        }
    }
}

// The label starts out with "15"; no repaint may ever show it with that text.
void TestController::countdownNeverPaintedWith15() {
    Game g{0, 14, 7, 3, 9, 1, 0, 12};
    g.run("tick*5 start tick*10 tick*1");
    // The first show is set to "9" before anything is painted.
    QCOMPARE(g.fx.repaints.back().caption, QStringLiteral("9"));
    g.run("tick*30 stop start tick*10 tick*5 stop tick*3 start tick*80");
    QVERIFY(!g.fx.repaints.empty());
    int shownPaints = 0;
    for (const auto& screen : g.fx.repaints) {
        QVERIFY(!(screen.countdownShown && screen.caption == "15"));
        shownPaints += screen.countdownShown ? 1 : 0;
    }
    QVERIFY(shownPaints > 9);  // the walk did paint countdowns
}

// Held on "6" for an hour of ticks that still arrive: nothing moves. The continue starts the
// timer afresh, so "6" gets its full second, then "5" to "1" and the resume, as without a hold.
void TestController::anHourHeldThenTheRestOfTheCountdownAndTheResume() {
    Game g{0, 4};
    g.run("start tick*10 tick*4");
    QCOMPARE(g.fx.caption, QStringLiteral("6"));
    g.run("hold");
    QVERIFY(g.fx.repaints.back().countdownShown);
    QCOMPARE(g.fx.repaints.back().caption, QStringLiteral("6"));
    QVERIFY(g.fx.heldShown);
    QVERIFY(!g.fx.timerRunning);
    g.log.take();
    const int freshBefore = g.fx.freshTimerStarts;

    g.ticks(3600);
    QCOMPARE(g.log.take(), QStringList{});
    QVERIFY(g.fx.sends.size() == 3);  // stop, play, pause: the music stays paused
    QCOMPARE(g.game.ticksLeft(), 6);

    g.run("go");
    QCOMPARE(g.log.take(), kContinueEffects);
    QCOMPARE(g.fx.freshTimerStarts, freshBefore + 1);
    QVERIFY(!g.fx.heldShown);
    for (int n = 5; n >= 1; --n) {
        g.ticks(1);
        QCOMPARE(g.log.take(),
                 (QStringList{"show countdown", "countdown " + QString::number(n), "repaint"}));
    }
    g.ticks(1);
    QCOMPARE(g.log.take(), (QStringList{"send pause", "draw 4"}));
    QCOMPARE(g.game.phase(), seatrush::Phase::playing);
    QCOMPARE(g.game.ticksLeft(), 14);
    QVERIFY(g.invariantsHold());
}

// A stop during a hold ends the hold with the game: the next game's pause counts down unheld,
// and can be held again.
void TestController::holdsAcrossGames() {
    Game g{0, 0, 0};
    g.run("start tick*10 tick*2 hold stop start");
    QVERIFY(!g.game.held());
    QVERIFY(!g.fx.heldShown);
    QVERIFY(g.invariantsHold());
    g.run("tick*10 tick*9");
    QCOMPARE(g.fx.caption, QStringLiteral("1"));
    g.log.take();
    g.run("hold go hold go hold");
    QCOMPARE(g.log.take(),
             kHoldEffects + kContinueEffects + kHoldEffects + kContinueEffects + kHoldEffects);
    QVERIFY(g.invariantsHold());
}

void TestController::clockSeededDrawsCoverExactlyZeroToFourteen() {
    seatrush::ClockSeededDraws draws;
    draws.seed();
    std::array<int, 15> seen{};
    // A value missing from 15000 uniform draws has a chance of about 15 * (14/15)^15000.
    for (int i = 0; i < 15000; ++i) {
        const int n = draws.draw(15);
        QVERIFY2(n >= 0 && n <= 14, qPrintable(QString::number(n)));
        ++seen[std::size_t(n)];
    }
    for (std::size_t v = 0; v < seen.size(); ++v) {
        QVERIFY2(seen[v] > 0, qPrintable(QStringLiteral("%1 never drawn").arg(v)));
    }
}

void TestController::clockSeededDrawsStayInAnyCount() {
    seatrush::ClockSeededDraws draws;
    draws.seed();
    for (const int count : {1, 2, 3, 118, 298}) {
        std::vector<int> seen(std::size_t(count), 0);
        for (int i = 0; i < 200 * count; ++i) {
            const int n = draws.draw(count);
            QVERIFY2(n >= 0 && n < count, qPrintable(QStringLiteral("%1 of %2").arg(n).arg(count)));
            ++seen[std::size_t(n)];
        }
        QVERIFY2(std::count(seen.begin(), seen.end(), 0) == 0,
                 qPrintable(QStringLiteral("a value of %1 never drawn").arg(count)));
    }
}

namespace {

seatrush::GameSettings music(int shortest, int longest, int countdownFrom = 9) {
    seatrush::GameSettings s;
    s.musicShortest = shortest;
    s.musicLongest = longest;
    s.countdownFrom = countdownFrom;
    return s;
}

// From a start with one scripted draw: the tick that pauses, the digits shown, the tick that
// resumes and the count the draws were asked for.
struct Cycle {
    int pauseTick = 0;
    QStringList digits;
    int resumeTick = 0;
    std::vector<int> counts;
};

Cycle runCycle(const seatrush::GameSettings& settings, int drawn) {
    Game g{drawn, 0};
    g.game.setSettings(settings);
    g.start();
    Cycle c;
    for (int t = 1; t <= 700 && c.resumeTick == 0; ++t) {
        g.log.take();
        g.game.tick();
        const QStringList got = g.log.take();
        if (got.contains("send pause")) {
            (c.pauseTick == 0 ? c.pauseTick : c.resumeTick) = t;
        }
        for (const QString& e : got) {
            if (e.startsWith("countdown ")) {
                c.digits << e.mid(10);
            }
        }
    }
    c.counts = g.draws.counts;
    return c;
}

}  // namespace

// The music's range and the countdown over their whole ranges, the defaults as one row: a
// stretch of shortest + draw ticks, then a pause of the digits and the one silent tick.
void TestController::settingsShapeTheCycle_data() {
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("countdown");
    QTest::addColumn<int>("drawn");
    QTest::newRow("defaults, shortest") << 10 << 24 << 9 << 0;
    QTest::newRow("defaults, longest") << 10 << 24 << 9 << 14;
    QTest::newRow("3 s exactly") << 3 << 3 << 9 << 0;
    QTest::newRow("3-5 s, countdown from 4") << 3 << 5 << 4 << 2;
    QTest::newRow("widest, shortest draw") << 3 << 300 << 3 << 0;
    QTest::newRow("widest, longest draw") << 3 << 300 << 30 << 297;
    QTest::newRow("120-300 s, longest") << 120 << 300 << 30 << 180;
    QTest::newRow("120 s exactly") << 120 << 120 << 9 << 0;
}

void TestController::settingsShapeTheCycle() {
    QFETCH(int, shortest);
    QFETCH(int, longest);
    QFETCH(int, countdown);
    QFETCH(int, drawn);
    const Cycle c = runCycle(music(shortest, longest, countdown), drawn);
    QCOMPARE(c.pauseTick, shortest + drawn);
    QStringList want;
    for (int d = countdown; d >= 1; --d) {
        want << QString::number(d);
    }
    QCOMPARE(c.digits, want);
    QCOMPARE(c.resumeTick, c.pauseTick + countdown + 1);
    const int choices = longest - shortest + 1;
    QCOMPARE(c.counts, (std::vector<int>{choices, choices}));
}

void TestController::firstMusicAfterADelay_data() {
    QTest::addColumn<int>("delay");
    QTest::newRow("1 s") << 1;
    QTest::newRow("6 s") << 6;
    QTest::newRow("120 s") << 120;
}

// Start halts the player at once and shows Stop; the wait counts down; "play" and the draw
// come on the tick the wait runs out, and the stretch counts from there.
void TestController::firstMusicAfterADelay() {
    QFETCH(int, delay);
    Game g{0};
    seatrush::GameSettings s;
    s.firstMusicDelay = delay;
    g.game.setSettings(s);
    g.start();
    QCOMPARE(g.log.take(),
             (QStringList{"timer off", "timer on", "hide pressed start", "show stop",
                          QStringLiteral("wait %1").arg(delay), "repaint", "send stop"}));
    QCOMPARE(g.fx.freshTimerStarts, 1);  // the wait counts whole seconds from the press
    QCOMPARE(g.game.phase(), seatrush::Phase::waiting);
    for (int left = delay - 1; left >= 1; --left) {
        g.game.tick();
        QCOMPARE(g.log.take(), (QStringList{QStringLiteral("wait %1").arg(left), "repaint"}));
    }
    g.game.tick();
    QCOMPARE(g.log.take(), (QStringList{"hide wait", "draw 0", "repaint", "send play"}));
    QCOMPARE(g.game.phase(), seatrush::Phase::playing);
    QCOMPARE(g.game.ticksLeft(), 10);
    QVERIFY(g.invariantsHold());

    // Stop during the wait ends the game as usual, and the wait's text goes.
    Game h;
    h.game.setSettings(s);
    h.start();
    h.log.take();
    h.stop();
    QCOMPARE(h.log.take(), (QStringList{"timer off", "hide pressed stop", "show start", "send stop",
                                        "hide wait", "hide countdown", "repaint"}));
    QCOMPARE(h.game.phase(), seatrush::Phase::idle);
}

void TestController::waitAfterCountdownHoldsTheLastDigit() {
    Game g{0, 0};
    seatrush::GameSettings s;
    s.waitAfterCountdown = true;
    g.game.setSettings(s);
    g.run("start tick*10 tick*8");  // paused, "2" showing
    QCOMPARE(g.fx.caption, QStringLiteral("2"));
    g.log.take();
    g.game.tick();
    QCOMPARE(g.log.take(), (QStringList{"show countdown", "countdown 1"} + kHoldEffects));
    QVERIFY(g.game.held());
    g.ticks(50);  // ticks already on their way change nothing
    QCOMPARE(g.log.take(), QStringList{});
    g.run("go");
    QCOMPARE(g.log.take(), kContinueEffects);
    g.game.tick();
    QCOMPARE(g.log.take(), (QStringList{"send pause", "draw 0"}));
    QCOMPARE(g.game.phase(), seatrush::Phase::playing);
    QVERIFY(g.invariantsHold());
}

void TestController::aChangeDuringAGameWaitsForTheNextStretchOrPause() {
    Game g{4, 0};  // a stretch of 14, then of 3
    g.run("start tick*5");
    g.game.setSettings(music(3, 5, 4));
    g.run("tick*8");
    QCOMPARE(g.game.phase(), seatrush::Phase::playing);
    g.log.take();
    g.game.tick();  // the 14th: the stretch kept its length
    QCOMPARE(g.log.take(), (QStringList{"hide countdown", "send pause"}));
    QCOMPARE(g.game.ticksLeft(), 5);  // the new pause: "4".."1" after the silent tick

    // A change during the pause leaves it as it is; the next stretch takes the new range.
    g.game.setSettings(music(30, 40, 20));
    g.run("tick*4");
    QCOMPARE(g.fx.caption, QStringLiteral("1"));
    g.game.tick();
    QCOMPARE(g.game.phase(), seatrush::Phase::playing);
    QCOMPARE(g.game.ticksLeft(), 30);
    QCOMPARE(g.draws.counts, (std::vector<int>{15, 11}));
}

void TestController::settingsOutOfRangeAreBroughtIntoIt() {
    Game g;
    seatrush::GameSettings s = music(1, 900, 99);
    s.firstMusicDelay = -5;
    g.game.setSettings(s);
    QCOMPARE(g.game.settings().musicShortest, 3);
    QCOMPARE(g.game.settings().musicLongest, 300);
    QCOMPARE(g.game.settings().countdownFrom, 30);
    QCOMPARE(g.game.settings().firstMusicDelay, 0);
    QVERIFY(seatrush::valid(g.game.settings()));
    QVERIFY(!seatrush::valid(s));
    g.game.setSettings(music(50, 20));
    QCOMPARE(g.game.settings().musicLongest, 50);  // never below the shortest
}

void TestController::whatDiffersFromTheUsualGame() {
    seatrush::GameSettings all = music(3, 5, 4);
    all.firstMusicDelay = 6;
    all.waitAfterCountdown = true;
    all.tasks = true;
    seatrush::GameSettings shortestOnly;
    shortestOnly.musicShortest = 12;
    const std::pair<seatrush::GameSettings, const char*> rows[] = {
        {{}, ""},
        {music(7, 7), "music 7 s"},
        {shortestOnly, "music 12-24 s"},
        {all,
         "music 3-5 s, countdown from 4, first music after 6 s, waits after each countdown, "
         "tasks"},
    };
    for (const auto& [settings, words] : rows) {
        QCOMPARE(QString::fromStdString(seatrush::differencesFromDefaults(settings)),
                 QString::fromUtf8(words));
    }
}

QTEST_APPLESS_MAIN(TestController)
#include "tst_controller.moc"
