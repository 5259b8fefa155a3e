// The tasks at each stop: the bag's draws without repeats, the program's own lists, and the
// host's task file with a table of files that must be refused whole.

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "taskfile.h"
#include "tasks.h"

namespace {

// The stream is opened in binary mode so that CR, LF and bytes that are not UTF-8 reach the file
// unchanged. The full path is returned because readTaskFile's messages begin with the path exactly
// as it was given.
std::string writeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
    // The ofstream is a temporary that is destroyed at the end of this statement, so the bytes are
    // flushed and the file is closed before any reader opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

class TestTasks : public QObject {
    Q_OBJECT

  private slots:
    void eachTaskOnceARoundThenShuffledAgain();
    void aBagOfOneAndAnEmptyBag();
    void builtInListsAreLongShortAndDistinct();
    void germanWhereTheLanguageIsGerman();
    void goodFiles_data();
    void goodFiles();
    void badFiles_data();
    void badFiles();
    void aRefusedFileLeavesNoTasks();
    void missingAndFolder();
};

// Seven tasks are drawn for six full rounds. Each round of seven draws must hold seven distinct
// tasks, so every task comes once a round. Each round's first task must differ from the previous
// round's last. At least one round must come in a different order from the round before it.
void TestTasks::eachTaskOnceARoundThenShuffledAgain() {
    std::vector<std::string> list;
    for (int i = 0; i < 7; ++i) {
        list.push_back("task " + std::to_string(i));
    }
    seatrush::TaskBag bag(42);
    bag.setTasks(list);
    std::vector<std::string> rounds[6];
    for (auto& round : rounds) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            round.push_back(bag.next());
        }
        // One duplicate in a round would leave the set with six entries instead of seven.
        QCOMPARE(std::set<std::string>(round.begin(), round.end()).size(), list.size());
    }
    bool orderChanged = false;
    // Starting at 1 pairs each round with the one before it: with six rounds, that is five
    // boundaries checked.
    for (std::size_t r = 1; r < std::size(rounds); ++r) {
        QVERIFY2(rounds[r].front() != rounds[r - 1].back(), "the same task twice in a row");
        orderChanged = orderChanged || rounds[r] != rounds[r - 1];
    }
    QVERIFY2(orderChanged, "every round came in the same order");

    // A new list starts over: its own tasks only.
    bag.setTasks({"a", "b"});
    // The two draws go into a set because their order is not fixed. Equality then proves that both
    // new tasks came out and that none of the seven old ones did.
    const std::set<std::string> two{bag.next(), bag.next()};
    QCOMPARE(two, (std::set<std::string>{"a", "b"}));
}

// An empty bag's next gives an empty string. A one-task bag gives the same task every time, since
// the no-repeat rule at a round boundary cannot hold with a single task.
void TestTasks::aBagOfOneAndAnEmptyBag() {
    seatrush::TaskBag bag(1);
    QCOMPARE(bag.next(), std::string());
    bag.setTasks({"only"});
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(bag.next(), std::string("only"));
    }
}

// Each built-in list must have at least 40 tasks and no duplicates. Written one to a line, it must
// pass the host file parser unchanged, and every task must stay within 28 characters.
void TestTasks::builtInListsAreLongShortAndDistinct() {
    for (const char* tag : {"en", "de"}) {
        const std::vector<std::string> list = seatrush::builtInTasks(tag);
        QVERIFY2(list.size() >= 40, tag);
        QCOMPARE(std::set<std::string>(list.begin(), list.end()).size(), list.size());
        // The tag is passed where the parser takes a file name, so a failure message names "en" or
        // "de".
        const seatrush::TaskFile asFile = seatrush::parseTaskFile(
            [&] {
                std::string text;
                for (const std::string& t : list) {
                    text += t + "\n";
                }
                return text;
            }(),
            tag);
        QVERIFY2(asFile.ok(), asFile.error.c_str());
        QCOMPARE(asFile.tasks, list);
        for (const std::string& task : list) {
            // QString size counts UTF-16 units, not bytes, so "ü" counts as one here where
            // std::string would count two.
            QVERIFY2(QString::fromStdString(task).size() <= 28, task.c_str());
        }
    }
}

// Only the language part decides, in any case and with "-" or "_" before the region. "d" and "dev"
// are not German, and "nl-DE" is Dutch despite its German region, so those fall back to English
// like "" and "fr".
void TestTasks::germanWhereTheLanguageIsGerman() {
    const auto german = seatrush::builtInTasks("de");
    const auto english = seatrush::builtInTasks("en");
    QVERIFY(german != english);
    for (const char* tag : {"de", "de-DE", "de_AT", "DE-ch"}) {
        QVERIFY2(seatrush::builtInTasks(tag) == german, tag);
    }
    for (const char* tag : {"", "en-US", "fr", "d", "dev", "nl-DE"}) {
        QVERIFY2(seatrush::builtInTasks(tag) == english, tag);
    }
}

void TestTasks::goodFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tasks");
    QTest::newRow("one a line, blanks and comments skipped")
        << QByteArray("# my party\n\nJump!\n  # indented comment\n   \nSpin around\n")
        << QStringList{"Jump!", "Spin around"};
    // The UTF-8 byte-order mark is dropped, each CR before an LF is dropped, and a last line
    // without a line end still counts as a task.
    QTest::newRow("Windows line ends, a byte-order mark, no last line end")
        << QByteArray("\xEF\xBB\xBFOne\r\nTwo\r\nThree") << QStringList{"One", "Two", "Three"};
    // Tabs and spaces at either end are trimmed, but the tab between A and B is kept.
    QTest::newRow("blanks around a task trimmed, tabs inside kept")
        << QByteArray("\t  Hop  \nA\tB\n") << QStringList{"Hop", "A\tB"};
    QTest::newRow("any script") << QByteArray("Стой на одной ноге\n片足で立って\nΚάνε άγαλμα\n")
                                << QStringList{"Стой на одной ноге", "片足で立って", "Κάνε άγαλμα"};
    // 200 "é" take 400 bytes in UTF-8, so the limit counts characters, not bytes. badFiles shows
    // that 201 is refused.
    QTest::newRow("200 characters, two bytes each")
        << QByteArray(QString(200, QChar(0x00E9)).toUtf8() + "\n")
        << QStringList{QString(200, QChar(0x00E9))};
    QTest::newRow("exactly 10000 lines")
        << QByteArray("x\n").repeated(10000) << QStringList(10000, QStringLiteral("x"));
}

void TestTasks::goodFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tasks);
    // toStdString is used here because no good row contains a NUL.
    const seatrush::TaskFile file = seatrush::parseTaskFile(bytes.toStdString(), "party.txt");
    QVERIFY2(file.ok(), file.error.c_str());
    QStringList got;
    for (const std::string& t : file.tasks) {
        got << QString::fromStdString(t);
    }
    QCOMPARE(got, tasks);
}

// Each refused whole, with one message naming the file and, where a line is to blame, the
// first bad one.
void TestTasks::badFiles_data() {
    // The message is compared whole, so its wording and the line number it names are both part of
    // what is tested.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "party.txt: no tasks in it (one task a line)";
    QTest::newRow("only comments and blanks")
        << QByteArray("# nothing\n\n   \n") << "party.txt: no tasks in it (one task a line)";
    QTest::newRow("Latin-1, not UTF-8")
        << QByteArray("Good\nH\xFCpf\nAlso bad \xE9\n") << "party.txt, line 2: not UTF-8 text";
    QTest::newRow("a cut sequence at the end")
        << QByteArray("Fine\nCut \xE2\x82") << "party.txt, line 2: not UTF-8 text";
    QTest::newRow("an overlong slash")
        << QByteArray("A\n\xC0\xAF\n") << "party.txt, line 2: not UTF-8 text";
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80\n")
                                 << "party.txt, line 1: not UTF-8 text";
    // The explicit length keeps the bytes after the NUL. A NUL is reported as a control character,
    // not as a UTF-8 error.
    QTest::newRow("binary (a NUL)") << QByteArray("Jump\nPNG\0\x01\x02", 12)
                                    << "party.txt, line 2: not text (a control character)";
    // Comment lines are checked for UTF-8 before they are skipped.
    QTest::newRow("a bad line inside a comment counts too")
        << QByteArray("# caf\xE9\nJump\n") << "party.txt, line 1: not UTF-8 text";
    QTest::newRow("201 characters") << QByteArray("ok\n" + QByteArray(201, 'a') + "\n")
                                    << "party.txt, line 2: longer than 200 characters";
    // Line-count and size errors name no line, only the file.
    QTest::newRow("10001 lines") << QByteArray("x\n").repeated(10000) + "y"
                                 << "party.txt: more than 10000 lines";
    // 1 MB here is 1048576 bytes, and one byte more is refused. This single line is also longer
    // than 200 characters, yet the size message wins, so size is checked before line length.
    QTest::newRow("over 1 MB") << QByteArray(1024 * 1024 + 1, 'a') << "party.txt: larger than 1 MB";
}

void TestTasks::badFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The explicit length keeps any embedded NUL in the string passed to the parser.
    const seatrush::TaskFile file = seatrush::parseTaskFile(
        std::string(bytes.constData(), std::size_t(bytes.size())), "party.txt");
    QCOMPARE(QString::fromStdString(file.error), message);
    // On any error the task list is empty, even when earlier lines were valid.
    QVERIFY(file.tasks.empty());
}

// readTaskFile applies the same checks to a file on disk, and its messages begin with the path
// string as passed in.
void TestTasks::aRefusedFileLeavesNoTasks() {
    QTemporaryDir dir;
    // Good lines first: none of them may come back.
    const std::string path = writeFile(dir, "half.txt", "One\nTwo\nThree\n\xFF\n");
    const seatrush::TaskFile file = seatrush::readTaskFile(path);
    QCOMPARE(file.error, path + ", line 4: not UTF-8 text");
    QVERIFY(file.tasks.empty());

    // A 3 MB file gets the same size message as the in-memory parser gives.
    const std::string big = writeFile(dir, "big.txt", std::string(3 * 1024 * 1024, 'x'));
    QCOMPARE(seatrush::readTaskFile(big).error, big + ": larger than 1 MB");

    // Both the file name and the contents are UTF-8 with non-ASCII letters, and the path from
    // toStdString must open and read back unchanged.
    const std::string good = writeFile(dir, "Aufgaben für heute.txt", "Hüpf!\n");
    const seatrush::TaskFile read = seatrush::readTaskFile(good);
    QVERIFY2(read.ok(), read.error.c_str());
    QCOMPARE(read.tasks, std::vector<std::string>{"Hüpf!"});
}

// A path that does not exist gives "not found", and a directory gives "not a file"; neither is
// reported as a read failure.
void TestTasks::missingAndFolder() {
    QTemporaryDir dir;
    const std::string missing = dir.filePath("nope.txt").toStdString();
    QCOMPARE(seatrush::readTaskFile(missing).error, missing + ": not found");
    const std::string folder = dir.path().toStdString();
    QCOMPARE(seatrush::readTaskFile(folder).error, folder + ": not a file");
}

QTEST_APPLESS_MAIN(TestTasks)
#include "tst_tasks.moc"
