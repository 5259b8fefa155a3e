// The main window under Qt's offscreen platform: real widgets, real mouse events through the
// window (so stacking and routing are the real ones), a recording player channel.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "application.h"
#include "mainform_unit.h"
#include "picture.h"
#include "remote.h"

using namespace seatrush;

namespace {

class RecordingChannel final : public PlayerChannel {
  public:
    void lookUp() override {}
    void deliver(std::uint16_t commandId) override {
        ids.push_back(commandId);
        if (onDeliver) {
            onDeliver(commandId);
        }
    }
    std::vector<std::uint16_t> ids;
    std::function<void(std::uint16_t)> onDeliver;
};

class FixedDraws final : public DrawSource {
  public:
    void seed() override { ++seeds; }
    int draw() override { return value; }
    int value = 0;
    int seeds = 0;
};

QRgb rgb(QRgb pixel) {
    return pixel & 0xFFFFFFu;
}

// Where the Start and Stop glyphs differ in every state: a pixel of the lettering.
QPoint letteringPixel(const skin::Skin& s) {
    for (int y = 31; y <= 60; ++y) {
        for (int x = 24; x <= 163; ++x) {
            const QRgb stop = rgb(s.stop.passive.pixel(x, y));
            if (stop == rgb(s.stop.active.pixel(x, y)) &&
                stop != rgb(s.start.passive.pixel(x, y)) &&
                stop != rgb(s.start.active.pixel(x, y))) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

}  // namespace

class TestWindow : public QObject {
    Q_OBJECT

  private:
    skin::Skin skin_;
    RecordingChannel channel_;
    FixedDraws draws_;
    std::unique_ptr<TForm1> form_;

    TForm1* open() {
        channel_ = RecordingChannel();
        draws_ = FixedDraws();
        form_ = std::make_unique<TForm1>(skin_, channel_, &draws_);
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) {
            return nullptr;
        }
        return form_.get();
    }
    QWindow* win() const { return form_->windowHandle(); }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(win(), b, {}, p); }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(win(), b, {}, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(win(), b, {}, p);
    }
    // What the screen shows of the window (the offscreen platform's backing store).
    QImage onScreen() const { return form_->screen()->grabWindow(form_->winId()).toImage(); }

    static constexpr QPoint kStart{127, 96};
    static constexpr QPoint kHelp{32, 282};
    static constexpr QPoint kBackground{300, 20};
    static constexpr QPoint kInstructionsArea{150, 250};

  private slots:
    void initTestCase() {
        skin_ = skin::loadSkin();
        QVERIFY(!skin_.background.isNull());
    }
    void cleanup() { form_.reset(); }

    void windowAtStart() {
        TForm1* f = open();
        QVERIFY(f);
        QCOMPARE(f->geometry(), QRect(620, 165, 550, 307));
        QCOMPARE(f->frameGeometry(), QRect(620, 165, 550, 307));
        QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f->minimumSize(), QSize(550, 307));
        QCOMPARE(f->maximumSize(), QSize(550, 307));
        QCOMPARE(f->windowTitle(), QStringLiteral("Seatrush"));
        QVERIFY(f->windowIcon().availableSizes().contains(QSize(32, 32)));
        QVERIFY(f->findChildren<QAbstractScrollArea*>().isEmpty());
        QVERIFY(f->findChildren<QScrollBar*>().isEmpty());

        struct Row {
            QWidget* control;
            const char* name;
            QRect rect;
            bool visible;
        };
        const Row table[] = {
            {f->WndActImage1, "WndActImage1", {0, 0, 550, 307}, true},
            {f->btn_start, "btn_start", {37, 51, 197, 92}, true},
            {f->btn_close, "btn_close", {504, 269, 42, 37}, true},
            {f->glGraphicButton3, "glGraphicButton3", {0, 252, 64, 56}, true},
            {f->Image1, "Image1", {79, 175, 205, 121}, true},
            {f->btn_stop, "btn_stop", {37, 51, 197, 92}, false},
            {f->ss, "ss", {112, 144, f->ss->sizeHint().width(), f->ss->sizeHint().height()}, false},
            {f->HTMLabel1, "HTMLabel1", {248, 288, 177, 17}, true},
        };
        // Qt stacks children in the order of their creation: the later above.
        QList<QWidget*> order;
        for (QObject* child : f->children()) {
            if (child->isWidgetType()) {
                order.append(static_cast<QWidget*>(child));
            }
        }
        QCOMPARE(order.size(), int(std::size(table)));
        for (std::size_t i = 0; i < std::size(table); ++i) {
            const Row& r = table[i];
            QVERIFY2(order[int(i)] == r.control, r.name);
            QCOMPARE(r.control->objectName(), QLatin1String(r.name));
            QVERIFY2(r.control->geometry() == r.rect, r.name);
            QVERIFY2(r.control->isVisible() == r.visible, r.name);
        }
        QCOMPARE(f->objectName(), QStringLiteral("Form1"));

        QVERIFY(f->Timer1->Enabled());
        QCOMPARE(f->Timer1->Interval(), 1000);
        QCOMPARE(f->ss->Caption(), QStringLiteral("15"));
        QCOMPARE(f->WndActImage1->ClickTarget(), atCaption);
        QCOMPARE(f->WndActImage1->ShowWndContent(), false);
        QCOMPARE(f->game().phase(), std::int32_t(idle));
        QCOMPARE(draws_.seeds, 1);

        // The fonts: the window's stand-in at 11 pixels, the countdown's bold white 32 pixels.
        QCOMPARE(QFontInfo(f->HTMLabel1->font()).pixelSize(), 11);
        QCOMPARE(QFontInfo(f->HTMLabel1->font()).bold(), false);
        const QFontInfo countdown(f->ss->font());
        QCOMPARE(countdown.pixelSize(), 32);
        QVERIFY(f->ss->font().bold());
        QVERIFY2(countdown.family() == QLatin1String("Old English Text MT") ||
                     f->ss->font().families().indexOf(countdown.family()) == 1,
                 qPrintable(countdown.family()));  // the embedded face, not a fallback
        QCOMPARE(f->ss->palette().color(QPalette::WindowText), QColor(Qt::white));

        QCOMPARE(f->HTMLabel1->linkTarget(), QStringLiteral(SEATRUSH_CREDIT_URL));
        QCOMPARE(f->HTMLabel1->linkText(), QStringLiteral(SEATRUSH_CREDIT_TEXT));
    }

    void picturesShown() {
        QVERIFY(open());
        const QImage shot = onScreen();
        QCOMPARE(shot.size(), QSize(550, 307));
        struct Probe {
            QPoint at;  // window
            const QImage* picture;
            QPoint from;  // picture
            const char* what;
        };
        const Probe probes[] = {
            {{300, 20}, &skin_.background, {300, 20}, "background"},
            {{0, 0}, &skin_.background, {0, 0}, "background, top-left"},
            {{549, 306}, &skin_.background, {549, 306}, "background, last shown pixel"},
            {{228, 100}, &skin_.background, {228, 100}, "beside the Start picture"},
            {{127, 96}, &skin_.start.passive, {90, 45}, "Start, passive"},
            {{179, 235}, &skin_.instructions, {100, 60}, "instructions"},
            {{524, 287}, &skin_.close.passive, {20, 18}, "close, passive"},
            {{504, 304}, &skin_.background, {504, 304}, "close's key-coloured corner"},
            {{32, 282}, &skin_.help.passive, {32, 30}, "help, passive"},
            {{283, 287},
             &skin_.instructions,
             {204, 112},
             "instructions, right edge above the credit"},
        };
        for (const Probe& p : probes) {
            QVERIFY2(rgb(shot.pixel(p.at)) == rgb(p.picture->pixel(p.from)), p.what);
        }
        // The credit line is drawn over the plain green there: dark "powered by: ", a white link.
        int dark = 0;
        int light = 0;
        for (int y = 288; y < 305; ++y) {
            for (int x = 248; x < 425; ++x) {
                const QColor c(shot.pixel(x, y));
                dark += std::max({c.red(), c.green(), c.blue()}) < 0x50 ? 1 : 0;
                light += std::min({c.red(), c.green(), c.blue()}) > 0xE0 ? 1 : 0;
            }
        }
        QVERIFY2(dark > 20 && light > 20, qPrintable(QStringLiteral("%1 %2").arg(dark).arg(light)));
    }

    void helpTogglesInstructions() {
        TForm1* f = open();
        QVERIFY(f);
        const QPoint inPanel(179, 235);
        click(kHelp);
        QVERIFY(!f->Image1->isVisible());
        QTRY_COMPARE(rgb(onScreen().pixel(inPanel)), rgb(skin_.background.pixel(inPanel)));
        click(kHelp);
        QVERIFY(f->Image1->isVisible());
        QTRY_COMPARE(rgb(onScreen().pixel(inPanel)), rgb(skin_.instructions.pixel(100, 60)));
        QTest::mouseDClick(win(), Qt::LeftButton, {}, kHelp);
        QVERIFY2(!f->Image1->isVisible(), "a double-click flips once");
        QVERIFY(channel_.ids.empty());
    }

    // The window shows Stop before the player hears "stop" and "play"; Stop puts Start back.
    void startAndStopSwap() {
        TForm1* f = open();
        QVERIFY(f);
        const QPoint letter = letteringPixel(skin_);
        QVERIFY(letter.x() >= 0);
        const QPoint onWindow = letter + QPoint(37, 51);
        std::vector<bool> stopShown;
        channel_.onDeliver = [&](std::uint16_t) {
            stopShown.push_back(rgb(onScreen().pixel(onWindow)) ==
                                rgb(skin_.stop.passive.pixel(letter)));
        };
        click(kStart);
        QCOMPARE(channel_.ids, (std::vector<std::uint16_t>{command_id::stop, command_id::play}));
        QCOMPARE(stopShown, (std::vector<bool>{true, true}));
        QVERIFY(!f->btn_start->isVisible());
        QVERIFY(f->btn_stop->isVisible());
        QCOMPARE(f->game().phase(), std::int32_t(playing));
        QVERIFY(f->Timer1->Enabled());

        channel_.onDeliver = nullptr;
        click(kStart);  // lands on Stop
        QCOMPARE(channel_.ids.size(), std::size_t(3));
        QCOMPARE(channel_.ids.back(), command_id::stop);
        QVERIFY(f->btn_start->isVisible());
        QVERIFY(!f->btn_stop->isVisible());
        QVERIFY(!f->Timer1->Enabled());
        QCOMPARE(f->game().phase(), std::int32_t(idle));
        QTRY_COMPARE(rgb(onScreen().pixel(onWindow)), rgb(skin_.start.active.pixel(letter)));

        // After a stop the timer starts afresh with the next game.
        click(kStart);
        QVERIFY(f->Timer1->Enabled());
        QCOMPARE(channel_.ids.size(), std::size_t(5));
    }

    void doubleClickOnStartStartsOnce() {
        TForm1* f = open();
        QVERIFY(f);
        QTest::mouseDClick(win(), Qt::LeftButton, {}, kStart);
        QCOMPARE(channel_.ids, (std::vector<std::uint16_t>{command_id::stop, command_id::play}));
        QCOMPARE(f->game().phase(), std::int32_t(playing));
        QVERIFY(f->btn_stop->isVisible());
        QVERIFY(!f->btn_start->isVisible());
    }

    // With a stretch of 10: ticks 11 to 19 show "9" to "1"; the designed "15" never shows.
    void countdownShowsNineFirstNeverFifteen() {
        TForm1* f = open();
        QVERIFY(f);
        f->Timer1->setInterval(3600 * 1000);  // only the ticks this test gives
        QStringList painted;
        struct PaintSpy : QObject {
            QStringList* out;
            TLabel* label;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    out->append(label->Caption());
                }
                return false;
            }
        } spy;
        spy.out = &painted;
        spy.label = f->ss;
        f->ss->installEventFilter(&spy);

        click(kStart);
        const std::size_t afterStart = channel_.ids.size();
        for (int tick = 1; tick <= 21; ++tick) {
            emit f->Timer1->OnTimer();
            if (tick < 10) {
                QCOMPARE(channel_.ids.size(), afterStart);
            }
            if (tick >= 11 && tick <= 19) {
                QVERIFY(f->ss->isVisible());
                QCOMPARE(f->ss->Caption(), QString::number(20 - tick));
                QCOMPARE(f->ss->pos(), QPoint(112, 144));
                QCOMPARE(f->ss->size(), f->ss->sizeHint());
            }
        }
        QCOMPARE(channel_.ids.size(), afterStart + 2);  // the pause and the resume
        QVERIFY(!f->ss->isVisible());
        painted.removeDuplicates();
        QCOMPARE(painted, (QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    }

    // Each repaint of the game draws the whole window at once: the background and every
    // visible control are painted before the tick goes on, also when nothing changed.
    void repaintDrawsTheWholeWindow() {
        TForm1* f = open();
        QVERIFY(f);
        f->Timer1->setInterval(3600 * 1000);  // only the ticks this test gives
        click(kStart);
        QTest::qWait(50);  // let anything still pending be drawn first

        struct PaintCount : QObject {
            std::map<QString, int> counts;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    ++counts[o->objectName()];
                }
                return false;
            }
        } spy;
        const std::vector<QWidget*> shown{f->WndActImage1,     f->btn_stop, f->btn_close,
                                          f->glGraphicButton3, f->Image1,   f->HTMLabel1};
        for (QWidget* w : shown) {
            w->installEventFilter(&spy);
        }
        emit f->Timer1->OnTimer();  // a playing tick: hide the (hidden) countdown and repaint
        for (QWidget* w : shown) {
            QVERIFY2(spy.counts[w->objectName()] >= 1, qPrintable(w->objectName()));
        }
    }

    // A press belongs to the topmost visible control under it; the background gets only what
    // lands where nothing else lies, with any button and each press of a double-click.
    void pressesReachTheBackgroundOnlyWhereNothingLies() {
        TForm1* f = open();
        QVERIFY(f);
        struct Press {
            Qt::MouseButton button;
            QPoint at;
        };
        std::vector<Press> got;
        f->WndActImage1->OnMouseDown = [&](QObject* sender, Qt::MouseButton b,
                                           Qt::KeyboardModifiers, int x, int y) {
            QCOMPARE(sender, static_cast<QObject*>(f->WndActImage1));
            got.push_back({b, {x, y}});
        };
        auto probe = [&](QPoint at, Qt::MouseButton b = Qt::RightButton) {
            got.clear();
            click(at, b);
            return got.size() == 1 && got[0].button == b && got[0].at == at;
        };
        QVERIFY(probe(kBackground, Qt::LeftButton));
        QVERIFY(probe(kBackground, Qt::RightButton));
        QVERIFY(probe(kBackground, Qt::MiddleButton));
        got.clear();
        QTest::mouseDClick(win(), Qt::LeftButton, {}, kBackground);
        QCOMPARE(got.size(), std::size_t(2));

        QVERIFY2(!probe(kInstructionsArea), "the instructions picture keeps its presses");
        QVERIFY2(!probe({228, 100}), "Start's rectangle beside its picture is Start's");
        QVERIFY2(!probe({250, 296}), "the credit line keeps its presses");
        QVERIFY2(!probe({10, 260}), "the help button keeps its presses");
        QVERIFY2(!probe({545, 305}), "the close button's corner is the button's");

        f->Image1->setVisible(false);
        QVERIFY2(probe(kInstructionsArea), "a hidden picture's area is the background's");
        f->ss->setVisible(true);
        QVERIFY2(!probe({115, 150}), "the countdown keeps its presses while shown");
        f->ss->setVisible(false);
        QVERIFY(probe({115, 150}));
        QVERIFY(channel_.ids.empty());
    }

    // No window manager here: the window follows the pointer by hand until the release.
    void backgroundDragMovesTheWindow() {
        TForm1* f = open();
        QVERIFY(f);
        if (win()->startSystemMove()) {
            QSKIP("this platform moves windows itself");
        }
        const QPoint start = f->pos();
        const QPoint grip = kBackground;
        auto moveTo = [&](QPoint globalPointer) {
            QTest::mouseMove(win(), globalPointer - f->pos());
        };
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
            f->move(start);
            QTRY_COMPARE(f->pos(), start);
            const QPoint pressedAt = start + grip;
            press(grip, b);
            moveTo(pressedAt + QPoint(40, 25));
            QCOMPARE(f->pos(), start + QPoint(40, 25));
            moveTo(pressedAt + QPoint(-100, 10));
            QCOMPARE(f->pos(), start + QPoint(-100, 10));
            release(grip, b);
            QCOMPARE(f->pos(), start + QPoint(-100, 10));
            // Once released, the pointer goes alone.
            QTest::mouseMove(win(), grip + QPoint(60, 60));
            QCOMPARE(f->pos(), start + QPoint(-100, 10));
            QCOMPARE(f->size(), QSize(550, 307));
        }
        // A press for nowhere moves nothing.
        f->WndActImage1->setClickTarget(atNone);
        const QPoint before = f->pos();
        press(grip);
        QTest::mouseMove(win(), grip + QPoint(30, 30));
        release(grip + QPoint(30, 30));
        QCOMPARE(f->pos(), before);
        QVERIFY(channel_.ids.empty());
    }

    // Switching the timer on while it runs must not restart it: a restart at every switch would
    // never let a tick through. Switched off, it is silent; switched on again, it ticks.
    void timerOnLeavesARunningTimerAlone() {
        TTimer timer;
        timer.setInterval(100);
        int ticks = 0;
        connect(&timer, &TTimer::OnTimer, [&] { ++ticks; });
        QVERIFY(timer.Enabled());
        QElapsedTimer clock;
        clock.start();
        while (ticks == 0 && clock.elapsed() < 3000) {
            timer.setEnabled(true);
            QTest::qWait(10);
        }
        QVERIFY2(ticks > 0, "switching on restarted the running timer");

        timer.setEnabled(false);
        QVERIFY(!timer.Enabled());
        ticks = 0;
        QTest::qWait(300);
        QCOMPARE(ticks, 0);

        timer.setEnabled(true);
        QVERIFY(timer.Enabled());
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 3000);
    }

    void errorBoxText_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("letter") << QByteArray("Bitmap image is not valid")
                                << QByteArray("Bitmap image is not valid.");
        QTest::newRow("full stop") << QByteArray("Done.") << QByteArray("Done.");
        QTest::newRow("digit") << QByteArray("error 7") << QByteArray("error 7.");
        QTest::newRow("slash, just after") << QByteArray("a/") << QByteArray("a/.");
        QTest::newRow("hyphen, just before") << QByteArray("a-") << QByteArray("a-");
        QTest::newRow("exclamation") << QByteArray("Stop!") << QByteArray("Stop!");
        QTest::newRow("closing bracket") << QByteArray("(x)") << QByteArray("(x)");
        QTest::newRow("blank") << QByteArray("x ") << QByteArray("x ");
        QTest::newRow("new line") << QByteArray("x\n") << QByteArray("x\n");
        QTest::newRow("non-ASCII letter")
            << QByteArray("hib\xc3\xa1") << QByteArray("hib\xc3\xa1.");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
    }
    void errorBoxText() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(seatrush::errorBoxText(message.toStdString())), shown);
    }

    // An error inside a handler (a timer's, a mouse press's) is shown in the application's box
    // and the loop goes on.
    void errorInHandlerIsShownAndTheLoopGoesOn() {
        TForm1* f = open();
        QVERIFY(f);
        struct Seen {
            QString title, text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
        };
        std::vector<Seen> seen;
        QTimer watcher;
        watcher.setInterval(10);
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.push_back({box->windowTitle(), box->text(), box->icon()});
                box->done(0);
            }
        });
        watcher.start();

        QTimer::singleShot(0, f, [] { throw std::runtime_error("Bitmap image is not valid"); });
        QTRY_COMPARE(seen.size(), std::size_t(1));
        QCOMPARE(seen[0].title, QStringLiteral("Seatrush"));
        QCOMPARE(seen[0].text, QStringLiteral("Bitmap image is not valid."));
        QCOMPARE(seen[0].icon, QMessageBox::Critical);

        f->WndActImage1->OnMouseDown = [](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                          int) { throw std::runtime_error("Pressed!"); };
        press(kBackground);
        QTRY_COMPARE(seen.size(), std::size_t(2));
        QCOMPARE(seen[1].text, QStringLiteral("Pressed!"));
        release(kBackground);

        // The loop went on: the window still works.
        click(kHelp);
        QVERIFY(!f->Image1->isVisible());
        bool later = false;
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);

        // A click handler that throws leaves no button stuck in its lit picture: the leave
        // that follows still reaches it.
        const auto thrower = connect(f->glGraphicButton3, &TglGraphicButton::OnClick,
                                     [] { throw std::runtime_error("Clicked!"); });
        QTest::mouseMove(win(), kHelp);
        click(kHelp);
        QTRY_COMPARE(seen.size(), std::size_t(3));
        disconnect(thrower);
        QTest::mouseMove(win(), kBackground);
        QTRY_COMPARE(f->glGraphicButton3->state(), TglGraphicButton::State::passive);
    }

    // The close button: the window is gone, with its timer, before the process ends with 0,
    // and the player hears nothing, also in the middle of a game.
    void closeButtonEndsWithoutAWord() {
        RecordingChannel channel;
        FixedDraws draws;
        QPointer<TForm1> f = new TForm1(skin_, channel, &draws);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, kStart);
        QCOMPARE(channel.ids.size(), std::size_t(2));
        QPointer<TTimer> timer = f->Timer1;
        int code = -1;
        bool goneFirst = false;
        f->setProcessEnd([&](int c) {
            code = c;
            goneFirst = f.isNull() && timer.isNull();
        });
        f->btn_closeClick(f->btn_close);
        QCOMPARE(code, 0);
        QVERIFY(goneFirst);
        QCOMPARE(channel.ids.size(), std::size_t(2));
    }

    // Any other close ends the event loop with 0, and nothing is sent.
    void otherCloseEndsTheLoopWithZero() {
        TForm1* f = open();
        QVERIFY(f);
        click(kStart);
        const std::size_t sent = channel_.ids.size();
        QTimer::singleShot(0, f, [f] { f->close(); });
        QTimer guard;  // so a broken close cannot hang the test
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(channel_.ids.size(), sent);
    }
};

int main(int argc, char** argv) {
    seatrush::Application app(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
