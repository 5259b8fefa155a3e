// skingen: draws the window's pictures and the program icon and writes them to an assets folder.
//
//   skingen ASSETS_DIR [--preview DIR]
//
// The output is the same for the same fonts and Qt: every random choice comes from one fixed
// seed. With --preview it also writes the composed window, once with every button at rest and
// once with every button lit, as PNG files (and 2x enlargements) for looking at.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <cstdio>
#include <vector>

#include "art.h"
#include "catalogue.h"
#include "filewriters.h"
#include "paint.h"

using namespace skingen;

namespace {

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "skingen: %s\n", qPrintable(why));
    std::exit(1);
}

// package: the Debian package the font comes from, or null for one committed in assets/.
QString loadFont(const QString& path, const char* package) {
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0 && package == nullptr)
        fail(QStringLiteral("cannot load %1").arg(path));
    if (id < 0)
        fail(QStringLiteral("cannot load %1 (Debian package %2)").arg(path, package));
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

// The countdown's face as the program embeds it, committed beside the pictures with its
// licence (it comes from no Debian package), and the size the program draws it at.
const QString kCountdownFont = QStringLiteral("fonts/UnifrakturCook.ttf");
constexpr int kCountdownPixels = 40;

// Key-coloured pixels: runs starting at column 0 of the given rows.
struct KeyRun {
    int row;
    int count;
};

struct Glyph {
    const char* file;
    QImage image;
    QRgb key;
    std::vector<KeyRun> runs;
};

// Every pixel equal to `key` is moved off it by one step of blue, so that the only pixels the
// button leaves out are the ones placed on purpose.
void nudgeOff(QImage& img, QRgb key) {
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] ^= 1;
        }
    }
}

void applyKey(Glyph& g) {
    g.image = g.image.convertToFormat(QImage::Format_RGB32);
    nudgeOff(g.image, g.key);
    int expected = 0;
    for (const auto& run : g.runs) {
        for (int x = 0; x < run.count; ++x)
            g.image.setPixel(x, run.row, g.key | 0xFF000000u);
        expected += run.count;
    }
    int found = 0;
    for (int y = 0; y < g.image.height(); ++y)
        for (int x = 0; x < g.image.width(); ++x)
            found += (g.image.pixel(x, y) & 0xFFFFFF) == (g.key & 0xFFFFFF);
    if (found != expected)
        fail(QStringLiteral("%1: %2 key pixels, not %3").arg(g.file).arg(found).arg(expected));
}

// Draws a glyph as the image button does: key-coloured pixels leave what lies beneath.
void drawKeyed(QImage& window, const QImage& glyph, QPoint at, QSize button) {
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < std::min(glyph.height(), button.height()); ++y) {
        for (int x = 0; x < std::min(glyph.width(), button.width()); ++x) {
            const QPoint w = at + QPoint(x, y);
            if (!window.rect().contains(w) || glyph.pixel(x, y) == key)
                continue;
            window.setPixel(w, glyph.pixel(x, y));
        }
    }
}

QImage readBack(const QString& path) {
    QImage img(path);
    if (img.isNull())
        fail(QStringLiteral("Qt cannot read back %1").arg(path));
    return img.convertToFormat(QImage::Format_RGB32);
}

void writePreview(const QString& assets, const QString& dir, const Fonts& fonts, bool active,
                  const QString& name) {
    using seatrush::skin::PictureId;
    // Each picture at the place the catalogue gives the control that shows it.
    const auto file = [&](PictureId id) {
        return assets + "/" +
               QString::fromUtf8(seatrush::skin::entryOf(id)->file.data(),
                                 qsizetype(seatrush::skin::entryOf(id)->file.size()));
    };
    const auto place = [](PictureId id) {
        const seatrush::skin::PictureEntry& e = *seatrush::skin::entryOf(id);
        return std::pair{QPoint(e.left, e.top), QSize(e.width, e.height)};
    };
    const auto keyed = [&](QImage& window, PictureId id) {
        const auto [at, size] = place(id);
        drawKeyed(window, readBack(file(id)), at, size);
    };
    const auto [origin, windowSize] = place(PictureId::background);
    QImage window = readBack(file(PictureId::background)).copy(QRect(origin, windowSize));
    keyed(window, active ? PictureId::start_active : PictureId::start_passive);
    keyed(window, active ? PictureId::close_active : PictureId::close_passive);
    keyed(window, active ? PictureId::help_active : PictureId::help_passive);
    {
        QPainter p(&window);
        p.drawImage(place(PictureId::instructions).first, readBack(file(PictureId::instructions)));
        prepare(p);
        QFont countdown(fonts.countdown);
        countdown.setPixelSize(kCountdownPixels);
        countdown.setBold(true);
        p.setFont(countdown);
        p.setPen(Qt::white);
        p.drawText(QRect(112, 144, 34, 52), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("9"));
        QFont sans(fonts.sans);
        sans.setPixelSize(11);
        p.setFont(sans);
        const QString lead = QStringLiteral("powered by: ");
        p.setPen(Qt::black);
        p.drawText(QRect(248, 288, 177, 17), Qt::AlignLeft | Qt::AlignTop, lead);
        p.setPen(Qt::white);
        const int x = 248 + QFontMetrics(sans).horizontalAdvance(lead);
        p.drawText(QRect(x, 288, 177, 17), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("seatrush.example"));
    }
    window.save(dir + "/" + name + ".png");
    window.scaled(window.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(dir + "/" + name + "_2x.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // A private runtime folder, so Qt has one and does not warn about its absence.
        const QString runtime = QDir::tempPath() + "/skingen-runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--preview")) {
        std::fprintf(stderr, "usage: skingen ASSETS_DIR [--preview DIR]\n");
        return 2;
    }
    const QString assets = args[1];
    const QString preview = args.size() == 4 ? args[3] : QString();
    if (!QDir().mkpath(assets + "/fonts"))
        fail("cannot create " + assets);

    Fonts fonts;
    fonts.headline =
        loadFont("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf", "fonts-comic-neue");
    fonts.hand = fonts.headline;
    fonts.brush =
        loadFont("/usr/share/fonts/truetype/fifthhorseman/dkgBd.ttf", "fonts-dkg-handwriting");
    fonts.countdown = loadFont(assets + "/" + kCountdownFont, nullptr);
    fonts.sans = loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core");

    QSet<QString> written;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        if (!writeFile(assets + "/" + name, bytes))
            fail("cannot write " + assets + "/" + name);
        written.insert(name);
    };
    // The same drawing at 1x, with the key colours placed, and at 2x, where the window takes
    // the key colour and the hit tests from the 1x pictures and so none is placed.
    for (const int scale : {1, 2}) {
        setArtScale(scale);
        const QString dir = scale == 1 ? QString() : QStringLiteral("%1x/").arg(scale);
        if (!dir.isEmpty() && !QDir().mkpath(assets + "/" + dir))
            fail("cannot create " + assets + "/" + dir);
        // The 2x set is drawn straight from the program's copy of its files; the 1x set keeps
        // the bytes it was first committed with.
        const auto bmp = scale == 1 ? &bmpFile : &bmpFileInPlace;
        QImage background = drawBackground();
        // The backdrops of the glyphs are cut from here: keep every key colour out of it.
        if (scale == 1) {
            for (QRgb key : {0x6FB030u, 0x7E8176u, 0x69BE25u, 0x65BC20u})
                nudgeOff(background, key);
        }

        const GlyphPair start = drawBanner(background, fonts, QStringLiteral("START GAME"));
        const GlyphPair stop = drawBanner(background, fonts, QStringLiteral("STOP"));
        const GlyphPair close = drawClose(background);
        const GlyphPair help = drawHelp(background, fonts);

        // Where the buttons' key colour lies: only in rows that never show, or in a corner or two.
        const std::vector<KeyRun> startActive{{96, 187}, {95, 40}, {94, 10}, {93, 3}};    // 240
        const std::vector<KeyRun> startPassive{{96, 187}, {95, 70}, {94, 25}, {93, 10}};  // 292
        std::vector<Glyph> glyphs{
            {"start_active.bmp", start.active, 0x6FB030, startActive},
            {"start_passive.bmp", start.passive, 0x6FB030, startPassive},
            {"stop_active.bmp", stop.active, 0x6FB030, startActive},
            {"stop_passive.bmp", stop.passive, 0x6FB030, startPassive},
            {"close_active.bmp", close.active, 0x7E8176, {{35, 3}, {34, 2}}},
            {"close_passive.bmp", close.passive, 0x7E8176, {{35, 3}, {34, 2}}},
            {"help_active.bmp", help.active, 0x69BE25, {{55, 1}}},
            {"help_passive.bmp", help.passive, 0x65BC20, {{55, 5}, {54, 1}}},
        };

        write(dir + "background.bmp", bmp(background));
        write(dir + "instructions.bmp",
              bmp(drawInstructions(background, fonts, QStringLiteral("1. start your player"))));
        write(dir + "instructions_winamp.bmp",
              bmp(drawInstructions(background, fonts, QStringLiteral("1. start winamp"))));
        for (auto& g : glyphs) {
            if (scale == 1)
                applyKey(g);
            write(dir + g.file, bmp(g.image));
        }
        // Every picture of the catalogue is drawn: a row added there and not here fails now.
        for (const seatrush::skin::PictureEntry& e : seatrush::skin::kPictures) {
            const QString name = QString::fromUtf8(e.file.data(), qsizetype(e.file.size()));
            if (!written.contains(dir + name))
                fail("the catalogue's " + name + " was not drawn at " + QString::number(scale) +
                     "x");
        }
    }
    setArtScale(1);
    write("mainicon.ico", icoFile(drawIcon(fonts)));
    // The desktop's larger icons (hicolor sizes), as PNG.
    if (!QDir().mkpath(assets + "/icons"))
        fail("cannot create " + assets + "/icons");
    for (const int size : {48, 128, 256}) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!drawIcon(fonts, size).save(&buffer, "PNG"))
            fail(QStringLiteral("cannot make the %1 px icon").arg(size));
        write(QStringLiteral("icons/%1.png").arg(size), png);
    }

    if (!preview.isEmpty()) {
        QDir().mkpath(preview);
        writePreview(assets, preview, fonts, false, "preview_passive");
        writePreview(assets, preview, fonts, true, "preview_active");
    }
    return 0;
}
