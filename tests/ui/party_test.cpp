// The main window at a party: the keys per phase of the game against the clicks they stand
// for, a key held down, the hold's sign, and the room view (its faces, its layout at any screen
// size, and the change on the very tick the music pauses). The real skin, a recording host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heldsign.h"
#include "mainform_unit.h"
#include "recording.h"
#include "roomview.h"
#include "seen.h"

namespace seatrush::ui::test {
namespace {

using Events = std::vector<std::string>;

constexpr Point kStartButton{127, 96};
const std::string kWhole = "repaintNow 0,0 550x307";

class Draws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int /*count*/) override { return 0; }  // every stretch 10 ticks
};

// The countdown face as the embedded one measures: a line 0.95 of its pixel height, its widest
// figure 0.55 of it; other faces 0.55 a byte by their height.
Size faceMeasure(std::string_view text, const FontSpec& font) {
    if (font.fallbackHeight > 0) {
        const int h = font.fallbackHeight;
        return {static_cast<int>(text.size()) * h * 55 / 100, h * 95 / 100};
    }
    return {static_cast<int>(text.size()) * font.height * 55 / 100, font.height * 12 / 10};
}

// One window with its recorder; the screen it goes full screen on.
struct Window {
    static const skin::Skin& skin() {
        static const skin::Skin loaded = skin::loadSkin();
        return loaded;
    }

    explicit Window(Size screen = {1920, 1080}) : screen_(screen) {
        form = std::make_unique<TForm1>(host, skin(), player, &draws,
                                        CreditLink{"https://seatrush.example/x", "x"});
        host.form = form.get();
        host.onFullScreen = [this](bool on) { form->resized(on ? screen_ : Size{550, 307}); };
    }

    void key(Key k) {
        form->keyDown(k, false);
        form->keyUp(k);
    }
    void click(Point p) {
        form->mouseMove(0, p);
        form->mouseDown(MouseButton::left, ssLeft, p);
        form->mouseUp(MouseButton::left, 0, p);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            form->timerTick();
            host.flush();
        }
    }
    [[nodiscard]] Seen game() const { return seen(*form, player.commands); }
    // Whether the window last asked the system for the full screen of the room view.
    [[nodiscard]] bool roomShown() const {
        const Events asked = host.calls("fullScreen");
        return !asked.empty() && asked.back() == "fullScreen on";
    }
    // The next n ticks as the room follows them: the countdown label, and the words so far.
    Events future(int n) {
        Events out;
        for (int i = 0; i < n; ++i) {
            ticks(1);
            out.push_back((form->ss->Visible() ? form->ss->Caption() : "-") + " after " +
                          std::to_string(player.commands.size()) + " words");
        }
        return out;
    }
    // The game's own requests since a mark: commands, whole repaints and the timer.
    Events gameSince(std::size_t mark) const {
        Events out;
        for (const std::string& line : host.since(mark)) {
            if (line.starts_with("perform") || line.starts_with("game") ||
                line.starts_with("setTimer") || line.starts_with("repaintNow 0,0")) {
                out.push_back(line);
            }
        }
        return out;
    }

    Size screen_;
    RecordingHost host;
    RecordingPlayer player{host};
    Draws draws;
    std::unique_ptr<TForm1> form;
};

enum class Stage { noGame, music, countdown, held };

const char* name(Stage s) {
    switch (s) {
        case Stage::noGame:
            return "no game";
        case Stage::music:
            return "music playing";
        case Stage::countdown:
            return "countdown running";
        case Stage::held:
            return "countdown held";
    }
    return "";
}

// Brings a window to a stage by clicks and ticks alone (and H for the hold).
void reach(Window& w, Stage stage) {
    if (stage == Stage::noGame) {
        return;
    }
    w.click(kStartButton);
    w.ticks(stage == Stage::music ? 3 : 13);  // paused on tick 10, "7" showing after 13
    if (stage == Stage::held) {
        w.key(Key::h);
    }
}

enum class Does { start, stop, hold, go, nothing };

TEST(PartyKeys, EachKeyDoesWhatTheTableGivesInEachStageOfTheGame) {
    struct Row {
        Key key;
        const char* name;
        Does noGame, music, countdown, held;
    };
    const Row table[] = {
        {Key::space, "Space", Does::start, Does::stop, Does::stop, Does::stop},
        {Key::enter, "Enter", Does::start, Does::stop, Does::stop, Does::stop},
        {Key::pageDown, "Page Down", Does::start, Does::nothing, Does::hold, Does::go},
        {Key::right, "Right", Does::start, Does::nothing, Does::hold, Does::go},
        {Key::pageUp, "Page Up", Does::nothing, Does::stop, Does::stop, Does::stop},
        {Key::left, "Left", Does::nothing, Does::stop, Does::stop, Does::stop},
        {Key::h, "H", Does::nothing, Does::nothing, Does::hold, Does::go},
        {Key::escape, "Escape", Does::nothing, Does::nothing, Does::nothing, Does::nothing},
    };
    for (const Row& row : table) {
        for (Stage stage : {Stage::noGame, Stage::music, Stage::countdown, Stage::held}) {
            SCOPED_TRACE(std::string(row.name) + " with " + name(stage));
            const Does want = stage == Stage::noGame      ? row.noGame
                              : stage == Stage::music     ? row.music
                              : stage == Stage::countdown ? row.countdown
                                                          : row.held;
            Window keyed;
            reach(keyed, stage);
            const std::size_t mark = keyed.host.log.size();
            const std::size_t sentBefore = keyed.player.commands.size();
            const Seen before = keyed.game();
            keyed.key(row.key);
            const Commands sent(
                keyed.player.commands.begin() + static_cast<std::ptrdiff_t>(sentBefore),
                keyed.player.commands.end());

            if (want == Does::start || want == Does::stop) {
                // Exactly the click's words, order and repaints: the same handlers.
                Window clicked;
                reach(clicked, stage);
                const std::size_t clickMark = clicked.host.log.size();
                clicked.click(kStartButton);  // Start and Stop share the place
                EXPECT_EQ(keyed.gameSince(mark), clicked.gameSince(clickMark));
                EXPECT_EQ(keyed.game(), clicked.game());
                EXPECT_EQ(keyed.form->btn_start->Visible(), clicked.form->btn_start->Visible());
                EXPECT_EQ(keyed.form->btn_stop->Visible(), clicked.form->btn_stop->Visible());
                EXPECT_EQ(keyed.form->ss->Visible(), clicked.form->ss->Visible());
                EXPECT_EQ(keyed.game(), want == Does::start ? Seen::music : Seen::noGame);
                continue;
            }
            EXPECT_EQ(sent, Commands{}) << "a hold sends nothing";
            EXPECT_EQ(keyed.game(), want == Does::hold ? Seen::held
                                    : want == Does::go ? Seen::countdown
                                                       : before);
            if (want == Does::nothing) {
                EXPECT_EQ(keyed.gameSince(mark), Events{});
            } else {
                EXPECT_EQ(keyed.gameSince(mark).back(), kWhole) << "the sign shows at once";
            }
            // From here the game goes on as if the key had not come (a hold let go at once):
            // no tick of the stretch or the countdown gained or lost.
            if (keyed.game() == Seen::held) {
                keyed.key(Key::h);
            }
            Window twin;
            reach(twin, stage == Stage::held ? Stage::countdown : stage);
            EXPECT_EQ(keyed.future(25), twin.future(25));
        }
    }
}

// The room view's and the help's keys act in every stage and touch no game.
TEST(PartyKeys, RoomViewAndHelpKeysWorkInEveryStageAndLeaveTheGameAlone) {
    for (Stage stage : {Stage::noGame, Stage::music, Stage::countdown, Stage::held}) {
        for (Key k : {Key::b, Key::period, Key::f11}) {
            SCOPED_TRACE(std::string(name(stage)) + ", key " + std::to_string(int(k)));
            Window w;
            reach(w, stage);
            const std::size_t sent = w.player.commands.size();
            const Seen game = w.game();
            w.key(k);
            EXPECT_TRUE(w.roomShown());
            w.key(k);
            EXPECT_FALSE(w.roomShown());
            w.key(k);
            w.key(Key::escape);
            EXPECT_FALSE(w.roomShown());
            EXPECT_EQ(w.host.calls("fullScreen"), (Events{"fullScreen on", "fullScreen off",
                                                          "fullScreen on", "fullScreen off"}));
            EXPECT_EQ(w.player.commands.size(), sent);
            EXPECT_EQ(w.game(), game);
        }
        Window w;
        reach(w, stage);
        const bool shown = w.form->Image1->Visible();
        w.key(Key::f1);
        EXPECT_EQ(w.form->Image1->Visible(), !shown);
        w.key(Key::f1);
        EXPECT_EQ(w.form->Image1->Visible(), shown);
    }
}

// A key held down counts once, however the system repeats it, until it comes up again.
TEST(PartyKeys, AHeldKeyCountsOnce) {
    Window w;
    w.click(kStartButton);
    w.ticks(12);  // "8" showing
    ASSERT_EQ(w.form->ss->Caption(), "8");
    const std::size_t sent = w.player.commands.size();

    w.form->keyDown(Key::pageDown, false);
    EXPECT_EQ(w.game(), Seen::held);
    for (int i = 0; i < 20; ++i) {
        w.form->keyDown(Key::pageDown, true);  // the system's repeats
    }
    w.form->keyDown(Key::pageDown, false);  // a host that does not flag them
    EXPECT_EQ(w.game(), Seen::held) << "a repeat toggled the hold back";
    w.form->keyUp(Key::pageDown);
    w.form->keyDown(Key::pageDown, false);
    EXPECT_EQ(w.game(), Seen::countdown) << "a new press continues";
    w.form->keyUp(Key::pageDown);

    // The room view key likewise: held down, the view goes on and stays.
    w.form->keyDown(Key::f11, false);
    w.form->keyDown(Key::f11, true);
    w.form->keyDown(Key::f11, true);
    EXPECT_EQ(w.host.calls("fullScreen"), Events{"fullScreen on"});

    // Keys held while the focus went away are up as far as the window can know.
    w.form->keyDown(Key::space, false);
    EXPECT_EQ(w.game(), Seen::noGame);
    w.form->focusLost();
    w.form->keyDown(Key::space, false);
    EXPECT_EQ(w.game(), Seen::music);
    EXPECT_EQ(w.player.commands.size(), sent + 3);  // stop, then stop and play
}

// Held on "7" for an hour of ticks that still come: nothing moves and nothing is sent; the
// continue gives "7" a fresh second, then "6" to "1" and the resume on their usual ticks.
TEST(PartyHold, TheCountdownFreezesAndGoesOnFromTheDigitThatShowed) {
    Window w;
    reach(w, Stage::countdown);
    ASSERT_EQ(w.form->ss->Caption(), "7");
    const std::size_t sent = w.player.commands.size();
    std::size_t mark = w.host.log.size();
    w.key(Key::pageDown);
    EXPECT_EQ(w.gameSince(mark), (Events{"setTimer off 1000", kWhole}));

    w.ticks(3600);
    EXPECT_EQ(w.player.commands.size(), sent);
    EXPECT_EQ(w.form->ss->Caption(), "7");
    EXPECT_TRUE(w.form->ss->Visible());

    mark = w.host.log.size();
    w.key(Key::pageDown);
    EXPECT_EQ(w.gameSince(mark), (Events{"setTimer on 1000", kWhole}));
    for (const char* digit : {"6", "5", "4", "3", "2", "1"}) {
        w.ticks(1);
        EXPECT_EQ(w.form->ss->Caption(), digit);
        EXPECT_EQ(w.player.commands.size(), sent);
    }
    w.ticks(1);
    EXPECT_EQ(w.player.commands.back(), Command::pause);
    EXPECT_EQ(w.game(), Seen::music);

    // A stop during a hold is a plain stop.
    w.ticks(10 + 2);
    w.key(Key::h);
    ASSERT_EQ(w.game(), Seen::held);
    w.key(Key::pageUp);
    EXPECT_EQ(w.player.commands.back(), Command::stop);
    EXPECT_EQ(w.game(), Seen::noGame);
    EXPECT_FALSE(w.form->ss->Visible());
}

// The window's sign of the hold: drawn beside the digit exactly while held, gone after.
TEST(PartyHold, TheWindowShowsTheHoldBesideTheDigit) {
    Window w;
    reach(w, Stage::countdown);
    auto signDrawn = [&] {
        w.host.canvas.drawn.clear();
        w.form->paint(w.host.canvas, w.form->clientRect());
        const auto texts = w.host.canvas.of(Drawn::Kind::text);
        return std::any_of(texts.begin(), texts.end(), [](const Drawn& d) {
            return d.text == "on hold" && kHeldSign.contains(d.at);
        });
    };
    EXPECT_FALSE(signDrawn());
    w.key(Key::h);
    EXPECT_TRUE(signDrawn());
    // Clear of the digit and of Start and Stop, inside the window.
    EXPECT_TRUE(w.form->ss->boundsRect().intersected(kHeldSign).empty());
    EXPECT_TRUE(w.form->btn_stop->boundsRect().intersected(kHeldSign).empty());
    EXPECT_EQ(kHeldSign.intersected(w.form->clientRect()), kHeldSign);
    w.key(Key::h);
    EXPECT_FALSE(signDrawn());
    w.key(Key::h);
    w.key(Key::space);
    EXPECT_FALSE(signDrawn());
}

TEST(RoomLayout, TheDigitFillsAtLeastSixtyPercentOfAnyScreenAndFitsOnIt) {
    const Size screens[] = {{1280, 800}, {1920, 1080}, {3840, 2160}, {800, 600},
                            {1024, 768}, {1080, 1920}, {2560, 1080}, {640, 360}};
    for (Size screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const RoomLayout layout = roomLayout(screen);
        EXPECT_GE(digitFigureHeight(layout), kDigitScreenShare * screen.height);
        for (const char* digit : {"9", "1"}) {
            const Size line = faceMeasure(digit, layout.digit);
            EXPECT_LE(line.height, screen.height);
            EXPECT_LE(line.width, screen.width);
        }
        // The digit is the countdown's own face, larger.
        EXPECT_EQ(layout.digit.family, countdownFont().family);
        EXPECT_EQ(layout.digit.fallback, countdownFont().fallback);
        EXPECT_TRUE(layout.digit.bold);
        // The calm face's lines are smaller than the digit and readable from afar.
        EXPECT_LT(layout.line.height, layout.digit.fallbackHeight);
        EXPECT_GE(layout.hint.height, screen.height / 30);
    }
}

TEST(RoomLayout, TheArtCoversTheScreenCentred) {
    struct Case {
        Size picture, screen;
    };
    for (const Case& c : {Case{{550, 309}, {1920, 1080}}, Case{{550, 309}, {1280, 800}},
                          Case{{550, 309}, {1080, 1920}}, Case{{100, 100}, {300, 200}}}) {
        const Rect r = coverRect(c.picture, c.screen);
        SCOPED_TRACE(str(r));
        EXPECT_LE(r.left, 0);
        EXPECT_LE(r.top, 0);
        EXPECT_GE(r.right(), c.screen.width);
        EXPECT_GE(r.bottom(), c.screen.height);
        EXPECT_LE(std::abs(r.left + r.right() - c.screen.width), 1);
        EXPECT_LE(std::abs(r.top + r.bottom() - c.screen.height), 1);
        // Its own proportions, within a pixel's rounding.
        EXPECT_NEAR(double(r.width) / r.height, double(c.picture.width) / c.picture.height, 0.01);
    }
    EXPECT_EQ(coverRect({0, 0}, {800, 600}), (Rect{0, 0, 800, 600}));
}

// The face a paint of the room view drew: the dark one, with "Stop!" or the digit, or the calm
// one.
RoomFace faceDrawn(const RecordingCanvas& canvas) {
    const auto fills = canvas.of(Drawn::Kind::fill);
    if (std::none_of(fills.begin(), fills.end(),
                     [](const Drawn& d) { return d.colour == kSkinDark; })) {
        return RoomFace::calm;
    }
    const auto texts = canvas.of(Drawn::Kind::text);
    return std::any_of(texts.begin(), texts.end(), [](const Drawn& d) { return d.text == "Stop!"; })
               ? RoomFace::stopped
               : RoomFace::countdown;
}

// What one paint of the room view put on the screen.
struct Look {
    RoomFace face;
    std::string bigText;  // the digit, or the word at the stop
    bool controls;        // any of the window's own pictures at their own size
    bool heldSign;
};

Look look(Window& w) {
    w.host.canvas.drawn.clear();
    w.form->paint(w.host.canvas, w.form->clientRect());
    const auto& drawn = w.host.canvas.drawn;
    Look seen{};
    seen.face = faceDrawn(w.host.canvas);
    seen.controls = !w.host.canvas.of(Drawn::Kind::picture).empty();
    int biggest = 0;
    for (const Drawn& d : drawn) {
        if (d.kind == Drawn::Kind::text) {
            const int h = std::max(d.font.height, d.font.fallbackHeight);
            if (h > biggest) {
                biggest = h;
                seen.bigText = d.text;
            }
            seen.heldSign = seen.heldSign || d.text.starts_with("On hold");
        }
    }
    return seen;
}

// The button drawn on the calm face: its 2x glyph (stored under name) without the patch of
// background around it (the real skin's corners are background), its middle the glyph's own.
void expectButtonCutOut(const Drawn& drawn, std::string_view name) {
    const skin::Picture glyph = skin::largerPicture(name, 2);
    ASSERT_NE(drawn.image, nullptr);
    const skin::Picture& p = *drawn.image;
    ASSERT_EQ(p.width, glyph.width);
    ASSERT_EQ(p.height, glyph.height);
    EXPECT_TRUE(drawn.leaveOutKey);
    const std::uint32_t key = p.keyColour();
    EXPECT_EQ(key, glyph.keyColour());
    for (const Point corner : {Point{0, 0}, Point{p.width - 1, 0}, Point{2, 2}}) {
        EXPECT_NE(glyph.pixel(corner.x, corner.y), key) << "a corner already left out";
        EXPECT_EQ(p.pixel(corner.x, corner.y), key) << "background kept at " << str(corner);
    }
    EXPECT_EQ(p.pixel(p.width / 2, p.height / 2), glyph.pixel(glyph.width / 2, glyph.height / 2));
}

TEST(RoomView, EachStageHasItsFaceAndTheControlsAreCoveredWhileItShows) {
    Window w{{1280, 800}};
    w.host.measure = faceMeasure;
    w.key(Key::f11);
    EXPECT_EQ(w.form->clientRect(), (Rect{0, 0, 1280, 800}));

    Look s = look(w);
    EXPECT_EQ(s.face, RoomFace::calm);
    EXPECT_FALSE(s.controls);
    // The window's art, stretched over the whole screen, and the Start button's.
    const auto scaled = w.host.canvas.of(Drawn::Kind::scaled);
    ASSERT_GE(scaled.size(), 2u);
    // Stretched over a screen, the 2x pictures: the background as the program carries it.
    ASSERT_NE(scaled[0].image, nullptr);
    EXPECT_EQ(*scaled[0].image, skin::largerPicture("background", 2));
    EXPECT_EQ(scaled[0].clipRect, coverRect({1100, 618}, {1280, 800}));
    expectButtonCutOut(scaled[1], "start_passive");
    auto saysIt = [&](std::string_view what) {
        const auto texts = w.host.canvas.of(Drawn::Kind::text);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Drawn& d) { return d.text.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(saysIt("Page Down or Space: start"));

    // No mouse reaches the covered controls: not Start, not the background's move.
    w.click(kStartButton);
    w.click({300, 20});
    EXPECT_TRUE(w.player.commands.empty());
    EXPECT_EQ(w.game(), Seen::noGame);
    EXPECT_EQ(w.host.calls("handPress"), Events{});

    w.key(Key::pageDown);
    s = look(w);
    EXPECT_EQ(s.face, RoomFace::calm);
    EXPECT_TRUE(saysIt("The music is playing"));
    EXPECT_TRUE(saysIt("Page Up or Space: stop"));
    expectButtonCutOut(w.host.canvas.of(Drawn::Kind::scaled)[1], "stop_passive");

    w.ticks(10);
    s = look(w);
    EXPECT_EQ(s.face, RoomFace::stopped);
    EXPECT_EQ(s.bigText, "Stop!");
    w.ticks(1);
    s = look(w);
    EXPECT_EQ(s.face, RoomFace::countdown);
    EXPECT_EQ(s.bigText, "9");
    EXPECT_FALSE(s.heldSign);
    w.key(Key::h);
    s = look(w);
    EXPECT_EQ(s.bigText, "9");
    EXPECT_TRUE(s.heldSign);
    w.key(Key::h);
    w.ticks(8);
    EXPECT_EQ(look(w).bigText, "1");
    // The resume: music again, so the calm face again on that very tick.
    w.ticks(1);
    EXPECT_EQ(w.player.commands.back(), Command::pause);
    EXPECT_EQ(look(w).face, RoomFace::calm);

    // Back: the window's own controls, at the window's size.
    w.key(Key::escape);
    EXPECT_EQ(w.form->clientRect(), (Rect{0, 0, 550, 307}));
    s = look(w);
    EXPECT_TRUE(s.controls);
    EXPECT_TRUE(w.host.canvas.of(Drawn::Kind::scaled).empty());
    w.click(kStartButton);
    EXPECT_EQ(w.game(), Seen::noGame) << "the mouse reaches Stop again";
}

// Only the pixels equal to the background under the button go; a button reaching past the
// background keeps what lies outside it.
TEST(RoomView, AButtonIsCutFromTheBackgroundWhereTheirPixelsAgree) {
    constexpr std::uint32_t k = 0xFF00FF00, b = 0xFF111111, o = 0xFF222222, g = 0xFF333333;
    const skin::Picture background{3, 2, {b, b, o, b, b, b}};
    // 3 x 3 at (1, 0): its right column and bottom row lie outside the background.
    const skin::Picture button{3, 3, {b, g, b, b, b, g, k, b, b}};
    const skin::Picture cut = cutFromBackground(button, background, {1, 0});
    EXPECT_EQ(cut.pixels, (std::vector<std::uint32_t>{k, g, b, k, k, g, k, b, b}));
    EXPECT_EQ(cutFromBackground(button, skin::Picture{}, {0, 0}), button);
    EXPECT_TRUE(cutFromBackground(skin::Picture{}, background, {0, 0}).empty());
}

// A skin of its own (here the background with one pixel changed, read from elsewhere, so none
// of its pictures is the program's own) has no 2x copy: its own pictures are stretched, the
// buttons cut from its own background.
TEST(RoomView, ASkinOfItsOwnIsStretchedFromItsOwnPictures) {
    skin::Skin own = Window::skin();
    own.background.pixels[own.background.pixels.size() / 2] ^= 0x00FFFFFF;
    for (const skin::PictureEntry& e : skin::kPictures) {
        skin::pictureOf(own, e.id).id = skin::PictureId::none;
    }
    RecordingHost host;
    RecordingPlayer player{host};
    Draws draws;
    TForm1 form(host, own, player, &draws, CreditLink{"https://seatrush.example/x", "x"});
    host.form = &form;
    host.onFullScreen = [&](bool on) { form.resized(on ? Size{1280, 800} : Size{550, 307}); };
    form.keyDown(Key::f11, false);
    form.keyUp(Key::f11);
    host.canvas.drawn.clear();
    form.paint(host.canvas, form.clientRect());
    const auto scaled = host.canvas.of(Drawn::Kind::scaled);
    ASSERT_GE(scaled.size(), 2u);
    ASSERT_NE(scaled[0].image, nullptr);
    EXPECT_EQ(*scaled[0].image, own.background);
    ASSERT_NE(scaled[1].image, nullptr);
    EXPECT_EQ(scaled[1].image->width, own.start.passive.width);
    EXPECT_EQ(scaled[1].image->pixel(0, 0), own.start.passive.keyColour()) << "background kept";
}

// On any screen, upright and small ones too, every line of every face lies inside the screen.
TEST(RoomView, EveryLineFitsOnTheScreenOnEveryFace) {
    for (Size screen : {Size{1080, 1920}, Size{640, 360}, Size{1280, 800}, Size{3840, 1080}}) {
        Window w{screen};
        w.host.measure = faceMeasure;
        w.key(Key::f11);
        auto allInside = [&](const char* face) {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " +
                         face);
            w.host.canvas.drawn.clear();
            w.form->paint(w.host.canvas, w.form->clientRect());
            const auto texts = w.host.canvas.of(Drawn::Kind::text);
            ASSERT_FALSE(texts.empty());
            for (const Drawn& d : texts) {
                const Size size = faceMeasure(d.text, d.font);
                EXPECT_GE(d.at.x, 0) << d.text;
                EXPECT_LE(d.at.x + size.width, screen.width) << d.text;
                EXPECT_GE(d.at.y, 0) << d.text;
                EXPECT_LE(d.at.y + size.height, screen.height) << d.text;
            }
        };
        allInside("ready");
        w.key(Key::space);
        allInside("playing");
        w.ticks(10);
        allInside("stop");
        w.ticks(1);
        allInside("digit");
        w.key(Key::h);
        allInside("held");
    }
}

// The tick that sends "pause" repaints the whole room view right after the word, with the stop
// face; the window alone repaints nothing on that tick, as always.
TEST(RoomView, ChangesOnTheVeryTickTheMusicPauses) {
    for (bool room : {false, true}) {
        SCOPED_TRACE(room ? "room view" : "window");
        Window w;
        w.host.measure = faceMeasure;
        if (room) {
            w.key(Key::f11);
        }
        w.key(Key::space);
        w.ticks(9);
        std::vector<RoomFace> painted;
        w.host.canvas.drawn.clear();
        w.host.onPainted = [&](const Rect&) {
            painted.push_back(faceDrawn(w.host.canvas));
            w.host.canvas.drawn.clear();
        };
        const std::size_t mark = w.host.log.size();
        w.form->timerTick();  // the tenth: the stretch runs out
        const Events asked = w.host.since(mark);
        const auto pause = std::find(asked.begin(), asked.end(), "perform pause");
        ASSERT_NE(pause, asked.end());
        if (room) {
            ASSERT_NE(pause + 1, asked.end());
            EXPECT_EQ(*(pause + 1), "repaintNow 0,0 1920x1080");
            EXPECT_EQ(painted, std::vector<RoomFace>{RoomFace::stopped});
        } else {
            EXPECT_EQ(
                std::count_if(asked.begin(), asked.end(),
                              [](const std::string& l) { return l.starts_with("repaintNow"); }),
                0);
        }
    }
}

// No key pressed: the window asks nothing new of its host through a whole game.
TEST(RoomView, WithoutKeysNothingOfItIsAskedFor) {
    Window w;
    w.click(kStartButton);
    w.ticks(40);
    w.click(kStartButton);
    EXPECT_EQ(w.host.calls("fullScreen"), Events{});
    EXPECT_TRUE(w.host.canvas.of(Drawn::Kind::scaled).empty());
    EXPECT_TRUE(w.host.canvas.of(Drawn::Kind::fill).empty());
    EXPECT_EQ(w.player.commands,
              (Commands{Command::stop, Command::play, Command::pause, Command::pause,
                        Command::pause, Command::pause, Command::stop}));
}

}  // namespace
}  // namespace seatrush::ui::test
