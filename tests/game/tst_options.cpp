// The command line: a table of good lines and what they set, and of bad ones and their one line.

#include <QTest>
#include <string>
#include <vector>

#include "options.h"

using seatrush::GameSettings;
using seatrush::Options;
using seatrush::parseOptions;

namespace {

// Splits a test line on spaces into argument words, dropping empty pieces, so "" yields no
// arguments and doubled spaces add no empty word; a word with a space in it can't be written this
// way.
std::vector<std::string> words(const QString& line) {
    std::vector<std::string> out;
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts)) {
        out.push_back(w.toStdString());
    }
    return out;
}

}  // namespace

// good walks its own table in one slot, while bad takes one data row per case; the last three
// slots each check one behaviour with their own inputs.
class TestOptions : public QObject {
    Q_OBJECT

  private slots:
    void good();
    void bad_data();
    void bad();
    void qtKeepsItsOwnOptions();
    void controlCharactersStayOnTheLine();
    void helpNamesEveryOption();
};

void TestOptions::good() {
    // One good line and what it should yield; fields left out of a row's braces keep their
    // defaults, so each row names only the flags and file it expects set.
    struct Row {
        const char* line;
        GameSettings settings;
        bool roomView = false, remote = false, help = false, version = false;
        const char* tasksFile = nullptr;
    };
    // Starts from default GameSettings and applies one change, so each row's expectation reads as
    // a difference from the defaults.
    const auto with = [](auto change) {
        GameSettings s;
        change(s);
        return s;
    };
    const Row table[] = {
        {"", {}},
        {"--music 3-5 --countdown 4", with([](GameSettings& s) {
             // --music takes one MIN-MAX word; here 3-5 sets shortest 3 and longest 5.
             s.musicShortest = 3;
             s.musicLongest = 5;
             s.countdownFrom = 4;
         })},
        {"--music=120-300 --countdown=30 --delay=120", with([](GameSettings& s) {
             // The '=' form sets the same fields; 120, 300, 30 and 120 are the highest values the
             // ranges in bad_data allow.
             s.musicShortest = 120;
             s.musicLongest = 300;
             s.countdownFrom = 30;
             s.firstMusicDelay = 120;
         })},
        {"--music 7-7 --delay 0", with([](GameSettings& s) {
             // The row leaves firstMusicDelay at its default, so it passes only if --delay 0 gives
             // that same value.
             s.musicShortest = 7;
             s.musicLongest = 7;
         })},
        {"--delay 6 --wait-after-countdown --tasks", with([](GameSettings& s) {
             s.firstMusicDelay = 6;
             s.waitAfterCountdown = true;
             // The rows below expect --tasks-file to switch tasks on too, to split
             // --tasks-file=my=list.txt at its first '=' only, and a repeated --countdown to keep
             // the last value, 3.
             s.tasks = true;
         })},
        {"--tasks-file party.txt", with([](GameSettings& s) { s.tasks = true; }), false, false,
         false, false, "party.txt"},
        {"--tasks-file=my=list.txt", with([](GameSettings& s) { s.tasks = true; }), false, false,
         false, false, "my=list.txt"},
        {"--room-view --remote", {}, true, true},
        {"--countdown 9 --countdown 3", with([](GameSettings& s) { s.countdownFrom = 3; })},
        {"--help", {}, false, false, true},
        {"--version", {}, false, false, false, true},
    };
    for (const Row& row : table) {
        const seatrush::ParsedOptions got = parseOptions(words(row.line));
        // On failure the message carries both the line and the parser's own error.
        QVERIFY2(got.ok(), (std::string(row.line) + ": " + got.error).c_str());
        const Options& o = got.options;
        // Whole settings are compared, so a field set by mistake also fails the row.
        QVERIFY2(o.settings == row.settings, row.line);
        QVERIFY2(o.roomView == row.roomView && o.remote == row.remote && o.help == row.help &&
                     o.version == row.version,
                 row.line);
        // value_or lets an absent file name and a null row entry compare as the same text.
        QCOMPARE(o.tasksFile.value_or("(none)"),
                 std::string(row.tasksFile ? row.tasksFile : "(none)"));
        // Every accepted line must also give settings that valid accepts.
        QVERIFY2(seatrush::valid(o.settings), row.line);
    }
}

void TestOptions::bad_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    // Every --music error ends with this same text after the quoted value, whatever was wrong with
    // it.
    const QString music = ": MIN-MAX in whole seconds, MIN from 3 to 120, MAX from MIN to 300";
    QTest::newRow("shortest too short") << "--music 2-5"
                                        << "seatrush: --music \"2-5\"" + music;
    QTest::newRow("shortest too long") << "--music 121-200"
                                       << "seatrush: --music \"121-200\"" + music;
    QTest::newRow("longest below shortest") << "--music 20-10"
                                            << "seatrush: --music \"20-10\"" + music;
    QTest::newRow("longest too long") << "--music 3-301"
                                      << "seatrush: --music \"3-301\"" + music;
    QTest::newRow("one number") << "--music 12"
                                << "seatrush: --music \"12\"" + music;
    QTest::newRow("a sign") << "--music -3-5"
                            << "seatrush: --music \"-3-5\"" + music;
    // A --music with nothing after it is reported as an empty quoted value.
    QTest::newRow("no value at the end") << "--music"
                                         << "seatrush: --music \"\"" + music;
    // A number far too big gets the same range message, not some other failure.
    QTest::newRow("huge") << "--music 3-99999999999999"
                          << "seatrush: --music \"3-99999999999999\"" + music;
    QTest::newRow("countdown 2") << "--countdown 2"
                                 << "seatrush: --countdown \"2\": a whole number from 3 to 30";
    QTest::newRow("countdown 31") << "--countdown=31"
                                  << "seatrush: --countdown \"31\": a whole number from 3 to 30";
    QTest::newRow("countdown words")
        << "--countdown ten"
        << "seatrush: --countdown \"ten\": a whole number from 3 to 30";
    QTest::newRow("delay 121") << "--delay 121"
                               << "seatrush: --delay \"121\": whole seconds from 0 to 120";
    QTest::newRow("delay with a unit") << "--delay 6s"
                                       << "seatrush: --delay \"6s\": whole seconds from 0 to 120";
    // An empty name after '=' has its own message rather than the quoted-value form.
    QTest::newRow("empty file name") << "--tasks-file="
                                     << "seatrush: --tasks-file needs the name of a file";
    QTest::newRow("a flag with a value") << "--tasks=yes"
                                         << "seatrush: --tasks takes no value";
    QTest::newRow("unknown") << "--loud"
                             << "seatrush: unknown option --loud (see --help)";
    // A one-dash word counts as an unexpected argument, like a bare word, not as an unknown
    // option.
    QTest::newRow("single dash") << "-h"
                                 << "seatrush: unexpected argument \"-h\" (see --help)";
    QTest::newRow("a bare word") << "party.txt"
                                 << "seatrush: unexpected argument \"party.txt\" (see --help)";
    // One bad option fails the whole line even after good ones.
    QTest::newRow("bad after good") << "--music 3-5 --countdown 99"
                                    << "seatrush: --countdown \"99\": a whole number from 3 to 30";
}

void TestOptions::bad() {
    QFETCH(QString, line);
    QFETCH(QString, message);
    const seatrush::ParsedOptions got = parseOptions(words(line));
    QCOMPARE(QString::fromStdString(got.error), message);
    // The error must be non-empty and contain no line break, so it prints as one line.
    QVERIFY(!got.error.empty() && got.error.find('\n') == std::string::npos);
}

// A word with a line break or a terminal's escape in it (a shortcut's stray quote, a hostile
// launcher) is named in one plain line: the error is still one line, and prints no escape.
void TestOptions::controlCharactersStayOnTheLine() {
    // Arguments are given directly rather than through words, so they can hold line breaks and
    // escape bytes.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--countdown", "4\nrm"},
         "seatrush: --countdown \"4\\x0Arm\": a whole number from 3 to 30"},
        {{"--lo\nud"}, "seatrush: unknown option --lo\\x0Aud (see --help)"},
        {{"\x1b[2J"}, "seatrush: unexpected argument \"\\x1B[2J\" (see --help)"},
        {{"--music", "3-5\x7f"},
         "seatrush: --music \"3-5\\x7F\": MIN-MAX in whole seconds, MIN from 3 to 120, MAX from "
         "MIN to 300"},
    };
    for (const auto& c : cases) {
        // Control bytes appear as \x followed by two capital hex digits, while the printable rest
        // of the word is kept as it is.
        QCOMPARE(parseOptions(c.args).error, std::string(c.message));
    }
}

// Where Qt reads the same line, its one-dash options and their values are left to it; ours
// and any stray word are still checked.
void TestOptions::qtKeepsItsOwnOptions() {
    const auto qt = [](const char* line) {
        // singleDash hands one-dash words, and any value they take, to the toolkit instead of
        // reporting them.
        return parseOptions(words(line), seatrush::ToolkitOptions::singleDash);
    };
    // "offscreen" is taken as -platform's value, and "-reverse" stands alone, so only --countdown
    // is read here.
    const seatrush::ParsedOptions mixed = qt("-platform offscreen --countdown 4 -reverse");
    QVERIFY2(mixed.ok(), mixed.error.c_str());
    QCOMPARE(mixed.options.settings.countdownFrom, 4);
    QVERIFY(qt("-reverse --tasks").options.settings.tasks);
    // A word after a toolkit option's value is still a stray argument for us.
    QCOMPARE(qt("-platform offscreen stray").error,
             std::string("seatrush: unexpected argument \"stray\" (see --help)"));
    // Our options keep their range checks even alongside toolkit ones.
    QCOMPARE(qt("-reverse --countdown 2").error,
             std::string("seatrush: --countdown \"2\": a whole number from 3 to 30"));
    // Without a toolkit (Windows) a one-dash word is nobody's.
    QVERIFY(!parseOptions(words("-platform offscreen")).ok());
}

void TestOptions::helpNamesEveryOption() {
    const std::string help = seatrush::helpText();
    for (const char* option :
         {"--music MIN-MAX", "--countdown N", "--delay S", "--wait-after-countdown", "--tasks ",
          "--tasks-file FILE", "--room-view", "--remote", "--help", "--version"}) {
        QVERIFY2(help.find(option) != std::string::npos, option);
    }
    // versionText puts the given version after the name and ends with a line break.
    QCOMPARE(seatrush::versionText("1.0.0.0"), std::string("Seatrush 1.0.0.0\n"));
}

// Runs the slots without creating an application object, since the parser needs none.
QTEST_APPLESS_MAIN(TestOptions)
#include "tst_options.moc"
