// The player remote against a recording player: each word of the table reaches the player as
// its one command; any other text, however close, reaches no player at all; and the game's
// beginning and end pass through to the same player.

#include <QStringList>
#include <QTest>
#include <string_view>

#include "remote.h"

using seatrush::PlayerRemote;
using seatrush::player::Command;

namespace {

class RecordingPlayer final : public seatrush::player::Player {
  public:
    QStringList calls;
    void gameBegins() override { calls << "begins"; }
    void gameEnds() override { calls << "ends"; }
    void perform(Command command) override { calls << QString::number(int(command)); }
};

QString performed(Command c) {
    return QString::number(int(c));
}

}  // namespace

class TestRemote : public QObject {
    Q_OBJECT

  private slots:
    void eachWordPerformsItsCommand_data() {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("command");
        QTest::newRow("next") << QByteArray("next") << int(Command::next);
        QTest::newRow("prev") << QByteArray("prev") << int(Command::previous);
        QTest::newRow("pause") << QByteArray("pause") << int(Command::pause);
        QTest::newRow("play") << QByteArray("play") << int(Command::play);
        QTest::newRow("stop") << QByteArray("stop") << int(Command::stop);
        QTest::newRow("volup") << QByteArray("volup") << int(Command::volumeUp);
        QTest::newRow("voldown") << QByteArray("voldown") << int(Command::volumeDown);
    }

    // One word, one command: a volume word is one step of the player's, however the player
    // takes it.
    void eachWordPerformsItsCommand() {
        QFETCH(QByteArray, word);
        QFETCH(int, command);
        RecordingPlayer player;
        PlayerRemote remote(player);
        remote.controlwinamp(std::string_view(word.constData(), std::size_t(word.size())));
        QCOMPARE(player.calls, QStringList{performed(Command(command))});
    }

    // Compared whole and byte for byte: case, blanks, prefixes, longer words and embedded NULs
    // all miss, and a miss calls nothing on the player.
    void otherTextReachesNoPlayer_data() {
        QTest::addColumn<QByteArray>("word");
        for (const char* w : {"Pause", "PAUSE", "pause ", " pause", "pau", "pausee", "", "volu",
                              "vol", "Play", "previous", "volume", "stop\n", "\tstop"}) {
            QTest::newRow(w[0] ? w : "(empty)") << QByteArray(w);
        }
        QTest::newRow("play with a NUL behind") << QByteArray("play\0", 5);
        QTest::newRow("a NUL before next") << QByteArray("\0next", 5);
        QTest::newRow("byte 0xFF") << QByteArray("\xff");
    }

    void otherTextReachesNoPlayer() {
        QFETCH(QByteArray, word);
        RecordingPlayer player;
        PlayerRemote remote(player);
        remote.controlwinamp(std::string_view(word.constData(), std::size_t(word.size())));
        QCOMPARE(player.calls, QStringList{});
        QVERIFY(!seatrush::commandFor(std::string_view(word.constData(), word.size())));
    }

    // A game's beginning and end reach the player in order with its words.
    void aGameReachesThePlayerInOrder() {
        RecordingPlayer player;
        PlayerRemote remote(player);
        remote.gameBegins();
        remote.controlwinamp("stop");
        remote.controlwinamp("play");
        remote.controlwinamp("pause");
        remote.controlwinamp("Pause");
        remote.controlwinamp("stop");
        remote.gameEnds();
        QCOMPARE(player.calls,
                 (QStringList{"begins", performed(Command::stop), performed(Command::play),
                              performed(Command::pause), performed(Command::stop), "ends"}));
    }
};

QTEST_APPLESS_MAIN(TestRemote)
#include "tst_remote.moc"
