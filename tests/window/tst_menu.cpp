// The window's menu on the Qt host, under Qt's offscreen platform: a real right-click, Shift+F10
// and the Menu key open the QMenu at the window; an item is chosen with the keyboard alone;
// Escape closes it with nothing changed, and the right button neither moves the window nor
// clicks what lies under it.

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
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
            const GameSettings before = p.form.game().settings();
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
            QVERIFY(p.form.game().settings() == before);
            QCOMPARE(p.form.game().phase(), Phase::idle);
            QVERIFY(p.player.commands.empty());
            QVERIFY(!p.surface.movingByHand());
            QCOMPARE(p.surface.pos(), place);
            QVERIFY(!p.form.roomView());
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
        QCOMPARE(p.form.game().settings().countdownFrom, 3);
        GameSettings want;
        want.countdownFrom = 3;
        QVERIFY(p.form.game().settings() == want);
    }

    // The Menu key, then T: a task at each stop; opened again, the item shows checked.
    void theMenuKeyOpensItTooAndACheckItemToggles() {
        Program p(skin_);
        QVERIFY(p.show());
        MenuScript script({[](QMenu* menu) { key(menu, Qt::Key_T); }});
        QTest::keyClick(p.win(), Qt::Key_Menu);
        QTRY_COMPARE(script.stepsTaken, 1);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(p.form.game().settings().tasks);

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
        QVERIFY(p.form.game().settings().tasks);
    }

    // The menu's model holds during a game: a change from it leaves the stretch under way.
    void aChoiceDuringAGameWaitsForTheNextStretch() {
        Program p(skin_);
        QVERIFY(p.show());
        QTest::mouseClick(p.win(), Qt::LeftButton, {}, kStart);
        QCOMPARE(p.form.game().phase(), Phase::playing);
        const int left = p.form.game().ticksLeft();
        MenuScript script({[](QMenu* menu) { key(menu, Qt::Key_M); },
                           [](QMenu* submenu) {
                               QVERIFY(submenu != nullptr);
                               key(submenu, Qt::Key_Home);
                               key(submenu, Qt::Key_Return);  // 3 to 5 s
                           }});
        QTest::keyClick(p.win(), Qt::Key_Menu);
        QTRY_COMPARE(script.stepsTaken, 2);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(p.form.game().settings().musicShortest, 3);
        QCOMPARE(p.form.game().settings().musicLongest, 5);
        QCOMPARE(p.form.game().phase(), Phase::playing);
        QVERIFY(p.form.game().ticksLeft() <= left);
        QVERIFY(p.form.game().ticksLeft() >= left - 1);  // a tick may have come meanwhile
    }
};

int main(int argc, char** argv) {
    seatrush::Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menu.moc"
