// loadSkin(): every picture the window shows, read from the embedded stored form, must be the
// committed file pixel for pixel; a missing or broken stored picture is refused by name.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "picture.h"

using seatrush::skin::loadSkin;
using seatrush::skin::loadSkinFrom;
using seatrush::skin::PictureError;
using seatrush::skin::Skin;

namespace {

const QString kAssets = QStringLiteral(SEATRUSH_SKIN_ASSETS);
const QString kInstructions = QStringLiteral(SEATRUSH_SKIN_INSTRUCTIONS);
const QString kStored = QStringLiteral(SEATRUSH_SKIN_STORED);

using Pick = std::function<QImage(const Skin&)>;
using Damage = std::function<void(const QString&)>;

// The committed file's pixels, read here without Qt's decoder: the 24-bit bottom-up layout
// every window picture has. A null image when the file is not of that layout.
QImage committedPixels(const QString& file, QString* why) {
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
    if (b.size() < 54 || !b.startsWith("BM") || u32(14) != 40 || quint8(b[28]) != 24) {
        *why = file + " is not a 24-bit bitmap with a 40-byte header";
        return {};
    }
    const int w = int(u32(18));
    const int h = int(u32(22));
    const int offset = int(u32(10));
    const int stride = (w * 3 + 3) / 4 * 4;
    if (w <= 0 || h <= 0 || qint64(offset) + qint64(stride) * h > b.size()) {
        *why = file + " has a header that does not fit its size";
        return {};
    }
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const char* row = b.constData() + offset + qint64(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            img.setPixel(x, y,
                         qRgb(quint8(row[3 * x + 2]), quint8(row[3 * x + 1]), quint8(row[3 * x])));
        }
    }
    return img;
}

QString hex(QRgb c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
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
    void refused_data();
    void refused();

  private:
    Skin skin_;
};

void SkinTest::initTestCase() {
    try {
        skin_ = loadSkin();
    } catch (const PictureError& e) {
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
        const int fileBytes = 54 + (size.width() * 3 + 3) / 4 * 4 * size.height();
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

    QFile storedFile(kStored + '/' + stored);
    QVERIFY2(storedFile.open(QIODevice::ReadOnly), qPrintable(stored));
    const QByteArray storedData = storedFile.readAll();
    QCOMPARE(storedData.size(), storedBytes);
    if (stored.endsWith(".picture")) {
        QVERIFY(storedData.startsWith("\x09TPNGImage"));
    }

    const QImage got = pick(skin_);
    QCOMPARE(got.size(), size);
    QCOMPARE(got.format(), QImage::Format_RGB32);
    if (!key.isEmpty()) {
        QCOMPARE(hex(got.pixel(0, got.height() - 1)), key);
    }

    QString why;
    const QImage committed = committedPixels(kAssets + '/' + file, &why);
    QVERIFY2(!committed.isNull(), qPrintable(why));
    QCOMPARE(committed.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (got.pixel(x, y) != committed.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, the committed file has %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(hex(got.pixel(x, y)), hex(committed.pixel(x, y)))));
            }
        }
    }
}

// Holding a button down shows the passive picture again, so the two must be one picture.
void SkinTest::pushedIsPassive() {
    QCOMPARE(skin_.start.pushed, skin_.start.passive);
    QCOMPARE(skin_.stop.pushed, skin_.stop.passive);
    QCOMPARE(skin_.close.pushed, skin_.close.passive);
    QCOMPARE(skin_.help.pushed, skin_.help.passive);
    QVERIFY(skin_.start.active != skin_.start.passive);
    QVERIFY(skin_.start.passive != skin_.stop.passive);
}

void SkinTest::folderCopyReadsTheSame() {
    const Skin copy = loadSkinFrom(kStored);
    QCOMPARE(copy.background, skin_.background);
    QCOMPARE(copy.instructions, skin_.instructions);
    QCOMPARE(copy.help.active, skin_.help.active);
}

void SkinTest::refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("error");

    auto remove = [](const QString& path) { QFile::remove(path); };
    auto chop = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() - 1);
    };
    auto unknownType = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(1);
        f.write("tpngimage");  // the reading compares class names with case
    };
    auto notBitmap = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(4);
        f.write("PN");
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
}

void SkinTest::refused() {
    QFETCH(QString, name);
    QFETCH(Damage, damage);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& entry : QDir(kStored).entryList(QDir::Files)) {
        QVERIFY(QFile::copy(kStored + '/' + entry, dir.filePath(entry)));
        QFile::setPermissions(dir.filePath(entry), QFile::ReadOwner | QFile::WriteOwner);
    }
    QCOMPARE(loadSkinFrom(dir.path()).help.passive, skin_.help.passive);  // intact copy reads

    damage(dir.filePath(name));
    try {
        loadSkinFrom(dir.path());
        QFAIL("read without error");
    } catch (const PictureError& e) {
        QVERIFY2(QString::fromStdString(e.what()).startsWith(error), e.what());
    }
}

QTEST_GUILESS_MAIN(SkinTest)
#include "tst_skin.moc"
