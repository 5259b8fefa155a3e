// The Qt host at the screen's scale (QT_SCALE_FACTOR, set by the test's runner; run once at
// each of 1, 1.25, 1.5 and 2): the window's size in device pixels, its pictures drawn 1:1 from
// the set that scale calls for (the 2x drawing, or the 1x pixels at 1) at the device pixels of
// their logical places, the texts at full resolution, only the needed set decoded, and every
// control answering at its logical place.

#include <QDesktopServices>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cstdint>
#include <string>
#include <vector>

#include "mainform_unit.h"
#include "picture.h"
#include "player.h"
#include "scaledart.h"
#include "surface.h"

using namespace seatrush;
using namespace seatrush::ui;

namespace {

class RecordingPlayer final : public seatrush::player::Player {
  public:
    void perform(seatrush::player::Command command) override { commands.push_back(command); }
    std::vector<seatrush::player::Command> commands;
};

class FixedDraws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int /*count*/) override { return 0; }
};

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
};

struct Program {
    RecordingPlayer player;
    FixedDraws draws;
    QtSurface surface;
    TForm1 form;
    QtSurface::Attachment attached;

    explicit Program(const skin::Skin& skin)
        : form((surface.useSkin(skin), surface), skin, player, &draws),
          attached(surface.attach(form)) {}
    QWindow* win() { return surface.windowHandle(); }
    // The window as it is on the screen, in device pixels.
    QImage shot() { return surface.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The window composed by hand from the pictures at the scale: each visible control's art (the
// 2x drawing for every scale above 1, as the program carries it) at the device pixels of its
// logical place, clipped to its rectangle, key-coloured pixels of the 1x picture left out.
QImage expected(const TForm1& form, double scale, bool useLarger) {
    const Rect window = toDevice(form.clientRect(), scale);
    QImage out(window.width, window.height, QImage::Format_RGB32);
    out.fill(Qt::black);
    auto put = [&](const TControl& control, const skin::Picture& picture, const char* name,
                   bool keyed) {
        const skin::Picture larger = useLarger ? skin::largerPicture(name, 2) : skin::Picture{};
        std::vector<StoredSet> sets;
        if (!larger.empty()) {
            sets.push_back({2, &larger});
        }
        const DeviceArt art =
            artForScale(picture, sets, scale, control.boundsRect().topLeft(), keyed);
        const Rect clip = toDevice(control.boundsRect(), scale).intersected(window);
        for (int y = 0; y < art.device.height; ++y) {
            for (int x = 0; x < art.device.width; ++x) {
                const std::uint32_t p =
                    art.pixels[std::size_t(y) * std::size_t(art.device.width) + std::size_t(x)];
                const Point at{art.device.left + x, art.device.top + y};
                if (p != 0 && clip.contains(at)) {
                    out.setPixel(at.x, at.y, p);
                }
            }
        }
    };
    put(*form.WndActImage1, form.WndActImage1->Picture(), "background", false);
    // Each button in the state it is in.
    auto button = [&](const TglGraphicButton& b, const std::string& name) {
        const char* state = b.state() == TglGraphicButton::State::active   ? "_active"
                            : b.state() == TglGraphicButton::State::pushed ? "_pushed"
                                                                           : "_passive";
        put(b, b.currentGlyph(), (name + state).c_str(), true);
    };
    button(*form.btn_start, "start");
    button(*form.btn_close, "close");
    button(*form.glGraphicButton3, "help");
    put(*form.Image1, form.Image1->Picture(), "instructions", false);
    return out;
}

// Pixels that differ, outside the credit line (text, compared apart) and the window's last
// device column and row (which may belong to no logical pixel).
int differing(const QImage& a, const QImage& b, const Rect& text) {
    int n = 0;
    for (int y = 0; y + 1 < a.height(); ++y) {
        for (int x = 0; x + 1 < a.width(); ++x) {
            if (!text.contains({x, y}) &&
                (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                ++n;
            }
        }
    }
    return n;
}

}  // namespace

class TestScaled : public QObject {
    Q_OBJECT

    skin::Skin skin_;
    double scale_ = 1.0;

    QPoint centreOf(const TControl& c) const {
        const Rect& r = c.boundsRect();
        return {r.left + r.width / 2, r.top + r.height / 2};
    }

  private slots:
    void initTestCase() {
        skin_ = skin::loadSkin();
        Program p(skin_);
        p.surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.surface));
        scale_ = p.surface.devicePixelRatioF();
        const double asked = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        QCOMPARE(scale_, asked);
        qInfo("device pixel ratio %g", scale_);
    }

    void sizeInDevicePixels() {
        Program p(skin_);
        p.surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.surface));
        const Rect device = toDevice(p.form.clientRect(), scale_);
        const QImage shot = p.shot();
        qInfo("window %dx%d logical, %dx%d device pixels", p.surface.width(), p.surface.height(),
              shot.width(), shot.height());
        QCOMPARE(p.surface.size(), QSize(550, 307));
        QCOMPARE(shot.size(), QSize(device.width, device.height));
        // The sizes measured on Xvfb with Xft.dpi for the same scales.
        const QSize want = scale_ == 1.25  ? QSize(688, 384)
                           : scale_ == 1.5 ? QSize(825, 461)
                           : scale_ == 2.0 ? QSize(1100, 614)
                                           : QSize(550, 307);
        QCOMPARE(shot.size(), want);
    }

    void picturesComeFromTheSetTheScaleCallsFor() {
        Program p(skin_);
        p.surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.surface));
        const QImage shot = p.shot();
        const Rect credit = toDevice(Rect{246, 286, 181, 21}, scale_);
        const QImage want = expected(p.form, scale_, true);
        QCOMPARE(shot.size(), want.size());
        QCOMPARE(differing(shot, want, credit), 0);
        const QString out = qEnvironmentVariable("SEATRUSH_SHOT_DIR");
        if (!out.isEmpty()) {
            shot.save(QStringLiteral("%1/qt-offscreen-%2.png").arg(out).arg(int(scale_ * 100)));
        }
        if (scale_ == 1.0) {
            QCOMPARE(p.surface.skinArt().decodedSets(), std::size_t(0));
            return;
        }
        // Not the 1x pixels enlarged: most of the window differs from what they would give.
        const QImage fromOne = expected(p.form, scale_, false);
        QVERIFY(differing(shot, fromOne, credit) > shot.width() * shot.height() / 10);
        // Only what the window shows was decoded: the background, the instructions and the
        // three passive glyphs on show.
        QCOMPARE(p.surface.skinArt().decodedSets(), std::size_t(5));
        if (scale_ == 2.0) {
            // The 2x background as Qt's own reader sees it, pixel for pixel where nothing lies
            // above it.
            const QImage bmp = QImage(QStringLiteral(SEATRUSH_ASSETS_DIR "/2x/background.bmp"))
                                   .convertToFormat(QImage::Format_RGB32);
            int off = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 500; x < 1000; ++x)
                    off += (bmp.pixel(x, y) & 0xFFFFFF) != (shot.pixel(x, y) & 0xFFFFFF);
            QCOMPARE(off, 0);
            // The credit line at full resolution: letters with edges finer than two pixels.
            int fine = 0;
            for (int y = credit.top; y + 1 < credit.bottom(); y += 2)
                for (int x = credit.left; x + 1 < credit.right(); x += 2)
                    fine += shot.pixel(x, y) != shot.pixel(x + 1, y) ||
                            shot.pixel(x, y) != shot.pixel(x, y + 1);
            QVERIFY2(fine > 50, qPrintable(QString::number(fine)));
        }
    }

    // Every control answers a click at its logical place; the key-coloured corner of the close
    // glyph is not part of the button, and the window's own size does not change what is hit.
    void everyControlAnswersAtItsLogicalPlace() {
        UrlCatcher catcher;
        const QUrl link(QStringLiteral(SEATRUSH_CREDIT_URL));
        QDesktopServices::setUrlHandler(link.scheme(), &catcher, "open");
        Program p(skin_);
        p.surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.surface));
        TForm1& f = p.form;

        QTest::mouseClick(p.win(), Qt::LeftButton, {}, centreOf(*f.glGraphicButton3));
        QVERIFY(!f.Image1->Visible());
        QTest::qWait(600);  // apart, so that no two clicks make a double-click
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, centreOf(*f.btn_start));
        QVERIFY(f.btn_stop->Visible());
        QVERIFY(!f.btn_start->Visible());
        QTest::qWait(600);
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, centreOf(*f.btn_stop));
        QVERIFY(f.btn_start->Visible());
        QTest::qWait(600);
        // The last of Start's columns that its picture leaves bare still clicks.
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, QPoint(233, 90));
        QVERIFY(f.btn_stop->Visible());
        QTest::qWait(600);
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, QPoint(233, 90));
        QVERIFY(f.btn_start->Visible());

        // Hover: lit on the cross's picture, not on its key-coloured corner (504, 269 + 35).
        QTest::mouseMove(p.win(), QPoint(524, 287));
        QCOMPARE(f.btn_close->state(), TglGraphicButton::State::active);
        QTest::mouseMove(p.win(), QPoint(504, 304));
        QCOMPARE(f.btn_close->state(), TglGraphicButton::State::passive);
        QTest::mouseMove(p.win(), QPoint(507, 304));
        QCOMPARE(f.btn_close->state(), TglGraphicButton::State::active);

        const Rect r = f.HTMLabel1->linkRect().translated(f.HTMLabel1->boundsRect().topLeft());
        const QPoint onLink(r.left + r.width / 2, r.top + r.height / 2);
        QTest::mouseMove(p.win(), onLink);
        QCOMPARE(p.surface.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, onLink);
        QDesktopServices::unsetUrlHandler(link.scheme());
        QCOMPARE(catcher.urls, QList<QUrl>{link});

        // The background under the hidden instructions takes the press: the window moves.
        QTest::qWait(600);
        QTest::mousePress(p.win(), Qt::LeftButton, {}, QPoint(150, 230));
        // No window manager here to take the move: the surface follows the pointer itself.
        QVERIFY(p.surface.movingByHand());
        QTest::mouseRelease(p.win(), Qt::LeftButton, {}, QPoint(150, 230));
        QVERIFY(!p.surface.movingByHand());

        QTest::qWait(600);
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, centreOf(*f.btn_close));
        QVERIFY(f.closing());
    }
};

QTEST_MAIN(TestScaled)
#include "tst_scaled.moc"
