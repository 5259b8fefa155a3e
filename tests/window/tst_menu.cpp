// The window's menu on the Qt host, under Qt's offscreen platform: a real right-click, Shift+F10
// and the Menu key open the QMenu at the window; an item is chosen with the keyboard alone;
// Escape closes it with nothing changed, and the right button neither moves the window nor
// clicks what lies under it.

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include "application.h"
#include "mainform_unit.h"
#include "picture.h"
#include "surface.h"

using namespace seatrush;
using namespace seatrush::ui;

namespace {

class RecordingPlayer final : public player::Player {
  public:
    void perform(player::Command command) override { commands.push_back(command); }
    std::vector<player::Command> commands;
};

class FixedDraws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int /*count*/) override { return 0; }
};

struct Program {
    RecordingPlayer player;
    FixedDraws draws;
    QtSurface surface;
    TForm1 form;
    QtSurface::Attachment attached;

    explicit Program(const skin::Skin& skin)
        : form(surface, skin, player, &draws), attached(surface.attach(form)) {}
    QWindow* win() { return surface.windowHandle(); }
    bool show() {
        surface.show();
        surface.activateWindow();
        return QTest::qWaitForWindowExposed(&surface);
    }
};

// The steps to take in the menus as they open, one a popup: each gets the popup that is open
// when it runs (null when none opened within a few seconds).
class MenuScript : public QObject {
  public:
    using Step = std::function<void(QMenu*)>;
    explicit MenuScript(std::vector<Step> steps) : steps_(std::move(steps)) { arm(nullptr); }
    int stepsTaken = 0;
    QStringList titles;  // the texts of the first popup's items

  private:
    void arm(QMenu* previous) {
        if (stepsTaken == static_cast<int>(steps_.size())) {
            return;
        }
        auto* timer = new QTimer(this);
        auto waited = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, this, [this, timer, previous, waited] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if ((menu == nullptr || menu == previous) && ++*waited < 250) {
                return;
            }
            timer->deleteLater();
            if (menu != nullptr && titles.isEmpty()) {
                for (const QAction* a : menu->actions()) {
                    titles << a->text();
                }
            }
            steps_[std::size_t(stepsTaken++)](menu == previous ? nullptr : menu);
            arm(menu);
        });
        timer->start(20);
    }

    std::vector<Step> steps_;
};

void key(QMenu* menu, Qt::Key k) {
    if (menu != nullptr) {
        QTest::keyClick(menu, k);
    }
}

// The settings as the host sees them: the texts of the menu's checked items, its submenus'
// too, the menu opened with the Menu key and closed with Escape. Empty when no menu opened.
QStringList checkedInMenu(Program& p) {
    QStringList checked;
    MenuScript script({[&](QMenu* menu) {
        const std::function<void(const QMenu*)> collect = [&](const QMenu* m) {
            for (const QAction* a : m->actions()) {
                if (a->isCheckable() && a->isChecked()) {
                    checked << a->text();
                }
                if (a->menu() != nullptr) {
                    collect(a->menu());
                }
            }
        };
        if (menu != nullptr) {
            collect(menu);
        }
        key(menu, Qt::Key_Escape);
    }});
    QTest::keyClick(p.win(), Qt::Key_Menu);
    if (!QTest::qWaitFor([&] { return script.stepsTaken == 1; }) ||
        !QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })) {
        return {};
    }
    return checked;
}

// Whether the game has sent a pause since the start: the stretch under way ran out.
bool pauseSent(const Program& p) {
    return std::find(p.player.commands.begin(), p.player.commands.end(), player::Command::pause) !=
           p.player.commands.end();
}

}  // namespace

class TestMenu : public QObject {
    Q_OBJECT

    skin::Skin skin_;
    static constexpr QPoint kBackground{300, 20};
    static constexpr QPoint kStart{127, 96};

  private slots:
    void initTestCase() {
        skin_ = skin::loadSkin();
        QVERIFY(!skin_.background.empty());
    }

    // On the background (which the left button drags by) and on Start (which it clicks):
    // the menu opens, Escape closes it, and nothing else happened.
    void rightClickOpensTheMenuAndEscapeClosesItWithNoEffect() {
        for (const QPoint at : {kBackground, kStart}) {
            Program p(skin_);
            QVERIFY(p.show());
            const QPoint place = p.surface.pos();
            const QStringList before = checkedInMenu(p);
            QVERIFY(!before.isEmpty());
            bool opened = false;
            MenuScript script({[&](QMenu* menu) {
                opened =
                    menu != nullptr && menu->objectName() == "seatrushMenu" && menu->isVisible();
                key(menu, Qt::Key_Escape);
            }});
            QTest::mouseClick(p.win(), Qt::RightButton, {}, at);
            QTRY_COMPARE(script.stepsTaken, 1);
            QVERIFY(opened);
            QVERIFY(QApplication::activePopupWidget() == nullptr);
            QCOMPARE(checkedInMenu(p), before);
            QVERIFY(p.form.btn_start->Visible());
            QVERIFY(p.player.commands.empty());
            QVERIFY(!p.surface.movingByHand());
            QCOMPARE(p.surface.pos(), place);
            QVERIFY(!p.surface.isFullScreen());
            QVERIFY(script.titles.contains("&Countdown"));
            QVERIFY(script.titles.contains("E&xit"));
        }
    }

    // Shift+F10, then C for the countdown and Enter on its first step: from 3.
    void shiftF10AndTheKeyboardChooseAnItem() {
        Program p(skin_);
        QVERIFY(p.show());
        MenuScript script({[](QMenu* menu) { key(menu, Qt::Key_C); },
                           [](QMenu* submenu) {
                               QVERIFY(submenu != nullptr);
                               QCOMPARE(submenu->actions().first()->text(), QString("From 3"));
                               // The first item is the active one once a key opened it.
                               if (submenu->activeAction() != submenu->actions().first()) {
                                   key(submenu, Qt::Key_Home);
                               }
                               key(submenu, Qt::Key_Return);
                           }});
        QTest::keyClick(p.win(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE(script.stepsTaken, 2);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        // From 3 instead of the usual, and nothing else changed.
        QCOMPARE(checkedInMenu(p),
                 QStringList({"10 to 24 s (as usual)", "From 3", "At once (as usual)"}));
    }

    // The Menu key, then T: a task at each stop; opened again, the item shows checked.
    void theMenuKeyOpensItTooAndACheckItemToggles() {
        Program p(skin_);
        QVERIFY(p.show());
        MenuScript script({[](QMenu* menu) { key(menu, Qt::Key_T); }});
        QTest::keyClick(p.win(), Qt::Key_Menu);
        QTRY_COMPARE(script.stepsTaken, 1);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

        bool checked = false;
        MenuScript again({[&](QMenu* menu) {
            for (const QAction* a : menu != nullptr ? menu->actions() : QList<QAction*>{}) {
                if (a->text() == "A &task at each stop") {
                    checked = a->isCheckable() && a->isChecked();
                }
            }
            key(menu, Qt::Key_Escape);
        }});
        QTest::keyClick(p.win(), Qt::Key_Menu);
        QTRY_COMPARE(again.stepsTaken, 1);
        QVERIFY(checked);
        QVERIFY(checkedInMenu(p).contains("A &task at each stop"));
    }

    // The menu's model holds during a game: a change from it leaves the stretch under way.
    void aChoiceDuringAGameWaitsForTheNextStretch() {
        Program p(skin_);
        QVERIFY(p.show());
        QElapsedTimer sinceStart;
        sinceStart.start();
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kStart);
        QCOMPARE(p.player.commands,
                 (std::vector<player::Command>{player::Command::stop, player::Command::play}));
        MenuScript script({[](QMenu* menu) { key(menu, Qt::Key_M); },
                           [](QMenu* submenu) {
                               QVERIFY(submenu != nullptr);
                               key(submenu, Qt::Key_Home);
                               key(submenu, Qt::Key_Return);  // 3 to 5 s
                           }});
        QTest::keyClick(p.win(), Qt::Key_Menu);
        QTRY_COMPARE(script.stepsTaken, 2);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(checkedInMenu(p).contains("3 to 5 s"));
        QVERIFY(!pauseSent(p));
        // The stretch under way keeps its 10 ticks: the timer's own came at most once a second
        // meanwhile, the rest are given here, without the event loop, until the pause.
        const int timersTicks = int(sinceStart.elapsed() / 1000) + 1;
        QVERIFY2(timersTicks < 7, "the menu took too long to tell the stretches apart");
        int given = 0;
        while (!pauseSent(p) && given < 10) {
            p.form.timerTick();
            ++given;
        }
        QVERIFY(pauseSent(p));
        QVERIFY2(given + timersTicks >= 10, "the stretch under way was cut to the new length");
        // Then the countdown of 10 ticks and the resume; the next stretch has the new length.
        for (int i = 0; i < 10; ++i) {
            p.form.timerTick();
        }
        const auto pauses = [&] {
            return std::count(p.player.commands.begin(), p.player.commands.end(),
                              player::Command::pause);
        };
        QCOMPARE(pauses(), 2);
        for (int i = 0; i < 3; ++i) {
            p.form.timerTick();
        }
        QCOMPARE(pauses(), 3);
    }
};

int main(int argc, char** argv) {
    seatrush::Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menu.moc"
