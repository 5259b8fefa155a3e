// The main window with the real skin, a recording player and fixed draws: its controls,
// its wiring to the game, the help toggle, the background's presses, the countdown and the close.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mainform_unit.h"
#include "recording.h"
#include "seen.h"

namespace seatrush::ui::test {
namespace {

using Events = std::vector<std::string>;

class FixedDraws final : public DrawSource {
  public:
    void seed() override { ++seeds; }
    int draw(int /*count*/) override { return value; }
    int value = 0;
    int seeds = 0;
};

const std::string kWhole = "repaintNow 0,0 550x307";
constexpr Point kStart{127, 96};
constexpr Point kHelp{32, 282};
constexpr Point kClose{524, 287};
constexpr Point kBackground{300, 20};
constexpr Point kInstructions{150, 250};

bool samePicture(const skin::Picture& a, const skin::Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

class MainWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { skin_ = std::make_unique<skin::Skin>(skin::loadSkin()); }
    static void TearDownTestSuite() { skin_.reset(); }

    MainWindowTest()
        : form(std::make_unique<TForm1>(
              host, *skin_, player, &draws,
              CreditLink{"https://seatrush.example/ingyenes_programok", "seatrush.example"})) {
        host.form = form.get();
    }

    void click(Point p, MouseButton b = MouseButton::left) {
        form->mouseMove(0, p);
        form->mouseDown(b, held(b), p);
        form->mouseUp(b, 0, p);
    }
    void doubleClick(Point p) {
        click(p);
        form->mouseDown(MouseButton::left, ssLeft | ssDouble, p);
        form->mouseUp(MouseButton::left, 0, p);
    }
    static TShiftState held(MouseButton b) {
        return b == MouseButton::left ? ssLeft : b == MouseButton::right ? ssRight : ssMiddle;
    }
    // One tick of the window's timer, then the paint that the window system would give what
    // the tick invalidated.
    void tick() {
        form->timerTick();
        host.flush();
    }
    std::size_t mark() const { return host.log.size(); }
    Commands sentSince(std::size_t from) const {
        return {player.commands.begin() + static_cast<std::ptrdiff_t>(from), player.commands.end()};
    }

    static std::unique_ptr<skin::Skin> skin_;
    RecordingHost host;
    RecordingPlayer player{host};
    FixedDraws draws;
    std::unique_ptr<TForm1> form;
};

std::unique_ptr<skin::Skin> MainWindowTest::skin_;

TEST_F(MainWindowTest, TheWindowAtStart) {
    TForm1& f = *form;
    EXPECT_EQ(f.bounds(), (Rect{620, 165, 550, 307}));
    EXPECT_EQ(f.Caption(), "Seatrush Game");
    EXPECT_TRUE(f.DoubleBuffered());

    struct Row {
        const TControl* control;
        const char* name;
        Rect rect;
        bool visible;
    };
    // ss measures its "15" in the countdown font: 6 pixels a byte by 13 here.
    const Row table[] = {
        {f.WndActImage1, "WndActImage1", {0, 0, 550, 307}, true},
        {f.btn_start, "btn_start", {37, 51, 197, 92}, true},
        {f.btn_close, "btn_close", {504, 269, 42, 37}, true},
        {f.glGraphicButton3, "glGraphicButton3", {0, 252, 64, 56}, true},
        {f.Image1, "Image1", {79, 175, 205, 121}, true},
        {f.btn_stop, "btn_stop", {37, 51, 197, 92}, false},
        {f.ss, "ss", {112, 144, 12, 13}, false},
        {f.HTMLabel1, "HTMLabel1", {248, 288, 177, 17}, true},
    };
    ASSERT_EQ(f.controls().size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Row& r = table[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f.controls()[i].get(), r.control) << "creation order";
        EXPECT_EQ(r.control->boundsRect(), r.rect);
        EXPECT_EQ(r.control->Visible(), r.visible);
    }

    EXPECT_TRUE(samePicture(f.WndActImage1->Picture(), skin_->background));
    EXPECT_TRUE(samePicture(f.Image1->Picture(), skin_->instructions));
    struct Button {
        const TglGraphicButton* button;
        const skin::ButtonPictures* pictures;
        const char* name;
    };
    for (const Button& b :
         {Button{f.btn_start, &skin_->start, "start"}, Button{f.btn_stop, &skin_->stop, "stop"},
          Button{f.btn_close, &skin_->close, "close"},
          Button{f.glGraphicButton3, &skin_->help, "help"}}) {
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(samePicture(b.button->GlyphPassive(), b.pictures->passive));
        EXPECT_TRUE(samePicture(b.button->GlyphActive(), b.pictures->active));
        EXPECT_TRUE(samePicture(b.button->GlyphPushed(), b.pictures->pushed));
        EXPECT_TRUE(b.button->Transparent());
        EXPECT_EQ(b.button->state(), TglGraphicButton::State::passive);
    }

    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_EQ(f.Timer1->Interval(), 1000);
    EXPECT_EQ(host.calls("setTimer"), Events{"setTimer on 1000"});
    EXPECT_EQ(f.ss->Caption(), "15");
    EXPECT_EQ(f.ss->Font(), countdownFont());
    EXPECT_EQ(f.ss->FontColor(), clWhite);
    EXPECT_EQ(f.HTMLabel1->Font(), windowFont());
    EXPECT_EQ(f.HTMLabel1->URLColor(), clWhite);
    EXPECT_EQ(f.HTMLabel1->HoverFontColor(), clYellow);
    EXPECT_EQ(f.HTMLabel1->linkTarget(), "https://seatrush.example/ingyenes_programok");
    EXPECT_EQ(f.HTMLabel1->linkText(), "seatrush.example");
    EXPECT_EQ(f.WndActImage1->ClickTarget(), atCaption);
    EXPECT_FALSE(f.WndActImage1->ShowWndContent());
    EXPECT_EQ(seen(f, player.commands), Seen::noGame);
    EXPECT_EQ(draws.seeds, 1);
    EXPECT_TRUE(player.commands.empty());
    EXPECT_EQ(host.calls("game"), Events{});

    // The first paint: everything but Stop and the countdown.
    f.paint(host.canvas, f.clientRect());
    const RecordingCanvas& c = host.canvas;
    EXPECT_TRUE(c.drew(f.WndActImage1->Picture()));
    EXPECT_TRUE(c.drew(f.btn_start->GlyphPassive()));
    EXPECT_TRUE(c.drew(f.btn_close->GlyphPassive()));
    EXPECT_TRUE(c.drew(f.glGraphicButton3->GlyphPassive()));
    EXPECT_TRUE(c.drew(f.Image1->Picture()));
    EXPECT_FALSE(c.drew(f.btn_stop->GlyphPassive()));
    const auto texts = c.of(Drawn::Kind::text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "powered by: ");
    EXPECT_EQ(texts[1].text, "seatrush.example");
}

TEST(MainWindowCredit, TheBuildsCreditLinkIsAWebAddress) {
    const CreditLink link = defaultCreditLink();
    EXPECT_NE(link.target.find("://"), std::string::npos) << link.target;
    EXPECT_NE(link.target.find("/ingyenes_programok"), std::string::npos) << link.target;
    EXPECT_FALSE(link.text.empty());
}

// Start: the window is repainted with Stop in Start's place before the player hears "stop" and
// then "play"; Stop puts Start back; the next Start starts the timer afresh.
TEST_F(MainWindowTest, StartAndStop) {
    std::vector<std::string> atEachWholePaint;
    host.onPainted = [&](const Rect& area) {
        if (area == form->clientRect()) {
            atEachWholePaint.push_back(
                std::string(host.canvas.drew(form->btn_stop->currentGlyph()) ? "Stop" : "") +
                (host.canvas.drew(form->btn_start->currentGlyph()) ? "Start" : ""));
        }
        host.canvas.drawn.clear();
    };
    std::size_t m = mark();
    click(kStart);
    Events order;
    for (const std::string& line : host.since(m)) {
        if (line == kWhole || line.starts_with("perform") || line.starts_with("game") ||
            line.starts_with("setTimer")) {
            order.push_back(line);
        }
    }
    EXPECT_EQ(order, (Events{kWhole, "gameBegins", "perform stop", "perform play"}));
    EXPECT_EQ(atEachWholePaint, Events{"Stop"});
    EXPECT_FALSE(form->btn_start->Visible());
    EXPECT_TRUE(form->btn_stop->Visible());
    EXPECT_EQ(seen(*form, player.commands), Seen::music);
    EXPECT_TRUE(form->Timer1->Enabled());

    // Stop lands where Start was.
    atEachWholePaint.clear();
    m = mark();
    click(kStart);
    order.clear();
    for (const std::string& line : host.since(m)) {
        if (line == kWhole || line.starts_with("perform") || line.starts_with("game") ||
            line.starts_with("setTimer")) {
            order.push_back(line);
        }
    }
    EXPECT_EQ(order, (Events{"setTimer off 1000", "perform stop", "gameEnds", kWhole}));
    EXPECT_EQ(atEachWholePaint, Events{"Start"});
    EXPECT_TRUE(form->btn_start->Visible());
    EXPECT_FALSE(form->btn_stop->Visible());
    EXPECT_EQ(seen(*form, player.commands), Seen::noGame);

    m = mark();
    click(kStart);
    const Events restarted = host.since(m);
    EXPECT_EQ(std::count(restarted.begin(), restarted.end(), "setTimer on 1000"), 1);
    EXPECT_EQ(player.commands, (Commands{Command::stop, Command::play, Command::stop, Command::stop,
                                         Command::play}));
}

// The double-click's second press lands on Stop, which neither stops nor starts anything.
TEST_F(MainWindowTest, ADoubleClickOnStartStartsOnce) {
    doubleClick(kStart);
    EXPECT_EQ(player.commands, (Commands{Command::stop, Command::play}));
    EXPECT_EQ(host.calls("game"), Events{"gameBegins"});
    EXPECT_EQ(seen(*form, player.commands), Seen::music);
    EXPECT_TRUE(form->btn_stop->Visible());
    EXPECT_FALSE(form->btn_start->Visible());
    // Hidden by its own click, Start went back to rest.
    EXPECT_EQ(form->btn_start->state(), TglGraphicButton::State::passive);
    // A plain click on Stop still stops.
    click(kStart);
    EXPECT_EQ(player.commands, (Commands{Command::stop, Command::play, Command::stop}));
    EXPECT_EQ(seen(*form, player.commands), Seen::noGame);
}

TEST_F(MainWindowTest, TheHelpButtonTogglesTheInstructions) {
    const std::string instructionsArea = "invalidate 79,175 205x121";
    host.log.clear();
    click(kHelp);
    EXPECT_FALSE(form->Image1->Visible());
    EXPECT_EQ(host.calls(instructionsArea).size(), 1u);
    click(kHelp);
    EXPECT_TRUE(form->Image1->Visible());
    EXPECT_EQ(host.calls(instructionsArea).size(), 2u);
    doubleClick(kHelp);
    EXPECT_FALSE(form->Image1->Visible()) << "a double-click flips once";
    EXPECT_TRUE(player.commands.empty());
}

// A press belongs to the topmost visible control under it; the background moves the window only
// where nothing visible lies.
TEST_F(MainWindowTest, OnlyPressesWhereNoVisibleControlLiesMoveTheWindow) {
    auto moves = [&](Point at, MouseButton b) {
        const std::size_t m = mark();
        click(at, b);
        const Events asked = host.since(m);
        const auto n = std::count(asked.begin(), asked.end(), "handPress atCaption false");
        EXPECT_LE(n, 1);
        return n == 1;
    };
    struct Case {
        const char* what;
        Point at;
        bool moves;
    };
    const Case cases[] = {
        {"the background", kBackground, true},
        {"the instructions picture", kInstructions, false},
        {"Start's rectangle beside its picture", {228, 100}, false},
        {"the credit line", {250, 296}, false},
        {"the help button", {10, 260}, false},
        {"the close button's key-coloured corner", {545, 305}, false},
        {"the hidden countdown's area", {115, 150}, true},
    };
    // The middle button: a left click would work the buttons. The right one opens the menu
    // (the recording host shows none) and moves the window nowhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(moves(c.at, MouseButton::middle), c.moves);
        EXPECT_FALSE(moves(c.at, MouseButton::right));
    }
    EXPECT_TRUE(moves(kBackground, MouseButton::left));
    EXPECT_TRUE(moves({115, 150}, MouseButton::left));
    // The countdown keeps its presses while shown.
    form->ss->setVisible(true);
    EXPECT_FALSE(moves({115, 150}, MouseButton::middle));
    form->ss->setVisible(false);

    // Once the help button has hidden the instructions, their area is the background's.
    click(kHelp);
    EXPECT_TRUE(moves(kInstructions, MouseButton::middle));
    click(kHelp);
    EXPECT_FALSE(moves(kInstructions, MouseButton::middle));
    EXPECT_TRUE(player.commands.empty());
}

// A stretch of 10 (draw 0): ticks 1-9 send nothing, tick 10 pauses, ticks 11-19 show "9" to
// "1", tick 20 resumes with "1" still shown, tick 21 hides it. The designed "15" never shows.
TEST_F(MainWindowTest, TimerTicksDriveTheGameAndTheCountdown) {
    std::vector<std::string> countdownPainted;
    host.onPainted = [&](const Rect&) {
        for (const Drawn& d : host.canvas.of(Drawn::Kind::text)) {
            if (d.font == countdownFont() &&
                (countdownPainted.empty() || countdownPainted.back() != d.text)) {
                countdownPainted.push_back(d.text);
            }
        }
        host.canvas.drawn.clear();
    };
    for (int i = 0; i < 5; ++i) {
        tick();  // before the game: nothing
    }
    EXPECT_TRUE(player.commands.empty());
    click(kStart);
    host.flush();
    const std::size_t afterStart = player.commands.size();
    for (int t = 1; t <= 21; ++t) {
        SCOPED_TRACE("tick " + std::to_string(t));
        const std::size_t before = player.commands.size();
        tick();
        const Commands sent = sentSince(before);
        EXPECT_EQ(sent, (t == 10 || t == 20 ? Commands{Command::pause} : Commands{}));
        if (t >= 11 && t <= 20) {
            EXPECT_TRUE(form->ss->Visible());
            const std::string shown = std::to_string(t <= 19 ? 20 - t : 1);
            EXPECT_EQ(form->ss->Caption(), shown);
            EXPECT_EQ(form->ss->boundsRect(), (Rect{112, 144, 6, 13}));
        } else {
            EXPECT_FALSE(form->ss->Visible());
        }
    }
    EXPECT_EQ(player.commands.size(), afterStart + 2);
    EXPECT_EQ(countdownPainted, (Events{"9", "8", "7", "6", "5", "4", "3", "2", "1"}));

    // The host's ticks reach the game through Timer1: switched off, it lets none through.
    form->Timer1->setEnabled(false);
    for (int t = 0; t < 30; ++t) {
        tick();
    }
    EXPECT_EQ(player.commands.size(), afterStart + 2);
    form->Timer1->setEnabled(true);

    // Stopped during a pause: "stop", the countdown hidden at once, and no more ticks.
    for (int t = 0; t < 12; ++t) {
        tick();
    }
    ASSERT_TRUE(form->ss->Visible());
    const std::size_t beforeStop = player.commands.size();
    click(kStart);
    EXPECT_EQ(sentSince(beforeStop), Commands{Command::stop});
    EXPECT_FALSE(form->ss->Visible());
    EXPECT_TRUE(form->btn_start->Visible());
    for (int t = 0; t < 30; ++t) {
        tick();
    }
    EXPECT_EQ(player.commands.size(), beforeStop + 1);
}

// On a playing tick, the repaint draws the whole window with every visible control.
TEST_F(MainWindowTest, TheGamesRepaintDrawsTheWholeWindow) {
    click(kStart);
    host.canvas.drawn.clear();
    const std::size_t m = mark();
    form->timerTick();
    EXPECT_EQ(host.since(m), Events{kWhole});
    const RecordingCanvas& c = host.canvas;
    EXPECT_TRUE(c.drew(form->WndActImage1->Picture()));
    EXPECT_TRUE(c.drew(form->btn_stop->currentGlyph()));
    EXPECT_TRUE(c.drew(form->btn_close->currentGlyph()));
    EXPECT_TRUE(c.drew(form->glGraphicButton3->currentGlyph()));
    EXPECT_TRUE(c.drew(form->Image1->Picture()));
    EXPECT_EQ(c.of(Drawn::Kind::text).size(), 2u);  // the credit line
}

// The close button ends the program at once, with 0, also in a game, saying nothing to the
// player; after it, the window asks nothing more of its host and takes no input.
TEST_F(MainWindowTest, TheCloseButtonEndsTheProgramWithoutAWord) {
    for (bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "the close button" : "the window system's close");
        RecordingHost h;
        RecordingPlayer ch(h);
        FixedDraws d;
        TForm1 f(h, *skin_, ch, &d);
        h.form = &f;
        f.mouseMove(0, kStart);
        f.mouseDown(MouseButton::left, ssLeft, kStart);
        f.mouseUp(MouseButton::left, 0, kStart);
        ASSERT_EQ(ch.commands.size(), 2u);
        for (int t = 0; t < 10; ++t) {
            f.timerTick();  // into the pause
        }
        ASSERT_EQ(seen(f, ch.commands), Seen::stopped);
        const std::size_t sent = ch.commands.size();
        if (viaButton) {
            f.mouseMove(0, kClose);
            f.mouseDown(MouseButton::left, ssLeft, kClose);
            f.mouseUp(MouseButton::left, 0, kClose);
        } else {
            f.closeRequested();
        }
        ASSERT_FALSE(h.calls("endProgram").empty());
        EXPECT_EQ(h.log.back(), "endProgram 0") << "asked for more after the end";
        EXPECT_EQ(h.calls("endProgram").size(), 1u);
        EXPECT_EQ(ch.commands.size(), sent);
        const std::size_t m = h.log.size();
        for (int t = 0; t < 15; ++t) {
            f.timerTick();
        }
        f.mouseMove(0, kStart);
        f.mouseDown(MouseButton::left, ssLeft, kStart);
        f.mouseUp(MouseButton::left, 0, kStart);
        f.closeRequested();
        EXPECT_EQ(ch.commands.size(), sent);
        EXPECT_EQ(h.since(m), Events{});
    }
}

}  // namespace
}  // namespace seatrush::ui::test
