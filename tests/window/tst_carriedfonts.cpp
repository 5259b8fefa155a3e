// The faces the Qt host carries, drawn by the host itself with FreeType: the pixels and measures
// of Qt's own drawing of the same face, glyphs made for the device's resolution on a scaled
// screen, Qt left for what they cannot show, and no system font database read for the window's
// texts.

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <string>

#include "carriedfonts.h"
#include "htmlabel.h"
#include "label.h"
#include "mainform_unit.h"
#include "qtcanvas.h"
#include "surface.h"

using namespace seatrush;
using namespace seatrush::ui;

Q_DECLARE_METATYPE(seatrush::ui::FontSpec)

namespace {

// A background with every shade under the text, so that blending shows.
QImage backdrop(QSize size, qreal dpr = 1) {
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(20, 60, 110));
    g.setColorAt(1, QColor(210, 230, 170));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    return image;
}

// The face Qt finds for a carried font: the system's DejaVu Sans, and the countdown's face as
// the host registers it.
QFont qtFontFor(const FontSpec& spec) {
    Fonts::loadEmbedded();
    QFont font;
    font.setFamilies({QString::fromStdString(spec.fallback)});
    font.setPixelSize(spec.fallbackHeight > 0 ? spec.fallbackHeight : spec.height);
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    return font;
}

struct Difference {
    int pixels = 0;  // differing by more than a rounding step in some channel
    int largest = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int delta =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, delta);
            d.pixels += delta > 1 ? 1 : 0;
        }
    }
    return d;
}

// The box of the pixels that differ from the bare backdrop, and how much ink they hold.
struct Ink {
    QRect box;
    double amount = 0;
};
Ink inkOf(const QImage& drawn, const QImage& bare) {
    Ink ink;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            const QRgb q = bare.pixel(x, y);
            const int delta =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
            if (delta > 8) {
                ink.box |= QRect(x, y, 1, 1);
            }
            ink.amount += delta;
        }
    }
    return ink;
}

FontSpec underlined(FontSpec spec) {
    spec.underline = true;
    return spec;
}

FontSpec sizedAt(FontSpec spec, int pixels) {
    spec.height = pixels;
    spec.fallbackHeight = spec.fallbackHeight > 0 ? pixels : 0;
    return spec;
}

// A window of the credit line and the countdown only, as the game's window has them.
struct TextWindow : TForm {
    THTMLabel* credit;
    TLabel* countdown;
    explicit TextWindow(WindowHost& host) : TForm(host, {620, 165, 550, 307}) {
        countdown = make<TLabel>();
        countdown->setBounds({112, 144, 34, 38});
        countdown->setFont(countdownFont());
        countdown->setFontColor(clWhite);
        countdown->setCaption("15");
        credit = make<THTMLabel>("https://seatrush.example/", "seatrush.example");
        credit->setBounds({248, 288, 177, 17});
        credit->setFont(windowFont());
        credit->setURLColor(clWhite);
        credit->setHoverFontColor(clYellow);
    }
};

// Whether the process has one of fontconfig's caches of the system's fonts mapped, as it has
// from the first question anything asks it about fonts on.
bool systemFontCacheMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/fontconfig/") && line.contains(".cache-")) {
            return true;
        }
    }
    return false;
}

}  // namespace

class CarriedFontsTest : public QObject {
    Q_OBJECT

  private slots:
    // First, while nothing has asked Qt for a font yet.
    void theWindowsTextsNeedNoSystemFonts() {
        QVERIFY2(!systemFontCacheMapped(), "fontconfig was read before the test began");
        QtSurface surface;
        TextWindow form(surface);
        const QtSurface::Attachment attached = surface.attach(form);
        QSignalSpy painted(&surface, &QtSurface::firstPainted);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        QTRY_COMPARE(painted.count(), 1);
        // The hover look is drawn too.
        QTest::mouseMove(surface.windowHandle(),
                         QPoint(248 + form.credit->linkRect().left + 2, 288 + 5));
        QTRY_VERIFY(form.credit->linkHovered());
        const QImage shot = surface.grab().toImage();
        QVERIFY(!inkOf(shot.copy(248, 288, 177, 17), QImage(177, 17, QImage::Format_RGB32))
                     .box.isEmpty());
        QVERIFY2(!systemFontCacheMapped(), "drawing the window's texts read the system's fonts");
        // Whereas a text in a face of the system's has them read.
        QVERIFY(QFontMetrics(qtFontFor(windowFont())).height() > 0);
        QVERIFY2(systemFontCacheMapped(), "the probe does not see fontconfig's caches");
    }

    void drawsAsQtDoes_data() {
        QTest::addColumn<FontSpec>("spec");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("colour");
        const QString prefix = QString::fromUtf8(THTMLabel::kPrefix.data(),
                                                 static_cast<qsizetype>(THTMLabel::kPrefix.size()));
        QTest::newRow("credit prefix") << windowFont() << prefix << uint(clWindowText);
        QTest::newRow("link") << windowFont() << QStringLiteral("seatrush.example")
                              << uint(clWhite);
        QTest::newRow("link, hovered")
            << underlined(windowFont()) << QStringLiteral("seatrush.example") << uint(clYellow);
        QTest::newRow("accents and kerned pairs")
            << windowFont() << QStringLiteral("Árvíztűrő tükörfúrógép: AV To 7,5%")
            << uint(clWhite);
        QTest::newRow("window face at 40 px")
            << sizedAt(windowFont(), 40) << QStringLiteral("Wag 0123") << uint(clYellow);
        QTest::newRow("countdown 15") << countdownFont() << QStringLiteral("15") << uint(clWhite);
        QTest::newRow("countdown 9") << countdownFont() << QStringLiteral("9") << uint(clWhite);
        QTest::newRow("countdown 1") << countdownFont() << QStringLiteral("1") << uint(clWhite);
    }

    // The same pixels as QPainter::drawText with the same face and size, within a step of
    // rounding; the same measures as QFontMetrics.
    void drawsAsQtDoes() {
        QFETCH(FontSpec, spec);
        QFETCH(QString, text);
        QFETCH(uint, colour);
        const std::string utf8 = text.toStdString();
        CarriedFonts& carried = CarriedFonts::instance();
        QVERIFY(carried.draws(spec, utf8));

        const QFont font = qtFontFor(spec);
        QCOMPARE(QFontInfo(font).family(), QString::fromStdString(spec.fallback));
        const QFontMetrics metrics(font);
        const Size measured = carried.measure(spec, utf8);
        QCOMPARE(measured.width, metrics.horizontalAdvance(text));
        QCOMPARE(measured.height, metrics.height());

        const QSize size(measured.width + 40, measured.height + 30);
        const Point at{13, 9};
        QImage ours = backdrop(size);
        QImage theirs = ours.copy();
        {
            QPainter p(&ours);
            carried.draw(p, at, utf8, spec, colour);
        }
        {
            QPainter p(&theirs);
            p.setFont(font);
            p.setPen(QColor::fromRgb(0xFF000000u | colour));
            p.drawText(QPoint(at.x, at.y + metrics.ascent()), text);
        }
        const Difference d = compare(ours, theirs);
        QVERIFY2(d.pixels == 0,
                 qPrintable(
                     QStringLiteral("%1 pixels differ, by up to %2").arg(d.pixels).arg(d.largest)));
        QVERIFY(!inkOf(ours, backdrop(size)).box.isEmpty());
    }

    // Beyond the sizes Qt keeps glyph images for it fills outlines instead: the same place,
    // size and weight, if not the same hinting.
    void hugeTextKeepsQtsPlaceAndSize() {
        for (const FontSpec& spec : {sizedAt(countdownFont(), 300), sizedAt(windowFont(), 150)}) {
            const std::string text = "7";
            CarriedFonts& carried = CarriedFonts::instance();
            QVERIFY(carried.draws(spec, text));
            const QFont font = qtFontFor(spec);
            const QFontMetrics metrics(font);
            QCOMPARE(carried.measure(spec, text).width,
                     metrics.horizontalAdvance(QString::fromStdString(text)));
            const QSize size(metrics.horizontalAdvance(QStringLiteral("7")) + 40,
                             metrics.height() + 40);
            const QImage bare = backdrop(size);
            QImage ours = bare.copy();
            QImage theirs = bare.copy();
            {
                QPainter p(&ours);
                carried.draw(p, {20, 20}, text, spec, clWhite);
            }
            {
                QPainter p(&theirs);
                p.setFont(font);
                p.setPen(Qt::white);
                p.drawText(QPoint(20, 20 + metrics.ascent()), QStringLiteral("7"));
            }
            const Ink a = inkOf(ours, bare);
            const Ink b = inkOf(theirs, bare);
            const QString both = QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                                     .arg(a.box.x())
                                     .arg(a.box.y())
                                     .arg(a.box.width())
                                     .arg(a.box.height())
                                     .arg(b.box.x())
                                     .arg(b.box.y())
                                     .arg(b.box.width())
                                     .arg(b.box.height());
            QVERIFY2(!b.box.isEmpty(), qPrintable(both));
            for (const int edge :
                 {a.box.left() - b.box.left(), a.box.top() - b.box.top(),
                  a.box.right() - b.box.right(), a.box.bottom() - b.box.bottom()}) {
                QVERIFY2(std::abs(edge) <= 2, qPrintable(both));
            }
            QVERIFY2(std::abs(a.amount - b.amount) <= 0.03 * b.amount,
                     qPrintable(QStringLiteral("ink %1 against %2").arg(a.amount).arg(b.amount)));
        }
    }

    // On a device of twice the pixels the glyphs are made for those pixels: the text at 11 px
    // on it is the text at 22 px on a plain one, placed at twice the point.
    void aScaledDeviceGetsGlyphsOfItsOwnResolution() {
        CarriedFonts& carried = CarriedFonts::instance();
        for (const FontSpec& spec : {windowFont(), countdownFont()}) {
            const std::string text = "seatrush 15";
            QVERIFY(carried.draws(spec, text));
            const Size measured = carried.measure(spec, text);
            const QSize size(measured.width + 20, measured.height + 20);
            QImage scaled = backdrop(size, 2);
            QImage plain = backdrop(size * 2);
            {
                QPainter p(&scaled);
                carried.draw(p, {5, 7}, text, spec, clWhite);
            }
            {
                FontSpec doubled = spec;
                doubled.height *= 2;
                doubled.fallbackHeight *= 2;
                QPainter p(&plain);
                carried.draw(p, {10, 14}, text, doubled, clWhite);
            }
            QCOMPARE(scaled.size(), plain.size());
            const Difference d = compare(scaled, plain);
            QVERIFY2(d.pixels == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(d.pixels)));
        }
    }

    // Faces it does not carry, and characters its faces lack, are Qt's to draw.
    void otherFacesAndCharactersGoToQt() {
        CarriedFonts& carried = CarriedFonts::instance();
        const std::vector<std::string> families = carried.families();
        QVERIFY(std::find(families.begin(), families.end(), windowFont().fallback) !=
                families.end());
        QVERIFY(std::find(families.begin(), families.end(), countdownFont().fallback) !=
                families.end());
        QVERIFY(carried.draws(windowFont(), ""));
        // Sizes: any from a pixel to a whole screen's height; none, or beyond, is Qt's.
        QVERIFY(carried.draws(sizedAt(countdownFont(), 1), "9"));
        QVERIFY(carried.draws(sizedAt(countdownFont(), 2048), "9"));
        QVERIFY(!carried.draws(sizedAt(countdownFont(), 2049), "9"));
        QVERIFY(!carried.draws(sizedAt(windowFont(), 0), "9"));
        QVERIFY(!carried.draws(sizedAt(windowFont(), -11), "9"));
        QVERIFY(!carried.draws({"No Such Family", "Nor This One", 11, false, false}, "abc"));
        QVERIFY(!carried.draws(windowFont(), "abc \xE4\xB8\xAD"));  // a Han character
        QVERIFY(!carried.draws(countdownFont(), "9\xE4\xB8\xAD"));

        // The canvas then draws through Qt: the Latin letters still show.
        const QSize size(120, 30);
        const QImage bare = backdrop(size);
        QImage drawn = bare.copy();
        {
            Fonts fonts;
            MaskedPictures masked;
            QPainter p(&drawn);
            QtCanvas canvas(p, masked, fonts);
            canvas.setClip({0, 0, 120, 30});
            canvas.drawText({4, 4}, "abc \xE4\xB8\xAD", windowFont(), clWhite);
        }
        QVERIFY(!inkOf(drawn, bare).box.isEmpty());
    }
};

// Qt's own test main asks for fonts before the first test: the application is made here.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CarriedFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_carriedfonts.moc"
