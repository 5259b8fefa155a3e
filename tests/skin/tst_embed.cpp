// seatrush_embed(): each row is one file the build embedded (with or without the stored forms'
// prefixes) and must give back exactly the file's bytes behind exactly that prefix. The files
// cover no bytes at all, one zero byte, exactly one line of the generated source, and every byte
// value across a line break.
#include <QtTest>

#include <QFile>

#include <cstdint>
#include <span>

#include "embed_all_nameandcount.h"
#include "embed_all_nameonly.h"
#include "embed_all_plain.h"
#include "embed_empty_count.h"
#include "embed_empty_nameandcount.h"
#include "embed_empty_plain.h"
#include "embed_line_plain.h"
#include "embed_one_count.h"
#include "embed_one_plain.h"

namespace {

using Embedded = std::span<const std::uint8_t> (*)();

const QString kFiles = QStringLiteral(SEATRUSH_EMBED_FILES);

QByteArray le32(std::uint32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) {
        b.append(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    return b;
}

}  // namespace

Q_DECLARE_METATYPE(Embedded)

class EmbedTest : public QObject {
    Q_OBJECT

  private slots:
    void bytes_data();
    void bytes();
    void sameSpanEveryCall();
};

void EmbedTest::bytes_data() {
    QTest::addColumn<Embedded>("embedded");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("name");  // the name prefix; empty for none
    QTest::addColumn<bool>("count");       // with the byte count in front

    QTest::newRow("empty") << Embedded(&embed_empty_plain) << "empty.bin" << QByteArray() << false;
    QTest::newRow("empty, counted")
        << Embedded(&embed_empty_count) << "empty.bin" << QByteArray() << true;
    QTest::newRow("empty, named and counted")
        << Embedded(&embed_empty_nameandcount) << "empty.bin" << QByteArray("TBitmap") << true;
    QTest::newRow("one zero byte")
        << Embedded(&embed_one_plain) << "one.bin" << QByteArray() << false;
    QTest::newRow("one zero byte, counted")
        << Embedded(&embed_one_count) << "one.bin" << QByteArray() << true;
    QTest::newRow("one line") << Embedded(&embed_line_plain) << "line.bin" << QByteArray() << false;
    QTest::newRow("every byte value")
        << Embedded(&embed_all_plain) << "all.bin" << QByteArray() << false;
    QTest::newRow("every byte value, named")
        << Embedded(&embed_all_nameonly) << "all.bin" << QByteArray("X") << false;
    QTest::newRow("every byte value, named and counted")
        << Embedded(&embed_all_nameandcount) << "all.bin" << QByteArray("TPNGImage") << true;
}

void EmbedTest::bytes() {
    QFETCH(Embedded, embedded);
    QFETCH(QString, file);
    QFETCH(QByteArray, name);
    QFETCH(bool, count);

    QFile f(kFiles + '/' + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray content = f.readAll();

    QByteArray expected;
    if (!name.isEmpty()) {
        expected += static_cast<char>(name.size());
        expected += name;
    }
    if (count) {
        expected += le32(static_cast<std::uint32_t>(content.size()));
    }
    expected += content;

    const std::span<const std::uint8_t> got = embedded();
    const QByteArray gotBytes(reinterpret_cast<const char*>(got.data()),
                              static_cast<qsizetype>(got.size()));
    QCOMPARE(gotBytes.size(), expected.size());
    QCOMPARE(gotBytes.toHex(' '), expected.toHex(' '));
}

// The bytes are the program's own, not a copy made per call: hosts may keep the span.
void EmbedTest::sameSpanEveryCall() {
    QCOMPARE(embed_all_plain().data(), embed_all_plain().data());
    QCOMPARE(embed_all_plain().size(), std::size_t{257});
}

QTEST_GUILESS_MAIN(EmbedTest)
#include "tst_embed.moc"
