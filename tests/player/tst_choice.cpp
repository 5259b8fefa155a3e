// Choosing the player, without a bus: the players behind the MPRIS names (one per owner, VLC's
// second instance name included) and the ranking by what their statuses read.

#include <QMap>
#include <QStringList>
#include <QtTest>

#include "choice.h"

using namespace seatrush::player::mpris;
using seatrush::player::Outcome;
using seatrush::player::Reading;
using seatrush::player::Status;

namespace {

const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

// A status read, by a short code: a status as the player gave it, or how the read went.
Reading<Status> readingOf(const QString& code) {
    if (code == QLatin1String("(not a string)")) {
        return {Outcome::done, std::nullopt};
    }
    if (code == QLatin1String("(refused)")) {
        return {Outcome::refused, std::nullopt};
    }
    if (code == QLatin1String("(no answer)") || code == QLatin1String("(no time)")) {
        return {Outcome::timedOut, std::nullopt};
    }
    if (code == QLatin1String("(gone)")) {
        return {Outcome::gone, std::nullopt};
    }
    return {Outcome::done, statusNamed(code)};
}

}  // namespace

class TestChoice : public QObject {
    Q_OBJECT

  private slots:
    // name -> owner, as the bus lists them; the candidates as "name owner", in order.
    void candidates_data() {
        QTest::addColumn<QStringList>("names");  // "name owner" pairs
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("VLC with its instance name is one player")
            << QStringList{"vlc :1.7", "vlc.instance4242 :1.7", "audacious :1.3"}
            << QStringList{"audacious :1.3", "vlc :1.7"};
        QTest::newRow("an instance name alone stands for its player")
            << QStringList{"vlc.instance4242 :1.7"} << QStringList{"vlc.instance4242 :1.7"};
        QTest::newRow("two VLCs, each with its instance name")
            << QStringList{"vlc :1.7", "vlc.instance4242 :1.7", "vlc.instance5151 :1.9"}
            << QStringList{"vlc :1.7", "vlc.instance5151 :1.9"};
        QTest::newRow("another player's name between two of one owner")
            << QStringList{"a :1.1", "b :1.2", "c :1.1"} << QStringList{"a :1.1", "b :1.2"};
        QTest::newRow("no names") << QStringList{} << QStringList{};
    }

    void candidates() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QMap<QString, QString> ownerByName;
        for (const QString& pair : std::as_const(names)) {
            ownerByName.insert(kPrefix + pair.section(' ', 0, 0), pair.section(' ', 1, 1));
        }
        QStringList got;
        for (const Candidate& c : candidatesOf(ownerByName)) {
            got << c.name.mid(kPrefix.size()) + ' ' + c.owner;
        }
        QCOMPARE(got, expected);
    }

    // Only the first ones by name are asked, each player still once.
    void candidatesAreCapped() {
        QMap<QString, QString> ownerByName;
        for (int i = 0; i < 40; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            ownerByName.insert(kPrefix + n, QStringLiteral(":1.%1").arg(i / 2));  // two names each
        }
        const QList<Candidate> first = candidatesOf(ownerByName, 5);
        QCOMPARE(ownersOf(first), (QStringList{":1.0", ":1.1", ":1.2", ":1.3", ":1.4"}));
        QCOMPARE(first.first().name, kPrefix + "00");
        QCOMPARE(first.last().name, kPrefix + "08");
        QCOMPARE(candidatesOf(ownerByName).size(), qsizetype(20));
    }

    // Candidates in name order, each with its status read; the owner chosen, or none.
    void ranking_data() {
        QTest::addColumn<QStringList>("statuses");  // one per candidate, :1.1, :1.2, ...
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Playing before Paused") << QStringList{"Paused", "Playing"} << ":1.2";
        QTest::newRow("Paused before Stopped") << QStringList{"Stopped", "Paused"} << ":1.2";
        QTest::newRow("Stopped before an unreadable status")
            << QStringList{"(not a string)", "Stopped"} << ":1.2";
        QTest::newRow("any other status ranks as Stopped, the first name wins")
            << QStringList{"Buffering", "Stopped"} << ":1.1";
        QTest::newRow("a refusal ranks as an unreadable status")
            << QStringList{"(refused)", "(not a string)"} << ":1.1";
        QTest::newRow("equals: the first by name") << QStringList{"Playing", "Playing"} << ":1.1";
        QTest::newRow("an unreadable status, but the only one")
            << QStringList{"(refused)"} << ":1.1";
        QTest::newRow("a player that does not answer is never chosen")
            << QStringList{"(no answer)", "(not a string)"} << ":1.2";
        QTest::newRow("nor one that was not asked in time")
            << QStringList{"(no time)", "Stopped"} << ":1.2";
        QTest::newRow("nobody answers") << QStringList{"(no answer)", "(no time)"} << "";
        QTest::newRow("one left the bus as it was asked")
            << QStringList{"(gone)", "Stopped"} << ":1.2";
        QTest::newRow("case counts: 'playing' is some other status")
            << QStringList{"playing", "Paused"} << ":1.2";
        QTest::newRow("no players") << QStringList{} << "";
    }

    void ranking() {
        QFETCH(QStringList, statuses);
        QFETCH(QString, chosen);
        QList<Candidate> candidates;
        QList<Reading<Status>> reads;
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            candidates.append(
                {kPrefix + QString(QChar(char16_t(u'a' + i))), QStringLiteral(":1.%1").arg(i + 1)});
            reads.append(readingOf(statuses[i]));
        }
        QCOMPARE(choosePlayer(candidates, reads), chosen);
    }

    // From the bus's names to the choice: a playing VLC known by two names wins over a paused
    // Audacious, and is chosen by its owner, whichever name it answers to.
    void vlcInstanceFromNamesToChoice() {
        const QMap<QString, QString> ownerByName{
            {kPrefix + "audacious", ":1.3"},
            {kPrefix + "vlc", ":1.7"},
            {kPrefix + "vlc.instance4242", ":1.7"},
        };
        const QList<Candidate> candidates = candidatesOf(ownerByName);
        QCOMPARE(ownersOf(candidates), (QStringList{":1.3", ":1.7"}));
        QCOMPARE(choosePlayer(candidates, {readingOf("Paused"), readingOf("Playing")}),
                 QStringLiteral(":1.7"));
    }
};

QTEST_APPLESS_MAIN(TestChoice)
#include "tst_choice.moc"
