// The Qt host under Qt's offscreen platform: what it adds to the window core. Real mouse events
// through the real window reach the core translated (buttons, keys, double-clicks, moves with
// buttons held, leaving); the QPainter canvas draws pictures, keyed pictures and text where the
// core says; the services (repaint now, the timer, the pointer's shape, the link, the move, the
// error box, the end) do what the core asks, with Qt.

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "application.h"
#include "mainform_unit.h"
#include "picture.h"
#include "program_window.h"
#include "qtcanvas.h"
#include "surface.h"

using namespace seatrush;
using namespace seatrush::ui;

namespace {

using seatrush::player::Command;
using Program = test::ProgramWindow;
using test::FixedDraws;
using test::RecordingPlayer;

QRgb rgb(QRgb pixel) {
    return pixel & 0xFFFFFFu;
}

// A control that writes down every mouse message the form routes to it.
class Probe final : public TControl {
  public:
    using TControl::TControl;
    std::vector<std::string> log;

    static std::string shiftText(TShiftState s) {
        std::string out;
        const std::pair<TShiftState, const char*> names[] = {
            {ssShift, "shift"}, {ssAlt, "alt"},       {ssCtrl, "ctrl"},    {ssLeft, "left"},
            {ssRight, "right"}, {ssMiddle, "middle"}, {ssDouble, "double"}};
        for (const auto& [flag, name] : names) {
            if ((s & flag) != 0) {
                out += out.empty() ? "" : "|";
                out += name;
            }
        }
        return "[" + out + "]";
    }
    static const char* buttonText(MouseButton b) {
        return b == MouseButton::left ? "left" : b == MouseButton::right ? "right" : "middle";
    }
    static std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    void mouseDown(MouseButton b, TShiftState s, Point p) override {
        log.push_back(std::string("down ") + buttonText(b) + " " + shiftText(s) + " " + at(p));
    }
    void mouseUp(MouseButton b, TShiftState s, Point p) override {
        log.push_back(std::string("up ") + buttonText(b) + " " + shiftText(s) + " " + at(p));
    }
    void mouseMove(TShiftState s, Point p) override {
        log.push_back("move " + shiftText(s) + " " + at(p));
    }
    void mouseEnter() override { log.push_back("enter"); }
    void mouseLeave() override { log.push_back("leave"); }
};

// A bare form whose timer ticks are counted.
class TickForm final : public TForm {
  public:
    using TForm::TForm;
    int ticks = 0;

  protected:
    void timerTicked() override { ++ticks; }
};

// The window's picture composed from the skin by hand: each visible control's picture at its
// place, clipped to its rectangle, an image button's key-coloured pixels left out.
QImage composedAtStart(const skin::Skin& s) {
    QImage out(550, 307, QImage::Format_RGB32);
    auto put = [&](const skin::Picture& p, QRect control, bool keyed) {
        const QRect area = control.intersected(out.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int px = x - control.left();
                const int py = y - control.top();
                if (px >= p.width || py >= p.height) {
                    continue;
                }
                const std::uint32_t v = p.pixel(px, py);
                if (!keyed || v != p.keyColour()) {
                    out.setPixel(x, y, v);
                }
            }
        }
    };
    put(s.background, {0, 0, 550, 307}, false);
    put(s.start.passive, {37, 51, 197, 92}, true);
    put(s.close.passive, {504, 269, 42, 37}, true);
    put(s.help.passive, {0, 252, 64, 56}, true);
    put(s.instructions, {79, 175, 205, 121}, false);
    return out;
}

// The box around the pixels that are near white in `now` and not in `before`, within area.
QRect whiteInk(const QImage& now, const QImage& before, QRect area, int* count = nullptr) {
    auto white = [](QRgb c) { return qRed(c) >= 235 && qGreen(c) >= 235 && qBlue(c) >= 235; };
    QRect box;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (white(now.pixel(x, y)) && !white(before.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
                ++n;
            }
        }
    }
    if (count != nullptr) {
        *count = n;
    }
    return box;
}

skin::Picture filled(int w, int h, std::uint32_t colour) {
    skin::Picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(std::size_t(w) * std::size_t(h), 0xFF000000u | colour);
    return p;
}

// Where QDesktopServices hands the addresses of one scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

class TestQtHost : public QObject {
    Q_OBJECT

    skin::Skin skin_;

    static constexpr QPoint kStart{127, 96};
    static constexpr QPoint kHelp{32, 282};
    static constexpr QPoint kBackground{300, 20};
    static constexpr QPoint kClose{524, 287};

    // The link's middle and a point of "powered by: ", in window coordinates.
    static QPoint onLink(TForm1& f) {
        const Rect r = f.HTMLabel1->linkRect().translated(f.HTMLabel1->boundsRect().topLeft());
        return {r.left + r.width / 2, r.top + r.height / 2};
    }

  private slots:
    void initTestCase() {
        skin_ = skin::loadSkin();
        QVERIFY(!skin_.background.empty());
    }

    // First, before any test has moved Qt's pointer onto a place of the window.
    void firstPaintIsTheComposedPicture() {
        Program p(skin_);
        QVERIFY(p.show());
        const QImage shot = p.onScreen().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(550, 307));
        const QImage want = composedAtStart(skin_);
        const QRect credit(248, 288, 177, 17);
        int wrong = 0;
        QPoint firstWrong(-1, -1);
        for (int y = 0; y < 307; ++y) {
            for (int x = 0; x < 550; ++x) {
                if (!credit.contains(x, y) && rgb(shot.pixel(x, y)) != rgb(want.pixel(x, y))) {
                    if (wrong++ == 0) {
                        firstWrong = {x, y};
                    }
                }
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                            .arg(wrong)
                                            .arg(firstWrong.x())
                                            .arg(firstWrong.y())));
        // The credit line over the picture: dark "powered by: ", then the white link.
        const Rect link = p.form.HTMLabel1->linkRect();
        int dark = 0;
        int light = 0;
        for (int y = credit.top(); y <= credit.bottom(); ++y) {
            for (int x = credit.left(); x <= credit.right(); ++x) {
                const QColor c(shot.pixel(x, y));
                const bool inLink = x - credit.left() >= link.left;
                dark += !inLink && std::max({c.red(), c.green(), c.blue()}) < 0x50 ? 1 : 0;
                light += inLink && std::min({c.red(), c.green(), c.blue()}) > 0xE0 ? 1 : 0;
            }
        }
        QVERIFY2(dark > 20 && light > 20, qPrintable(QStringLiteral("%1 %2").arg(dark).arg(light)));
        // Three keyed pictures were drawn (Start, close, help), each masked once for good.
        QCOMPARE(p.surface.maskedPictureCount(), std::size_t(3));
        p.surface.repaint();
        QCOMPARE(p.surface.maskedPictureCount(), std::size_t(3));
    }

    void windowAtStart() {
        Program p(skin_);
        QSignalSpy painted(&p.surface, &QtSurface::firstPainted);
        QVERIFY(p.show());
        QtSurface& s = p.surface;
        // Once, after the first paint, for what waits for it (the player, the icon).
        QTRY_COMPARE(painted.count(), 1);
        s.repaint();
        QTest::qWait(20);
        QCOMPARE(painted.count(), 1);
        QVERIFY(s.isWindow());
        QCOMPARE(s.geometry(), QRect(620, 165, 550, 307));
        QCOMPARE(s.frameGeometry(), QRect(620, 165, 550, 307));
        QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(s.minimumSize(), QSize(550, 307));
        QCOMPARE(s.maximumSize(), QSize(550, 307));
        QCOMPARE(s.windowTitle(), QStringLiteral("Seatrush"));
        // The icon comes once the window has been painted.
        QTRY_VERIFY(s.windowIcon().availableSizes().contains(QSize(32, 32)));
        QVERIFY2(s.findChildren<QWidget*>().isEmpty(), "one surface, no child widgets");
        QCOMPARE(s.form(), static_cast<TForm*>(&p.form));
        // The form's timer is the surface's, on its precise one-second rhythm.
        QVERIFY(s.timer().isActive());
        QCOMPARE(s.timer().interval(), 1000);
        QCOMPARE(s.timer().timerType(), Qt::PreciseTimer);
    }

    // What Qt reports of a press, a release, a move and a leave reaches the core's control in its
    // own coordinates, with the buttons and keys held.
    void eventTranslation() {
        QtSurface surface;
        TForm form(surface, {620, 165, 550, 307});
        Probe* probe = form.make<Probe>();
        probe->setBounds({10, 20, 300, 200});
        const QtSurface::Attachment attached = surface.attach(form);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        QWindow* w = surface.windowHandle();

        struct Case {
            const char* what;
            std::function<void()> act;
            std::vector<std::string> want;
        };
        const QPoint a(30, 50);  // 20,30 in the probe
        const Case cases[] = {
            {"a first move in: enter, then the move",
             [&] { QTest::mouseMove(w, a); },
             {"move [] 20,30", "enter"}},
            {"left click",
             [&] { QTest::mouseClick(w, Qt::LeftButton, {}, a); },
             {"down left [left] 20,30", "up left [] 20,30"}},
            {"right click with Ctrl",
             [&] { QTest::mouseClick(w, Qt::RightButton, Qt::ControlModifier, a); },
             {"down right [ctrl|right] 20,30", "up right [ctrl] 20,30"}},
            {"middle click with Shift and Alt",
             [&] {
                 QTest::mouseClick(w, Qt::MiddleButton, Qt::ShiftModifier | Qt::AltModifier, a);
             },
             {"down middle [shift|alt|middle] 20,30", "up middle [shift|alt] 20,30"}},
            {"a double-click: its second press once, marked",
             [&] { QTest::mouseDClick(w, Qt::LeftButton, {}, a); },
             {"down left [left] 20,30", "up left [] 20,30", "down left [left|double] 20,30",
              "up left [] 20,30"}},
            {"a move with the left button held, out of the probe and back",
             [&] {
                 QTest::mousePress(w, Qt::LeftButton, {}, a);
                 QTest::mouseMove(w, QPoint(400, 250));
                 QTest::mouseMove(w, QPoint(40, 60));
                 QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 60));
             },
             {"down left [left] 20,30", "move [left] 390,230", "leave", "move [left] 30,40",
              "enter", "up left [] 30,40"}},
            {"the left and the right button held",
             [&] {
                 QTest::mousePress(w, Qt::LeftButton, {}, a);
                 QTest::mousePress(w, Qt::RightButton, {}, a);
                 QTest::mouseMove(w, QPoint(35, 55));
                 QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(35, 55));
                 QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(35, 55));
             },
             {"move [] 20,30", "down left [left] 20,30", "down right [left|right] 20,30",
              "move [left|right] 25,35", "up left [right] 25,35", "up right [] 25,35"}},
            {"a move with no button held",
             [&] { QTest::mouseMove(w, QPoint(50, 70)); },
             {"move [] 40,50"}},
            // As the window system reports it: the offscreen platform has no pointer to leave.
            {"the pointer leaves the window",
             [&] {
                 QEvent leave(QEvent::Leave);
                 QApplication::sendEvent(&surface, &leave);
             },
             {"leave"}},
        };
        for (const Case& c : cases) {
            probe->log.clear();
            c.act();
            QCoreApplication::processEvents();
            if (probe->log != c.want) {
                std::string got;
                for (const std::string& line : probe->log) {
                    got += "\n    " + line;
                }
                QFAIL(qPrintable(QStringLiteral("%1: got%2").arg(c.what, got.c_str())));
            }
        }
    }

    void canvasDrawsPicturesWhereTheCoreSays() {
        QImage target(60, 40, QImage::Format_RGB32);
        target.fill(0x102030);
        skin::Picture picture = filled(20, 10, 0xAA0000);
        picture.pixels[5] = 0xFF00BB00;  // (5, 0)
        // The key colour: the bottom-left pixel, here also at (19, 0).
        picture.pixels[std::size_t(9 * 20)] = 0xFF0000CC;
        picture.pixels[19] = 0xFF0000CC;

        MaskedPictures masked;
        Fonts fonts;
        {
            QPainter painter(&target);
            QtCanvas canvas(painter, masked, fonts);
            canvas.setClip({0, 0, 60, 40});
            canvas.drawPicture({3, 4}, picture, false);
            canvas.drawPicture({30, 4}, picture, true);
            canvas.setClip({3, 20, 10, 5});  // only 10 x 5 of the next one shows
            canvas.drawPicture({3, 20}, picture, false);
        }
        struct Spot {
            QPoint at;
            QRgb want;
            const char* what;
        };
        const Spot spots[] = {
            {{3, 4}, 0xAA0000, "opaque: top-left corner"},
            {{8, 4}, 0x00BB00, "opaque: its own pixel"},
            {{22, 4}, 0x0000CC, "opaque: the key colour is drawn"},
            {{3, 13}, 0x0000CC, "opaque: bottom-left"},
            {{2, 4}, 0x102030, "opaque: nothing left of it"},
            {{23, 4}, 0x102030, "opaque: nothing right of it"},
            {{30, 4}, 0xAA0000, "keyed: top-left corner"},
            {{35, 4}, 0x00BB00, "keyed: its own pixel"},
            {{49, 4}, 0x102030, "keyed: a key pixel shows what lies beneath"},
            {{30, 13}, 0x102030, "keyed: the bottom-left key pixel too"},
            {{31, 13}, 0xAA0000, "keyed: beside it"},
            {{12, 24}, 0xAA0000, "clipped: the clip's last pixel"},
            {{13, 24}, 0x102030, "clipped: beyond the clip"},
            {{3, 25}, 0x102030, "clipped: below the clip"},
        };
        for (const Spot& p : spots) {
            QVERIFY2(rgb(target.pixel(p.at)) == p.want,
                     qPrintable(QStringLiteral("%1: %2").arg(p.what).arg(rgb(target.pixel(p.at)), 6,
                                                                         16, QLatin1Char('0'))));
        }

        // The masked copy is made once; a picture whose pixels change in place is masked anew.
        QCOMPARE(masked.size(), std::size_t(1));
        const qint64 first = masked.masked(picture).cacheKey();
        QCOMPARE(masked.masked(picture).cacheKey(), first);
        picture.pixels[5] = 0xFF0000CC;  // now a key pixel
        QVERIFY(masked.masked(picture).cacheKey() != first);
        QCOMPARE(qAlpha(masked.masked(picture).pixel(5, 0)), 0);
        QCOMPARE(masked.size(), std::size_t(1));
    }

    // The text's top-left corner is where the core puts it; font, colour and underline as
    // described; the measure is Qt's for the same font.
    void canvasDrawsTextInTheDescribedFont() {
        Fonts fonts;
        const FontSpec spec{"No Such Family", "DejaVu Sans", 11, false, false};
        const QFont& font = fonts.font(spec);
        QCOMPARE(font.families(), (QStringList{"No Such Family", "DejaVu Sans"}));
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(!font.bold() && !font.underline());
        FontSpec boldUnderlined = spec;
        boldUnderlined.bold = true;
        boldUnderlined.underline = true;
        QVERIFY(fonts.font(boldUnderlined).bold() && fonts.font(boldUnderlined).underline());

        const QFontMetrics metrics(font);
        // The box of the drawn pixels; whether all are shades of yellow, and the brightest.
        struct Ink {
            QRect box;
            bool yellowOnly = true;
            QRgb odd = 0;
            int peak = 0;
        };
        auto inkOf = [&](const FontSpec& f, Point at) {
            QImage target(120, 40, QImage::Format_RGB32);
            target.fill(Qt::black);
            MaskedPictures masked;
            QPainter painter(&target);
            QtCanvas canvas(painter, masked, fonts);
            canvas.setClip({0, 0, 120, 40});
            canvas.drawText(at, "EEE", f, 0xFFFF00);
            painter.end();
            Ink ink;
            for (int y = 0; y < target.height(); ++y) {
                for (int x = 0; x < target.width(); ++x) {
                    const QRgb c = rgb(target.pixel(x, y));
                    if (c != 0) {
                        ink.box |= QRect(x, y, 1, 1);
                        if (qBlue(c) >= 0x40 || qRed(c) != qGreen(c)) {
                            ink.yellowOnly = false;
                            ink.odd = c;
                        }
                        ink.peak = std::max(ink.peak, qRed(c));
                    }
                }
            }
            return ink;
        };
        const Ink drawn = inkOf(spec, {10, 5});
        QVERIFY2(drawn.yellowOnly, qPrintable(QString::number(drawn.odd, 16)));
        QVERIFY2(drawn.peak >= 0xC0, "the colour itself, not a dim shade of it");
        const QRect plain = drawn.box;
        QVERIFY2(plain.top() >= 5 && plain.left() >= 10 && plain.left() <= 12,
                 qPrintable(QStringLiteral("%1,%2").arg(plain.left()).arg(plain.top())));
        // "E" stands on the baseline, one ascent below the top.
        QCOMPARE(plain.bottom(), 5 + metrics.ascent() - 1);
        const QRect underlined = inkOf(boldUnderlined, {10, 5}).box;
        QVERIFY2(underlined.bottom() > plain.bottom(), "an underline below the baseline");

        // A stand-in with a size of its own takes it where the named face is missing only.
        FontSpec ownSize = spec;
        ownSize.fallbackHeight = 20;
        QCOMPARE(fonts.font(ownSize).families(), QStringList{"DejaVu Sans"});
        QCOMPARE(fonts.font(ownSize).pixelSize(), 20);
        FontSpec installed = ownSize;
        installed.family = "DejaVu Sans";
        installed.fallback = "No Such Family";
        QCOMPARE(fonts.font(installed).families(), QStringList{"DejaVu Sans"});
        QCOMPARE(fonts.font(installed).pixelSize(), 11);

        QtSurface surface;
        const Size measured = surface.measureText("powered by: ", spec);
        QCOMPARE(measured.width, metrics.horizontalAdvance(QStringLiteral("powered by: ")));
        QCOMPARE(measured.height, metrics.height());
    }

    // The countdown's face is the embedded blackletter (the named one is not installed here),
    // bold, at the stand-in's own size; its digits come out large, bold and white.
    void countdownIsTheEmbeddedBlackletter() {
        QVERIFY(!Fonts::loadEmbedded().isEmpty());
        QCOMPARE(Fonts::loadEmbedded(), QString::fromStdString(countdownFont().fallback));
        Fonts fonts;
        const QFontInfo info(fonts.font(countdownFont()));
        QCOMPARE(info.family(), QString::fromStdString(countdownFont().fallback));
        QCOMPARE(info.pixelSize(), countdownFont().fallbackHeight);
        QVERIFY(info.bold());

        Program p(skin_);
        QVERIFY(p.show());
        const QImage idle = p.onScreen();
        p.form.Timer1->setInterval(3600 * 1000);  // only the ticks this test gives
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kStart);
        for (int tick = 1; tick <= 19; ++tick) {
            p.form.Timer1->fire();
            const std::string caption = p.form.ss->Caption();
            if (!p.form.ss->Visible() || (caption != "9" && caption != "1")) {
                continue;
            }
            const Rect label = p.form.ss->boundsRect();
            QTRY_VERIFY(!whiteInk(p.onScreen(), idle, {112, 144, 34, 52}).isEmpty());
            int count = 0;
            const QRect ink = whiteInk(p.onScreen(), idle, {112, 144, 34, 52}, &count);
            qInfo("\"%s\": ink %dx%d at %d,%d, %d white pixels; label %dx%d", caption.c_str(),
                  ink.width(), ink.height(), ink.x(), ink.y(), count, label.width, label.height);
            // Most of the designed label's 38 rows, and more than a hairline's share of its box.
            QVERIFY2(ink.height() >= 25, "a tall digit");
            QVERIFY2(ink.width() >= (caption == "9" ? 14 : 10), "a broad digit");
            QVERIFY2(count * 100 >= ink.width() * ink.height() * 35, "a bold digit");
            QVERIFY2(QRect(label.left, label.top, label.width, label.height).contains(ink),
                     "inside the label");
        }
    }

    // A click on Start through the window reaches the game; the window shows Stop, drawn at
    // once, before the player hears "stop" and "play".
    void clickOnStartReachesTheCoreAndRepaintsAtOnce() {
        Program p(skin_);
        QVERIFY(p.show());
        // A pixel of the lettering where Stop differs from both Start pictures.
        QPoint letter(-1, -1);
        for (int y = 31; y <= 60 && letter.x() < 0; ++y) {
            for (int x = 24; x <= 163; ++x) {
                const std::uint32_t stop = skin_.stop.passive.pixel(x, y);
                if (stop == skin_.stop.active.pixel(x, y) &&
                    stop != skin_.start.passive.pixel(x, y) &&
                    stop != skin_.start.active.pixel(x, y)) {
                    letter = {x, y};
                    break;
                }
            }
        }
        QVERIFY(letter.x() >= 0);
        const QPoint onWindow = letter + QPoint(37, 51);
        std::vector<bool> stopShown;
        p.player.onPerform = [&](Command) {
            stopShown.push_back(rgb(p.onScreen().pixel(onWindow)) ==
                                rgb(skin_.stop.passive.pixel(letter.x(), letter.y())));
        };
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kStart);
        QCOMPARE(p.player.commands, (std::vector<Command>{Command::stop, Command::play}));
        QCOMPARE(stopShown, (std::vector<bool>{true, true}));
        QVERIFY(p.form.btn_stop->Visible());
        QVERIFY(!p.form.btn_start->Visible());
    }

    // A change the core only invalidates reaches the screen with Qt's next paint.
    void helpClickShowsOnTheScreen() {
        Program p(skin_);
        QVERIFY(p.show());
        const QPoint inPanel(179, 235);
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kHelp);
        QVERIFY(!p.form.Image1->Visible());
        QTRY_COMPARE(rgb(p.onScreen().pixel(inPanel)),
                     rgb(skin_.background.pixel(inPanel.x(), inPanel.y())));
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kHelp);
        QTRY_COMPARE(rgb(p.onScreen().pixel(inPanel)), rgb(skin_.instructions.pixel(100, 60)));
        QVERIFY(p.player.commands.empty());
    }

    void handPointerOverTheLinkOnly() {
        Program p(skin_);
        QVERIFY(p.show());
        QTest::mouseMove(p.win(), kBackground);
        QCOMPARE(p.surface.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(p.win(), onLink(p.form));
        QCOMPARE(p.surface.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(p.win(), QPoint(252, 296));  // on "powered by: "
        QCOMPARE(p.surface.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(p.win(), onLink(p.form));
        QCOMPARE(p.surface.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(p.win(), kStart);
        QCOMPARE(p.surface.cursor().shape(), Qt::ArrowCursor);
    }

    // The desktop gets the exact address, once per press on the link, with the left or the
    // middle button (the right one opens the window's menu).
    void linkReachesTheDesktopWithTheExactAddress() {
        UrlCatcher catcher;
        const QUrl want(QStringLiteral(SEATRUSH_CREDIT_URL));
        QDesktopServices::setUrlHandler(want.scheme(), &catcher, "open");
        Program p(skin_);
        QVERIFY(p.show());
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, QPoint(252, 296));
        QVERIFY(catcher.urls.isEmpty());
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, onLink(p.form));
        Program::waitOutDoubleClick();  // apart, so that the next press is no double-click
        QTest::mouseClick(p.win(), Qt::MiddleButton, {}, onLink(p.form));
        QDesktopServices::unsetUrlHandler(want.scheme());
        QCOMPARE(catcher.urls, (QList<QUrl>{want, want}));
        QCOMPARE(catcher.urls.first().toString(), QStringLiteral(SEATRUSH_CREDIT_URL));
    }

    // No window manager here: the window system refuses to move the window, so the surface
    // follows the pointer itself until the release, with the left or middle button (the right
    // one opens the menu); the core meanwhile hears
    // nothing of the move.
    void backgroundDragMovesTheWindowByHand() {
        Program p(skin_);
        QVERIFY(p.show());
        if (p.win()->startSystemMove()) {
            QSKIP("this platform moves windows itself");
        }
        QtSurface& s = p.surface;
        const QPoint start = s.pos();
        auto moveTo = [&](QPoint globalPointer) {
            QTest::mouseMove(p.win(), globalPointer - s.pos());
        };
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            s.move(start);
            QTRY_COMPARE(s.pos(), start);
            const QPoint pressedAt = start + kBackground;
            QTest::mousePress(p.win(), b, {}, kBackground);
            QVERIFY(s.movingByHand());
            moveTo(pressedAt + QPoint(40, 25));
            QCOMPARE(s.pos(), start + QPoint(40, 25));
            moveTo(pressedAt + QPoint(-100, 10));
            QCOMPARE(s.pos(), start + QPoint(-100, 10));
            QTest::mouseRelease(p.win(), b, {}, kBackground);
            QVERIFY(!s.movingByHand());
            QCOMPARE(s.pos(), start + QPoint(-100, 10));
            QTest::mouseMove(p.win(), kBackground + QPoint(60, 60));
            QCOMPARE(s.pos(), start + QPoint(-100, 10));
            QCOMPARE(s.size(), QSize(550, 307));
        }
        // A press for nowhere moves nothing.
        p.form.WndActImage1->setClickTarget(atNone);
        const QPoint before = s.pos();
        QTest::mousePress(p.win(), Qt::LeftButton, {}, kBackground);
        QVERIFY(!s.movingByHand());
        QTest::mouseMove(p.win(), kBackground + QPoint(30, 30));
        QTest::mouseRelease(p.win(), Qt::LeftButton, {}, kBackground + QPoint(30, 30));
        QCOMPARE(s.pos(), before);
        QVERIFY(p.player.commands.empty());
    }

    // The timer: on with a fresh interval, off silent; its ticks reach the core.
    // Qt's keys become the window's; Ctrl, Alt and Meta keep theirs for the desktop.
    void keyTranslation() {
        const std::pair<int, Key> table[] = {
            {Qt::Key_Space, Key::space},   {Qt::Key_Return, Key::enter},
            {Qt::Key_Enter, Key::enter},   {Qt::Key_PageDown, Key::pageDown},
            {Qt::Key_PageUp, Key::pageUp}, {Qt::Key_Right, Key::right},
            {Qt::Key_Left, Key::left},     {Qt::Key_H, Key::h},
            {Qt::Key_B, Key::b},           {Qt::Key_Period, Key::period},
            {Qt::Key_F11, Key::f11},       {Qt::Key_Escape, Key::escape},
            {Qt::Key_F1, Key::f1},         {Qt::Key_Menu, Key::menu}};
        for (const auto& [qtKey, key] : table) {
            QCOMPARE(keyOf(qtKey, Qt::NoModifier), std::optional<Key>(key));
            QCOMPARE(keyOf(qtKey, Qt::ShiftModifier | Qt::KeypadModifier), std::optional<Key>(key));
            for (auto held : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
                QCOMPARE(keyOf(qtKey, held), std::optional<Key>());
            }
        }
        for (int other : {int(Qt::Key_A), int(Qt::Key_F4), int(Qt::Key_Up), int(Qt::Key_Tab),
                          int(Qt::Key_F10)}) {
            QCOMPARE(keyOf(other, Qt::NoModifier), std::optional<Key>());
        }
        // F10 is the menu's only with Shift.
        QCOMPARE(keyOf(Qt::Key_F10, Qt::ShiftModifier), std::optional<Key>(Key::menu));
        QCOMPARE(keyOf(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier), std::optional<Key>());
    }

    // Real key events through the window: the system's repeats of a held key, flagged by Qt
    // on presses and releases alike, count for nothing; the real release lets the next press in.
    void keysReachTheGameOncePerPress() {
        Program p(skin_);
        QVERIFY(p.show());
        QCOMPARE(p.surface.focusPolicy(), Qt::StrongFocus);
        auto key = [&](QEvent::Type type, int k, bool repeat) {
            QKeyEvent event(type, k, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(&p.surface, &event);
        };
        key(QEvent::KeyPress, Qt::Key_Space, false);
        for (int i = 0; i < 5; ++i) {
            key(QEvent::KeyRelease, Qt::Key_Space, true);
            key(QEvent::KeyPress, Qt::Key_Space, true);
        }
        QCOMPARE(p.player.commands, (std::vector<Command>{Command::stop, Command::play}));
        QVERIFY(p.form.btn_stop->Visible());
        key(QEvent::KeyRelease, Qt::Key_Space, false);
        key(QEvent::KeyPress, Qt::Key_Space, false);
        key(QEvent::KeyRelease, Qt::Key_Space, false);
        QCOMPARE(p.player.commands,
                 (std::vector<Command>{Command::stop, Command::play, Command::stop}));
        QVERIFY(p.form.btn_start->Visible());
        // A key the window does not know is Qt's, and Ctrl+Space is the desktop's.
        QTest::keyClick(&p.surface, Qt::Key_A);
        QTest::keyClick(&p.surface, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(p.player.commands.size(), std::size_t(3));
        // F1 is the help button's click.
        QTest::keyClick(&p.surface, Qt::Key_F1);
        QVERIFY(!p.form.Image1->Visible());
    }

    // F11 fills the screen with the room view; Escape puts the window back exactly where and as
    // large as it was, with its fixed size again. Twice, from two places.
    void fullScreenAndBackToTheExactPlace() {
        Program p(skin_);
        QVERIFY(p.show());
        const QRect screen = p.surface.screen()->geometry();
        for (const QPoint place : {QPoint(620, 165), QPoint(101, 57)}) {
            p.surface.move(place);
            QTRY_COMPARE(p.surface.geometry(), QRect(place, QSize(550, 307)));
            QTest::keyClick(&p.surface, Qt::Key_F11);
            QTRY_VERIFY(p.surface.isFullScreen());
            QTRY_COMPARE(p.surface.geometry(), screen);
            QTRY_COMPARE(p.form.clientRect().size(), (Size{screen.width(), screen.height()}));
            // The calm face over the whole screen: the skin's art, stretched, in the corner
            // far from where the window stood.
            const QImage shot = p.surface.grab().toImage();
            QCOMPARE(shot.size(), screen.size());
            const QRgb corner = shot.pixel(screen.width() - 5, screen.height() - 5);
            QVERIFY2(qGreen(corner) > 60 || qRed(corner) > 60, "the room view is not drawn");

            QTest::keyClick(&p.surface, Qt::Key_Escape);
            QTRY_VERIFY(!p.surface.isFullScreen());
            QTRY_COMPARE(p.surface.geometry(), QRect(place, QSize(550, 307)));
            QCOMPARE(p.surface.minimumSize(), QSize(550, 307));
            QCOMPARE(p.surface.maximumSize(), QSize(550, 307));
            QTRY_COMPARE(p.form.clientRect().size(), (Size{550, 307}));
        }
        // B and "." toggle it as F11 does.
        for (int k : {int(Qt::Key_B), int(Qt::Key_Period)}) {
            QTest::keyClick(&p.surface, k);
            QTRY_VERIFY(p.surface.isFullScreen());
            QTest::keyClick(&p.surface, k);
            QTRY_COMPARE(p.surface.geometry(), QRect(QPoint(101, 57), QSize(550, 307)));
        }
        QVERIFY(p.player.commands.empty());
    }

    // The click target as Qt's edges for a resize, none for the move and for nowhere.
    void clickTargetsBecomeEdges() {
        QCOMPARE(edgesOf(atCaption), Qt::Edges{});
        QCOMPARE(edgesOf(atNone), Qt::Edges{});
        QCOMPARE(edgesOf(atBorderTop), Qt::Edges{Qt::TopEdge});
        QCOMPARE(edgesOf(atBorderRight), Qt::Edges{Qt::RightEdge});
        QCOMPARE(edgesOf(atBorderBottom), Qt::Edges{Qt::BottomEdge});
        QCOMPARE(edgesOf(atBorderLeft), Qt::Edges{Qt::LeftEdge});
        QCOMPARE(edgesOf(atCornerTopRight), Qt::TopEdge | Qt::RightEdge);
        QCOMPARE(edgesOf(atCornerTopLeft), Qt::TopEdge | Qt::LeftEdge);
        QCOMPARE(edgesOf(atCornerBottonRight), Qt::BottomEdge | Qt::RightEdge);
        QCOMPARE(edgesOf(atCornerBottomLeft), Qt::BottomEdge | Qt::LeftEdge);
    }

    void timerTicksReachTheCore() {
        QtSurface surface;
        TickForm form(surface, {620, 165, 550, 307});
        const QtSurface::Attachment attached = surface.attach(form);
        surface.setTimer(true, 30);
        QTRY_VERIFY_WITH_TIMEOUT(form.ticks >= 3, 3000);
        surface.setTimer(false, 30);
        QVERIFY(!surface.timer().isActive());
        const int stopped = form.ticks;
        QTest::qWait(150);
        QCOMPARE(form.ticks, stopped);
        surface.setTimer(true, 1000);
        QCOMPARE(surface.timer().interval(), 1000);
        QVERIFY(surface.timer().remainingTime() > 900);
    }

    // An error in a handler comes up in the application's box, captioned with its title, and
    // the loop goes on; so does one raised outside the window's handlers.
    void errorBoxIsTheApplicationsAndTheLoopGoesOn() {
        Program p(skin_);
        QVERIFY(p.show());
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

        p.form.glGraphicButton3->OnClick = [](TObject*) {
            throw std::runtime_error("Bitmap image is not valid");
        };
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kHelp);
        QTRY_COMPARE(seen.size(), std::size_t(1));
        QCOMPARE(seen[0].title, QStringLiteral("Seatrush"));
        QCOMPARE(seen[0].text, QStringLiteral("Bitmap image is not valid."));
        QCOMPARE(seen[0].icon, QMessageBox::Critical);

        QTimer::singleShot(0, &p.surface, [] { throw std::runtime_error("Lost"); });
        QTRY_COMPARE(seen.size(), std::size_t(2));
        QCOMPARE(seen[1].title, QStringLiteral("Seatrush"));
        QCOMPARE(seen[1].text, QStringLiteral("Lost."));

        // The window still answers.
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kStart);
        QCOMPARE(p.player.commands.size(), std::size_t(2));
    }

    // The close button and the window system's close both end the event loop with 0 once the
    // window is gone and its timer stopped, in the middle of a game, and nothing is sent.
    void everyCloseEndsTheLoopWithZero() {
        struct Way {
            const char* what;
            std::function<void(Program&)> close;
        };
        const Way ways[] = {
            {"close button",
             [](Program& p) { QTest::mouseClick(p.win(), Qt::LeftButton, {}, kClose); }},
            {"the window system's close", [](Program& p) { p.surface.close(); }},
        };
        for (const Way& way : ways) {
            Program p(skin_);
            QVERIFY(p.show());
            QTest::mouseClick(p.win(), Qt::LeftButton, {}, kStart);
            QCOMPARE(p.player.commands.size(), std::size_t(2));
            QTimer::singleShot(0, &p.surface, [&] { way.close(p); });
            QTimer guard;  // so that a broken close cannot hang the test
            guard.setSingleShot(true);
            connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            guard.start(5000);
            const int code = QApplication::exec();
            QVERIFY2(code == 0, way.what);
            QVERIFY2(p.form.closing(), way.what);
            QVERIFY2(!p.surface.isVisible() && !p.surface.timer().isActive(), way.what);
            QCOMPARE(p.player.commands.size(), std::size_t(2));
        }
    }
};

int main(int argc, char** argv) {
    seatrush::Application app(argc, argv);
    // The pictures' window closing must not end the tests' application.
    QApplication::setQuitOnLastWindowClosed(false);
    TestQtHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
