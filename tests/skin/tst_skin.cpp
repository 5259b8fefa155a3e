// loadSkin(): every picture the window shows, read from the embedded stored form, must be the
// committed file pixel for pixel (as decoded here by hand and by Qt's own reader); the embedded
// stored forms and font are the committed files byte for byte; a missing or broken stored
// picture is refused by name.
#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <functional>

#include "embedded.h"
#include "picture.h"
#include "pixels.h"

using seatrush::skin::countdownFont;
using seatrush::skin::loadSkin;
using seatrush::skin::loadSkinFrom;
using seatrush::skin::Picture;
using seatrush::skin::PictureError;
using seatrush::skin::Skin;
using seatrush::skin::storedPicture;

namespace {

// Paths set at compile time: the folder of committed pictures, the instructions picture's file
// name inside it, and the font file.
const QString kAssets = QStringLiteral(SEATRUSH_SKIN_ASSETS);
const QString kInstructions = QStringLiteral(SEATRUSH_SKIN_INSTRUCTIONS);
const QString kCountdownFont = QStringLiteral(SEATRUSH_COUNTDOWN_FONT);

// Every stored picture the window reads.
const QStringList kStoredNames = {
    "background.picture", "instructions.picture", "start_active.glyph", "start_passive.glyph",
    "start_pushed.glyph", "stop_active.glyph",    "stop_passive.glyph", "stop_pushed.glyph",
    "close_active.glyph", "close_passive.glyph",  "close_pushed.glyph", "help_active.glyph",
    "help_passive.glyph", "help_pushed.glyph"};

using Pick = std::function<Picture(const Skin&)>;
using Damage = std::function<void(const QString&)>;

// The committed file's pixels, read here without Qt's decoder: the 24-bit bottom-up layout
// every window picture has. A null image when the file is not of that layout.
QImage committedPixels(const QString& file, QString* why) {
    // Checks only the fields this reader relies on; any other layout is reported through why
    // rather than decoded.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = "cannot open " + file;
        return {};
    }
    const QByteArray b = f.readAll();
    auto u32 = [&](int at) {
        return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
               quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
    };
    // Only the low byte of bits per pixel at 28 is checked, and the header size at 14 must be
    // exactly 40.
    if (b.size() < 54 || !b.startsWith("BM") || u32(14) != 40 || quint8(b[28]) != 24) {
        *why = file + " is not a 24-bit bitmap with a 40-byte header";
        return {};
    }
    const int w = int(u32(18));
    const int h = int(u32(22));
    const int offset = int(u32(10));
    // Rows of 3 bytes a pixel padded to 4: width 41 gives 124.
    const int stride = (w * 3 + 3) / 4 * 4;
    // The sum is formed in 64 bits so a large header value cannot overflow before it is compared
    // with the file size.
    if (w <= 0 || h <= 0 || qint64(offset) + qint64(stride) * h > b.size()) {
        *why = file + " has a header that does not fit its size";
        return {};
    }
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Image row y comes from file row h - 1 - y, since the file stores the bottom row first.
        const char* row = b.constData() + offset + qint64(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            img.setPixel(x, y,
                         qRgb(quint8(row[3 * x + 2]), quint8(row[3 * x + 1]), quint8(row[3 * x])));
        }
    }
    return img;
}

QImage qtPixels(const QString& file) {
    QImageReader reader(file, "bmp");
    reader.setAutoDetectImageFormat(false);
    // A file Qt refuses gives a null image, which stays null after conversion.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // Empty when the file cannot be opened, which callers treat as unreadable.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray toBytes(std::span<const std::uint8_t> s) {
    return QByteArray(reinterpret_cast<const char*>(s.data()), static_cast<qsizetype>(s.size()));
}

QByteArray le32(std::uint32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) {
        b.append(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    return b;
}

// The embedded stored pictures written out as files, as loadSkinFrom() reads them.
bool writeStored(const QString& folder) {
    for (const QString& name : kStoredNames) {
        QFile f(folder + '/' + name);
        const QByteArray data = toBytes(storedPicture(name.toStdString()));
        if (data.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Damage)

class SkinTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void pushedIsPassive();
    void folderCopyReadsTheSame();
    void unknownNameIsNotEmbedded();
    void largerCopyOnlyOfTheProgramsOwnPicture();
    void countdownFontIsTheCommittedFile();
    void refused_data();
    void refused();

  private:
    // Loaded once in initTestCase and shared by every test after it.
    Skin skin_;
};

void SkinTest::initTestCase() {
    try {
        skin_ = loadSkin();
    } catch (const PictureError& e) {
        // A read error fails initTestCase, so no other test runs against a partial skin.
        QFAIL(e.what());
    }
}

void SkinTest::pictures_data() {
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("key");  // bottom-left colour; empty where none is used
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("storedBytes");

    // The stored form: a picture control's data is 14 bytes more than the file (length byte,
    // "TPNGImage", count), a glyph's 4 (count).
    auto row = [](const char* name, Pick pick, const QString& file, QSize size, const char* key) {
        // The committed file's size: 54 header bytes plus rows of 3 bytes a pixel padded to 4, so
        // 41 x 36 gives 4518.
        const int fileBytes = 54 + (size.width() * 3 + 3) / 4 * 4 * size.height();
        // The row name gives the stored name: "start active" becomes start_active.glyph, and only
        // background and instructions use the picture form.
        const QString tag = QString::fromLatin1(name).replace(' ', '_');
        const bool control = tag == "background" || tag == "instructions";
        QTest::newRow(name) << pick << file << size << QString::fromLatin1(key)
                            << (control ? tag + ".picture" : tag + ".glyph")
                            << fileBytes + (control ? 14 : 4);
    };
    row(
        "background", [](const Skin& s) { return s.background; }, "background.bmp", {550, 309}, "");
    row(
        "instructions", [](const Skin& s) { return s.instructions; }, kInstructions, {205, 121},
        "");
    row(
        "start active", [](const Skin& s) { return s.start.active; }, "start_active.bmp", {187, 97},
        "#6FB030");
    row(
        "start passive", [](const Skin& s) { return s.start.passive; }, "start_passive.bmp",
        {187, 97}, "#6FB030");
    // Pushed reads the passive file, since the two pictures must be equal.
    row(
        "start pushed", [](const Skin& s) { return s.start.pushed; }, "start_passive.bmp",
        {187, 97}, "#6FB030");
    row(
        "stop active", [](const Skin& s) { return s.stop.active; }, "stop_active.bmp", {187, 97},
        "#6FB030");
    row(
        "stop passive", [](const Skin& s) { return s.stop.passive; }, "stop_passive.bmp", {187, 97},
        "#6FB030");
    row(
        "stop pushed", [](const Skin& s) { return s.stop.pushed; }, "stop_passive.bmp", {187, 97},
        "#6FB030");
    row(
        "close active", [](const Skin& s) { return s.close.active; }, "close_active.bmp", {41, 36},
        "#7E8176");
    row(
        "close passive", [](const Skin& s) { return s.close.passive; }, "close_passive.bmp",
        {41, 36}, "#7E8176");
    row(
        "close pushed", [](const Skin& s) { return s.close.pushed; }, "close_passive.bmp", {41, 36},
        "#7E8176");
    row(
        "help active", [](const Skin& s) { return s.help.active; }, "help_active.bmp", {64, 56},
        "#69BE25");
    row(
        "help passive", [](const Skin& s) { return s.help.passive; }, "help_passive.bmp", {64, 56},
        "#65BC20");
    row(
        "help pushed", [](const Skin& s) { return s.help.pushed; }, "help_passive.bmp", {64, 56},
        "#65BC20");
}

void SkinTest::pictures() {
    QFETCH(Pick, pick);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(int, storedBytes);

    // The embedded stored form is the committed file behind its prefix, byte for byte.
    const QByteArray committedFile = readAll(kAssets + '/' + file);
    QVERIFY2(!committedFile.isEmpty(), qPrintable("cannot read " + file));
    const QByteArray storedData = toBytes(storedPicture(stored.toStdString()));
    QCOMPARE(storedData.size(), storedBytes);
    // A picture control's data begins with length byte 9 and "TPNGImage"; a glyph's begins with
    // the count.
    const QByteArray prefix =
        stored.endsWith(".picture") ? QByteArray("\x09TPNGImage") : QByteArray();
    QCOMPARE(storedData,
             prefix + le32(static_cast<std::uint32_t>(committedFile.size())) + committedFile);

    const Picture got = pick(skin_);
    QCOMPARE(got.width, size.width());
    QCOMPARE(got.height, size.height());
    QCOMPARE(got.pixels.size(), static_cast<std::size_t>(size.width() * size.height()));
    if (!key.isEmpty()) {
        // Compared as text with the key column, such as "#6FB030".
        QCOMPARE(hex(got.keyColour()), key);
    }

    QString why;
    // The committed file decoded by hand, independent of both the skin's reader and Qt's.
    const QImage committed = committedPixels(kAssets + '/' + file, &why);
    QVERIFY2(!committed.isNull(), qPrintable(why));
    const QString byHand = difference(got, committed);
    QVERIFY2(byHand.isEmpty(), qPrintable("against the file: " + byHand));

    const QImage qt = qtPixels(kAssets + '/' + file);
    QVERIFY2(!qt.isNull(), "Qt's reader refuses the committed file");
    const QString fromQt = difference(got, qt);
    QVERIFY2(fromQt.isEmpty(), qPrintable("against Qt's reader: " + fromQt));
}

// Holding a button down shows the passive picture again, so the two must be one picture.
void SkinTest::pushedIsPassive() {
    QVERIFY(skin_.start.pushed == skin_.start.passive);
    QVERIFY(skin_.stop.pushed == skin_.stop.passive);
    QVERIFY(skin_.close.pushed == skin_.close.passive);
    QVERIFY(skin_.help.pushed == skin_.help.passive);
    // These rule out every picture coming out the same, which would also pass the checks above.
    QVERIFY(skin_.start.active != skin_.start.passive);
    QVERIFY(skin_.start.passive != skin_.stop.passive);
}

void SkinTest::folderCopyReadsTheSame() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStored(dir.path()));
    // Reads the written-out copy through the folder path instead of the embedded data.
    const Skin copy = loadSkinFrom(dir.path().toStdString());
    QVERIFY(copy.background == skin_.background);
    QVERIFY(copy.instructions == skin_.instructions);
    for (auto [a, b] : {std::pair{&copy.start, &skin_.start}, std::pair{&copy.stop, &skin_.stop},
                        std::pair{&copy.close, &skin_.close}, std::pair{&copy.help, &skin_.help}}) {
        QVERIFY(a->active == b->active);
        QVERIFY(a->passive == b->passive);
        QVERIFY(a->pushed == b->pushed);
    }
}

// Names are matched exactly: nothing else is embedded under a near miss.
void SkinTest::unknownNameIsNotEmbedded() {
    for (const char* name : {"", "background", "background.glyph", "Background.picture",
                             "start_active.picture", "background.picture "}) {
        // Each is empty, blank, a different suffix or case, or has a trailing space; none may find
        // data.
        QVERIFY2(storedPicture(name).empty(), name);
    }
}

// A 2x copy is handed out for the program's own picture of that name only: not for a picture
// of its own pixels (one changed), not under another picture's name.
void SkinTest::largerCopyOnlyOfTheProgramsOwnPicture() {
    using seatrush::skin::largerPicture;
    using seatrush::skin::largerPictureOf;
    // A scale of 2 on the program's own background doubles its width and must equal the copy
    // handed out by name.
    const Picture background = largerPictureOf("background", skin_.background, 2);
    QCOMPARE(background.width, 2 * skin_.background.width);
    QVERIFY(background == largerPicture("background", 2));
    QVERIFY(largerPictureOf("stop_passive", skin_.stop.passive, 2) ==
            largerPicture("stop_passive", 2));

    // A picture of the user's own (read from elsewhere: no identity), with one pixel changed
    // or with the very same pixels: its own pixels alone.
    Picture changed = skin_.background;
    // Without its identity the picture gets no larger copy even though every pixel still matches.
    changed.id = seatrush::skin::PictureId::none;
    QVERIFY(largerPictureOf("background", changed, 2).empty());
    // Flips the colour bits of the middle pixel, leaving alpha.
    changed.pixels[changed.pixels.size() / 2] ^= 0x00FFFFFF;
    QVERIFY(largerPictureOf("background", changed, 2).empty());
    // The program's own stop picture under the start picture's name gets nothing.
    QVERIFY(largerPictureOf("start_passive", skin_.stop.passive, 2).empty());
    // Only scale 2 is handed out; 3 gives an empty picture.
    QVERIFY(largerPictureOf("background", skin_.background, 3).empty());
    QVERIFY(largerPictureOf("background", Picture{}, 2).empty());
}

void SkinTest::countdownFontIsTheCommittedFile() {
    const QByteArray file = readAll(kCountdownFont);
    QVERIFY2(!file.isEmpty(), qPrintable("cannot read " + kCountdownFont));
    const QByteArray embedded = toBytes(countdownFont());
    QCOMPARE(embedded.size(), file.size());
    QVERIFY(embedded == file);
    // A TrueType (or OpenType) file, as both hosts load it.
    QVERIFY2(embedded.startsWith(QByteArray("\x00\x01\x00\x00", 4)) ||
                 embedded.startsWith("true") || embedded.startsWith("OTTO"),
             "not a TrueType file");
}

void SkinTest::refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("error");

    auto remove = [](const QString& path) { QFile::remove(path); };
    // Removes the file's last byte.
    auto chop = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() - 1);
    };
    // Bytes 1 to 9 are the class name after the length byte; the lower-case name is unknown, so
    // the picture reads as empty.
    auto unknownType = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(1);
        f.write("tpngimage");  // the reading compares class names with case
    };
    // A glyph's file starts after its 4-byte count, so "PN" replaces "BM".
    auto notBitmap = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(4);
        f.write("PN");
    };
    auto empty = [](const QString& path) {
        QFile f(path);
        // Opening with Truncate leaves a file of 0 bytes.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    };
    // Replaces the file by a folder of the same name, so it exists but cannot be read as a file.
    auto folder = [](const QString& path) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    };
    QTest::newRow("background missing")
        << "background.picture" << Damage(remove) << "Skin picture background.picture is missing";
    QTest::newRow("pushed glyph missing")
        << "help_pushed.glyph" << Damage(remove) << "Skin picture help_pushed.glyph is missing";
    QTest::newRow("instructions cut short")
        << "instructions.picture" << Damage(chop)
        << "Skin picture instructions.picture: Bitmap data is truncated";
    QTest::newRow("instructions of an unknown type")
        << "instructions.picture" << Damage(unknownType)
        << "Skin picture instructions.picture is empty";
    QTest::newRow("glyph not a bitmap")
        << "close_active.glyph" << Damage(notBitmap)
        << "Skin picture close_active.glyph: Bitmap image is not valid";
    QTest::newRow("background an empty file")
        << "background.picture" << Damage(empty)
        << "Skin picture background.picture: Picture data is empty";
    QTest::newRow("glyph a folder") << "stop_passive.glyph" << Damage(folder)
                                    << "Skin picture stop_passive.glyph cannot be read from ";
}

void SkinTest::refused() {
    QFETCH(QString, name);
    QFETCH(Damage, damage);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStored(dir.path()));
    const std::string folder = dir.path().toStdString();
    // The written copy must read before damage, so the failure below comes from the damage alone.
    QVERIFY(loadSkinFrom(folder).help.passive == skin_.help.passive);  // the intact copy reads

    damage(dir.filePath(name));
    try {
        loadSkinFrom(folder);
        QFAIL("read without error");
    } catch (const PictureError& e) {
        // The message must begin with the row's error, which names the stored picture.
        QVERIFY2(QString::fromStdString(e.what()).startsWith(error), e.what());
    }
}

QTEST_GUILESS_MAIN(SkinTest)
#include "tst_skin.moc"
