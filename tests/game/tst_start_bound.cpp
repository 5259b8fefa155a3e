// The start's shared bound: the start's two commands share it, later ones have their own, and
// a start's command that comes after the bound (the first music after a wait) its own too.

#include <QTest>
#include <chrono>

#include "start_bound.h"

using seatrush::player::StartBound;
using namespace std::chrono_literals;

class TestStartBound : public QObject {
    Q_OBJECT

  private slots:
    void table() {
        const StartBound::Clock::time_point t0{};
        struct Row {
            const char* what;
            std::chrono::milliseconds first, second, third;  // when each command begins
            std::chrono::milliseconds ends1, ends2, ends3;   // when each must be done
        };
        const Row rows[] = {
            {"stop and play at once share the start's 900 ms", 0ms, 300ms, 350ms, 400ms, 700ms,
             750ms},
            {"the play cut to what is left of the start", 0ms, 700ms, 5000ms, 400ms, 900ms, 5400ms},
            {"a play after a wait has its own bound", 0ms, 6000ms, 12000ms, 400ms, 6400ms, 12400ms},
        };
        for (const Row& row : rows) {
            StartBound bound;
            bound.gameBegins(t0, 900ms);
            QCOMPARE(bound.commandEnds(t0 + row.first, 400ms), t0 + row.ends1);
            QCOMPARE(bound.commandEnds(t0 + row.second, 400ms), t0 + row.ends2);
            QCOMPARE(bound.commandEnds(t0 + row.third, 400ms), t0 + row.ends3);
        }
    }
};

QTEST_APPLESS_MAIN(TestStartBound)
#include "tst_start_bound.moc"
