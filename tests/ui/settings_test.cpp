// The host's own game in the window: the menu's model, the menu opened by the right button and
// the keys and what its items do, the task at each stop (and the game's draws untouched by it),
// the wait's words and the quiet line of settings.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mainform_unit.h"
#include "menu.h"
#include "recording.h"
#include "seen.h"
#include "textwrap.h"
#include "windownotes.h"

namespace seatrush::ui::test {
namespace {

class CountedDraws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int count) override {
        counts.push_back(count);
        return 0;
    }
    std::vector<int> counts;
};

struct Window {
    static const skin::Skin& skin() {
        static const skin::Skin loaded = skin::loadSkin();
        return loaded;
    }
    Window() {
        form = std::make_unique<TForm1>(host, skin(), player, &draws,
                                        CreditLink{"https://seatrush.example/x", "x"});
        host.form = form.get();
    }
    // Each tick is followed by a flush, so that whatever the host queued during the tick is done
    // before the next tick runs.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            form->timerTick();
            host.flush();
        }
    }
    // The press carries the right-button shift state and the release carries none, both at the
    // same point, which makes one whole right click.
    void rightClick(Point p) {
        form->mouseDown(MouseButton::right, ssRight, p);
        form->mouseUp(MouseButton::right, 0, p);
    }
    // Chooses the item whose text starts with `text` when the menu opens.
    void choose(const std::string& text) {
        // The host calls this when a menu opens, and its return value is the chosen id: the last
        // item in depth-first order whose text starts with `text`, or 0 when nothing matches.
        // Submenus never match themselves, but their items are searched.
        host.onMenu = [text](const std::vector<MenuItem>& menu) {
            int found = 0;
            // This is a std::function and not plain auto, because the lambda calls itself through
            // this reference.
            const std::function<void(const std::vector<MenuItem>&)> look =
                [&](const std::vector<MenuItem>& items) {
                    for (const MenuItem& item : items) {
                        // rfind with position 0 only matches at the start, so this is a prefix
                        // test: "From 5" matches any item whose text begins with those characters.
                        if (item.kind != MenuItem::Kind::submenu && item.text.rfind(text, 0) == 0) {
                            found = item.id;
                        }
                        look(item.items);
                    }
                };
            look(menu);
            return found;
        };
    }
    [[nodiscard]] Seen game() const { return seen(*form, player.commands); }
    [[nodiscard]] std::vector<std::string> menu() { return checkedInMenu(*form, host); }
    bool checks(const std::string& text) { return menuChecks(*form, host, text); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Drawn& d : host.canvas.of(Drawn::Kind::text)) {
            out.push_back(d.text);
        }
        return out;
    }

    // The host is declared before the player, the draws and the form, so all three exist when the
    // constructor builds the form from them.
    RecordingHost host;
    RecordingPlayer player{host};
    CountedDraws draws;
    std::unique_ptr<TForm1> form;
};

// Walks the items depth-first and collects pointers into `menu` itself, so the pointers stay good
// only while that vector lives.
void allItems(const std::vector<MenuItem>& menu, std::vector<const MenuItem*>& out) {
    for (const MenuItem& item : menu) {
        out.push_back(&item);
        allItems(item.items, out);
    }
}

TEST(MenuModel, EveryItemHasItsOwnIdAndEveryChoiceGivesValidSettings) {
    // These values lie between the menu's steps, so the menu must still show exactly one checked
    // step per list for them.
    GameSettings odd;  // from a command line: values the steps do not offer
    odd.musicShortest = 7;
    odd.musicLongest = 9;
    odd.countdownFrom = 4;
    odd.firstMusicDelay = 13;
    for (const GameSettings& now : {GameSettings{}, odd}) {
        const std::vector<MenuItem> menu = form1Menu({now, false, false, "1.0"});
        std::vector<const MenuItem*> items;
        allItems(menu, items);
        std::set<int> ids;
        int checkedRadios = 0;
        for (const MenuItem* item : items) {
            if (item->kind == MenuItem::Kind::separator) {
                continue;
            }
            EXPECT_GT(item->id, 0) << item->text;
            // insert reports false for an id that is already in the set, so any duplicate, even
            // between a submenu and an item, fails here.
            EXPECT_TRUE(ids.insert(item->id).second) << "a second id " << item->id;
            if (item->kind == MenuItem::Kind::submenu) {
                continue;
            }
            EXPECT_EQ(findMenuItem(menu, item->id), item);
            EXPECT_TRUE(valid(settingsAfter(*item, now))) << item->text;
            checkedRadios += item->kind == MenuItem::Kind::radio && item->checked ? 1 : 0;
            if (item->kind == MenuItem::Kind::radio && item->checked) {
                // Choosing the step that is already checked must give back the same settings.
                EXPECT_TRUE(settingsAfter(*item, now) == now) << item->text;
            }
        }
        EXPECT_EQ(checkedRadios, 3) << "one step checked in each of the three lists";
        // An id of 0 finds nothing, which is what makes 0 usable as "no choice" from the menu
        // callback.
        EXPECT_EQ(findMenuItem(menu, 0), nullptr);
    }
}

TEST(MenuModel, TheCommandLinesOwnValuesJoinTheStepsChecked) {
    GameSettings odd;
    odd.musicShortest = 7;
    odd.musicLongest = 9;
    const std::vector<MenuItem> menu = form1Menu({odd, false, false, "1.0"});
    // The first top-level item is the one whose items are the music steps here, and the command
    // line's 7 and 9 join them as the step "7 to 9 s".
    const std::vector<MenuItem>& music = menu.front().items;
    bool seen = false;
    for (const MenuItem& step : music) {
        if (step.text == "7 to 9 s") {
            seen = step.checked;
        } else {
            EXPECT_FALSE(step.checked) << step.text;
        }
    }
    EXPECT_TRUE(seen);
}

TEST(WindowMenu, TheRightButtonAndTheKeysOpenItAndAChoiceTakesEffect) {
    Window w;
    w.choose("From 5");
    // since(mark) returns only the log entries added after this point.
    const std::size_t mark = w.host.log.size();
    w.rightClick({300, 20});  // the background: no move
    EXPECT_EQ(w.host.since(mark),
              (std::vector<std::string>{"menu 300,20", "invalidate " + str(kSettingsNote)}));
    EXPECT_TRUE(w.checks("From 5"));

    // Closed without a choice: nothing changes.
    w.host.onMenu = nullptr;
    const std::vector<std::string> before = w.menu();
    for (Key k : {Key::menu}) {
        const std::size_t m = w.host.log.size();
        w.form->keyDown(k, false);
        w.form->keyUp(k);
        // A menu opened from the keyboard appears at 24,24 and not at a pointer position.
        EXPECT_EQ(w.host.since(m), (std::vector<std::string>{"menu 24,24"}));
    }
    EXPECT_EQ(w.menu(), before);
    EXPECT_TRUE(w.player.commands.empty());

    // The room view and the exit from the menu.
    w.choose("&Room view");
    w.rightClick({10, 10});
    EXPECT_EQ(w.host.calls("fullScreen"), (std::vector<std::string>{"fullScreen on"}));
    EXPECT_TRUE(w.checks("&Room view"));
    w.choose("E&xit");
    w.rightClick({10, 10});
    EXPECT_EQ(w.host.calls("endProgram"), (std::vector<std::string>{"endProgram 0"}));
}

// The menu key's release goes to the open menu, never to the window: the next press opens it
// again all the same.
TEST(WindowMenu, TheKeyThatOpenedTheMenuCountsAgainWithoutItsRelease) {
    Window w;
    // The first release never reaches the window, so the second press must open the menu without
    // waiting for it.
    w.form->keyDown(Key::menu, false);
    w.form->keyDown(Key::menu, false);
    EXPECT_EQ(w.host.calls("menu"), (std::vector<std::string>{"menu 24,24", "menu 24,24"}));
}

TEST(WindowMenu, ARightPressDuringALeftPressOpensNothing) {
    Window w;
    // The left button is held on Start; the right click in between opens nothing, and the left
    // release still starts the game.
    w.form->mouseDown(MouseButton::left, ssLeft, {127, 96});  // on Start
    w.rightClick({127, 96});
    w.form->mouseUp(MouseButton::left, 0, {127, 96});
    EXPECT_TRUE(w.host.calls("menu").empty());
    EXPECT_EQ(w.game(), Seen::music);
}

TEST(WindowTasks, ATaskAtEachStopAndTheGamesDrawsAsWithout) {
    Window with;
    Window without;
    GameSettings tasks;
    tasks.tasks = true;
    // Only `with` gets tasks; `without` runs the same steps as a control.
    with.form->applySettings(tasks);
    with.form->useTasks({"one", "two", "three"}, true);
    std::vector<std::string> shown;
    for (Window* w : {&with, &without}) {
        w->form->btn_startClick(w->form->btn_start);
        for (int cycle = 0; cycle < 6; ++cycle) {
            // A stretch of 10 ticks ends paused, so each cycle checks the task once at the stop
            // and again after the 10 ticks of pause.
            w->ticks(10);  // the stretch of 10: paused on its last tick
            ASSERT_EQ(w->game(), Seen::stopped);
            if (w == &with) {
                shown.push_back(taskDrawn(*w->form));
            } else {
                EXPECT_EQ(taskDrawn(*w->form), "");
            }
            w->ticks(10);  // the pause: the task goes with it
            ASSERT_EQ(w->game(), Seen::music);
            EXPECT_EQ(taskDrawn(*w->form), "");
        }
    }
    // Equal draw counts and player commands show the tasks take nothing from the game's own draw
    // source.
    EXPECT_EQ(with.draws.counts, without.draws.counts);
    EXPECT_EQ(with.player.commands, without.player.commands);
    // Each once before any comes again.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 3),
              (std::set<std::string>{"one", "two", "three"}));
    EXPECT_EQ(std::set<std::string>(shown.begin() + 3, shown.end()),
              (std::set<std::string>{"one", "two", "three"}));
}

TEST(WindowTasks, LoadTasksKeepsTheListInUseWhenTheFileIsBad) {
    Window w;
    const std::string bad = testing::TempDir() + "seatrush-bad-tasks.txt";
    std::ofstream(bad, std::ios::binary) << "Good\n\xFF\xFE\n";
    w.host.fileToChoose = bad;
    w.choose("&Load tasks");
    w.rightClick({10, 10});
    EXPECT_EQ(w.host.calls("showError"),
              (std::vector<std::string>{"showError " + bad + ", line 2: not UTF-8 text."}));
    // After a failed load the task setting stays unchecked, and the list in use is kept.
    EXPECT_FALSE(w.checks("A &task at each stop"));

    const std::string good = testing::TempDir() + "seatrush-good-tasks.txt";
    // The line starting with # is not a task: with it present, the only text drawn at the stop is
    // Jump.
    std::ofstream(good, std::ios::binary) << "# ours\nJump\n";
    w.host.fileToChoose = good;
    // The callback still chooses "Load tasks", so this click loads the good file.
    w.rightClick({10, 10});
    EXPECT_TRUE(w.checks("A &task at each stop"));
    w.form->btn_startClick(w.form->btn_start);
    w.ticks(10);
    EXPECT_EQ(taskDrawn(*w.form), "Jump");
    std::remove(bad.c_str());
    std::remove(good.c_str());
}

TEST(WindowNotes, TheWaitAndTheSettingsShowQuietlyAndOnlyWhenSet) {
    Window plain;
    plain.host.repaintNow(plain.form->clientRect());
    for (const std::string& t : plain.texts()) {
        // Without a delay or countdown set, no drawn text mentions music.
        EXPECT_EQ(t.find("music"), std::string::npos) << "the usual game shows " << t;
    }

    Window w;
    GameSettings s;
    s.firstMusicDelay = 3;
    s.countdownFrom = 5;
    // A delay of 3 s and a countdown from 5 make Start wait, and they show both the wait and the
    // settings line.
    w.form->applySettings(s);
    w.form->btn_startClick(w.form->btn_start);
    EXPECT_EQ(w.game(), Seen::waiting);
    // Clearing first keeps the texts to those of this repaint only.
    w.host.canvas.drawn.clear();
    w.host.repaintNow(w.form->clientRect());
    const std::vector<std::string> texts = w.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "music in 3 s"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "countdown from 5, first music after 3 s"),
              texts.end());
    // Three ticks end the 3 s wait: the player gets stop and then play.
    w.ticks(3);
    EXPECT_EQ(w.game(), Seen::music);
    EXPECT_EQ(w.player.commands, (Commands{Command::stop, Command::play}));
}

TEST(TextWrap, LinesFitTheirWidthAndKeepEveryCharacter) {
    // At 6 pixels a byte, width 60 holds 10 bytes. "Stand on" is 48 px, but adding " one" makes
    // 72, so it breaks there; a 20-byte word splits 10 and 10; each é is 2 bytes, 12 px, so width
    // 12 fits one; at width 50, "spaced out" (60 px) breaks in two.
    RecordingHost host;  // 6 pixels a byte
    const FontSpec font;
    struct Row {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"Stand on one leg", 60, {"Stand on", "one leg"}},
        {"Hop", 60, {"Hop"}},
        {"  spaced   out  ", 60, {"spaced out"}},
        {"  spaced   out  ", 50, {"spaced", "out"}},
        {"Supercalifragilistic", 60, {"Supercalif", "ragilistic"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9",
         12,
         {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},  // never mid-character
        {"", 60, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wrapText(host, row.text, font, row.width), row.lines) << row.text;
    }
}

}  // namespace
}  // namespace seatrush::ui::test
