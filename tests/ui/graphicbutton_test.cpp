// The image button: its state table, its click rules through the form's routing, the over test
// with the key colour, and its own drawing.
//
// The synthetic button stands at (10, 10) and is 30 x 10; its pictures are 20 x 14, so columns
// 20-29 of the button lie beside the picture and the picture's rows 10-13 lie below the button.
// Each picture is one colour with a key-coloured 3 x 3 block at (2..4, 2..4) and its bottom-left
// corner (row 13, columns 0-4) in the key colour.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphicbutton.h"
#include "recording.h"

namespace seatrush::ui {
// For readable failures.
void PrintTo(TglGraphicButton::State s, std::ostream* os) {
    *os << (s == TglGraphicButton::State::passive  ? "passive"
            : s == TglGraphicButton::State::active ? "active"
                                                   : "pushed");
}
}  // namespace seatrush::ui

namespace seatrush::ui::test {
namespace {

using State = TglGraphicButton::State;
using Events = std::vector<std::string>;

constexpr std::uint32_t kKey = 0xFFFF00FF;
constexpr std::uint32_t kPassive = 0xFFC00000;
constexpr std::uint32_t kActive = 0xFF00C000;
constexpr std::uint32_t kPushed = 0xFF0000C0;
constexpr Point kButtonAt{10, 10};
const std::string kButtonRect = "10,10 30x10";

skin::Picture glyph(std::uint32_t fill, std::uint32_t corner = kKey) {
    skin::Picture p = filled(20, 14, fill);
    paint(p, {2, 2, 3, 3}, kKey);
    paint(p, {0, 13, 5, 1}, corner);
    return p;
}

TglGraphicButton* makeButton(TForm& form) {
    auto* b = form.make<TglGraphicButton>();
    b->setBounds({kButtonAt.x, kButtonAt.y, 30, 10});
    b->setGlyphPassive(glyph(kPassive));
    b->setGlyphActive(glyph(kActive));
    b->setGlyphPushed(glyph(kPushed));
    return b;
}

const Point kOn{5, 5};        // a picture pixel inside the button
const Point kOnKey{3, 3};     // a key-coloured pixel inside the button
const Point kBeside{25, 5};   // inside the button, right of the picture
const Point kBelow{10, 11};   // below the button, on the picture
const Point kBelow2{11, 12};  // the same band
const Point kAway{140, 70};   // on the form, far from the button

enum Op { Move, Press, Release, DoublePress, PressRight, ReleaseRight, PressMiddle, ReleaseMiddle };

// A form with the button on it, fed through the form's entry points in button coordinates,
// with the held buttons in the shift state as the window system gives them.
struct Bench {
    Bench() {
        host.form = &form;
        button = makeButton(form);
        button->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, button);
            ++clicks;
        };
        host.log.clear();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void input(Op op, Point p) {
        const Point at = kButtonAt + p;
        switch (op) {
            case Move:
                form.mouseMove(held, at);
                break;
            case Press:
                form.mouseDown(MouseButton::left, held |= ssLeft, at);
                break;
            case DoublePress:
                form.mouseDown(MouseButton::left, (held |= ssLeft) | ssDouble, at);
                break;
            case Release:
                form.mouseUp(MouseButton::left, held &= ~ssLeft, at);
                break;
            case PressRight:
                form.mouseDown(MouseButton::right, held |= ssRight, at);
                break;
            case ReleaseRight:
                form.mouseUp(MouseButton::right, held &= ~ssRight, at);
                break;
            case PressMiddle:
                form.mouseDown(MouseButton::middle, held |= ssMiddle, at);
                break;
            case ReleaseMiddle:
                form.mouseUp(MouseButton::middle, held &= ~ssMiddle, at);
                break;
        }
    }

    RecordingHost host;
    TestForm form{host, Rect{0, 0, 200, 100}};
    TglGraphicButton* button = nullptr;
    TShiftState held = 0;
    int clicks = 0;
};

class ButtonTest : public ::testing::Test, public Bench {};

// Every row of the button's state table, each from each state it can start in. The events go
// straight to the button, as the form routes them.
TEST_F(ButtonTest, StateTable) {
    enum Start { PassiveClear, ActiveClear, PushedSet, PassiveSet };
    enum Event {
        MoveOver,
        MoveOnKey,
        MoveBeside,
        MoveBelowOnPicture,
        MoveOffLeft,
        LeftPress,
        DoublePress2,
        RightPress,
        MiddlePress,
        LeftRelease,
        RightRelease,
        MiddleRelease,
        Leave,
        Enter
    };
    struct Row {
        Start from;
        Event event;
        State state;
        bool flag;
        bool draws;
    };
    const State P = State::passive, A = State::active, U = State::pushed;
    // clang-format off
    const Row rows[] = {
        {PassiveClear, MoveOver, A, false, true},
        {ActiveClear, MoveOver, A, false, true},  // drawn also when nothing changed
        {PushedSet, MoveOver, U, true, true},
        {PassiveSet, MoveOver, U, true, true},
        {ActiveClear, MoveOnKey, P, false, true},
        {PassiveClear, MoveOnKey, P, false, true},
        {PushedSet, MoveOnKey, P, true, true},
        {ActiveClear, MoveBeside, P, false, true},
        {ActiveClear, MoveBelowOnPicture, A, false, true},
        {PushedSet, MoveBelowOnPicture, U, true, true},
        {PushedSet, MoveOffLeft, P, true, true},
        {ActiveClear, LeftPress, U, true, true},
        {PushedSet, LeftPress, U, true, true},
        {PassiveClear, LeftPress, P, false, false},
        {PassiveSet, LeftPress, P, true, false},
        {ActiveClear, DoublePress2, U, true, true},
        {PassiveClear, DoublePress2, P, false, false},
        {ActiveClear, RightPress, A, false, false},
        {PushedSet, RightPress, U, true, false},
        {PassiveClear, MiddlePress, P, false, false},
        {PushedSet, MiddlePress, U, true, false},
        {PushedSet, LeftRelease, A, false, true},
        {PushedSet, RightRelease, A, false, true},
        {PushedSet, MiddleRelease, A, false, true},
        {ActiveClear, LeftRelease, P, false, true},
        {ActiveClear, RightRelease, P, false, true},
        {PassiveClear, MiddleRelease, P, false, true},
        {PassiveSet, LeftRelease, P, false, true},
        {ActiveClear, Leave, P, false, true},
        {PushedSet, Leave, P, true, true},
        {PassiveClear, Leave, P, false, false},
        {PassiveSet, Leave, P, true, false},
        {ActiveClear, Enter, A, false, false},
        {PushedSet, Enter, U, true, false},
        {PassiveClear, Enter, P, false, false},
    };
    // clang-format on
    const char* startNames[] = {"passive/clear", "active/clear", "pushed/set", "passive/set"};
    const char* eventNames[] = {"move over",
                                "move on a key pixel",
                                "move beside",
                                "move below, on the picture",
                                "move off to the left",
                                "left press",
                                "double-click's second press",
                                "right press",
                                "middle press",
                                "left release",
                                "right release",
                                "middle release",
                                "leave",
                                "enter"};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(startNames[row.from]) + ", " + eventNames[row.event]);
        Bench bench;
        RecordingHost& h = bench.host;
        TglGraphicButton* b = bench.button;
        switch (row.from) {
            case PassiveClear:
                break;
            case ActiveClear:
                b->mouseMove(0, kOn);
                break;
            case PushedSet:
                b->mouseMove(0, kOn);
                b->mouseDown(MouseButton::left, ssLeft, kOn);
                break;
            case PassiveSet:
                b->mouseMove(0, kOn);
                b->mouseDown(MouseButton::left, ssLeft, kOn);
                b->mouseMove(ssLeft, kOnKey);
                break;
        }
        const bool wasSet = row.from == PushedSet || row.from == PassiveSet;
        ASSERT_EQ(b->pressedFlag(), wasSet);
        h.log.clear();
        h.canvas.drawn.clear();
        const TShiftState hold = wasSet ? ssLeft : 0;
        switch (row.event) {
            case MoveOver:
                b->mouseMove(hold, kOn);
                break;
            case MoveOnKey:
                b->mouseMove(hold, kOnKey);
                break;
            case MoveBeside:
                b->mouseMove(hold, kBeside);
                break;
            case MoveBelowOnPicture:
                b->mouseMove(hold, kBelow);
                break;
            case MoveOffLeft:
                b->mouseMove(hold, {-3, 5});
                break;
            case LeftPress:
                b->mouseDown(MouseButton::left, ssLeft, kOn);
                break;
            case DoublePress2:
                b->mouseDown(MouseButton::left, ssLeft | ssDouble, kOn);
                break;
            case RightPress:
                b->mouseDown(MouseButton::right, hold | ssRight, kOn);
                break;
            case MiddlePress:
                b->mouseDown(MouseButton::middle, hold | ssMiddle, kOn);
                break;
            case LeftRelease:
                b->mouseUp(MouseButton::left, 0, kOn);
                break;
            case RightRelease:
                b->mouseUp(MouseButton::right, hold, kOn);
                break;
            case MiddleRelease:
                b->mouseUp(MouseButton::middle, hold, kOn);
                break;
            case Leave:
                b->mouseLeave();
                break;
            case Enter:
                b->mouseEnter();
                break;
        }
        EXPECT_EQ(b->state(), row.state);
        EXPECT_EQ(b->pressedFlag(), row.flag);
        // The button draws itself at once, only itself, in the state it now has.
        EXPECT_EQ(h.calls("repaintNow"),
                  row.draws ? Events{"repaintNow " + kButtonRect} : Events{});
        EXPECT_EQ(h.calls("invalidate"), Events{});
        if (row.draws) {
            const skin::Picture& expected = row.state == State::passive  ? b->GlyphPassive()
                                            : row.state == State::active ? b->GlyphActive()
                                                                         : b->GlyphPushed();
            const auto pictures = h.canvas.of(Drawn::Kind::picture);
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0].image, &expected);
            EXPECT_EQ(pictures[0].at, kButtonAt);
            EXPECT_TRUE(pictures[0].leaveOutKey);
        }
    }
}

// Clicks and states through the form, its capture and its leave notices included.
TEST_F(ButtonTest, ClickScripts) {
    struct Step {
        Op op;
        Point pos;
        State state;
        bool pressed;
        int clicks;  // so far
    };
    struct Script {
        const char* what;
        std::vector<Step> steps;
    };
    const State P = State::passive, A = State::active, U = State::pushed;
    // clang-format off
    const Script scripts[] = {
        {"hover, click, leave", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Release, kOn, A, false, 1},
            {Move, kAway, P, false, 1}}},
        {"a key pixel is not over; a press there still clicks", {
            {Move, kOnKey, P, false, 0}, {Press, kOnKey, P, false, 0},
            {Release, kOnKey, P, false, 1}}},
        {"beside the picture: no pushed picture, the release clicks", {
            {Move, kOn, A, false, 0}, {Move, kBeside, P, false, 0}, {Press, kBeside, P, false, 0},
            {Release, kBeside, P, false, 1}}},
        {"a passive press, then over: active, not pushed", {
            {Move, kOnKey, P, false, 0}, {Press, kOnKey, P, false, 0}, {Move, kOn, A, false, 0},
            {Release, kOn, P, false, 1}}},
        // The move out of the rectangle is followed by a leave; held there, pushed again.
        {"the band below the button: pushed while held, no click", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, kBelow, P, true, 0},
            {Move, kBelow2, U, true, 0}, {Release, kBelow2, A, false, 0}}},
        {"press, move out, release outside: no click", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, kBeside, P, true, 0},
            {Move, kAway, P, true, 0}, {Release, kAway, P, false, 0}, {Move, kOn, A, false, 0}}},
        {"moving back in before the release: pushed, and the click", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, kAway, P, true, 0},
            {Move, kOn, U, true, 0}, {Release, kOn, A, false, 1}}},
        {"dragged off to the left and above", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, {-3, 5}, P, true, 0},
            {Move, {5, -2}, P, true, 0}, {Release, {5, -2}, P, false, 0}}},
        {"a release on the rectangle's last pixel clicks, one past it does not", {
            {Press, kOn, P, false, 0}, {Release, {29, 9}, P, false, 1},
            {Press, kOn, P, false, 1}, {Release, {30, 9}, P, false, 1},
            {Press, kOn, P, false, 1}, {Release, {29, 10}, P, false, 1}}},
        {"a double-click gives one click", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Release, kOn, A, false, 1},
            {DoublePress, kOn, U, true, 1}, {Release, kOn, A, false, 1}}},
        {"a right press and release over an active button: passive until the next move", {
            {Move, kOn, A, false, 0}, {PressRight, kOn, A, false, 0},
            {ReleaseRight, kOn, P, false, 0}, {Move, {6, 5}, A, false, 0}}},
        {"the right button on a passive button", {
            {Move, kOnKey, P, false, 0}, {PressRight, kOnKey, P, false, 0},
            {ReleaseRight, kOnKey, P, false, 0}}},
        // Any release clears the flag; the left release still clicks.
        {"a middle release while pushed", {
            {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {PressMiddle, kOn, U, true, 0},
            {ReleaseMiddle, kOn, A, false, 0}, {Move, {6, 5}, A, false, 0},
            {Release, {6, 5}, P, false, 1}}},
        {"the right button clicks nothing", {
            {Move, kOn, A, false, 0}, {PressRight, kOn, A, false, 0},
            {ReleaseRight, kOn, P, false, 0}, {PressMiddle, kOn, P, false, 0},
            {ReleaseMiddle, kOn, P, false, 0}}},
    };
    // clang-format on
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        Bench bench;
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const Step& s = script.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            bench.input(s.op, s.pos);
            EXPECT_EQ(bench.button->state(), s.state);
            EXPECT_EQ(bench.button->pressedFlag(), s.pressed);
            EXPECT_EQ(bench.clicks, s.clicks);
        }
    }
}

// The click comes with the release, after the capture is given up and before the release's
// own change of state.
TEST_F(ButtonTest, TheClickComesBeforeTheReleasesStateChange) {
    std::vector<State> seen;
    button->OnClick = [&](TObject*) {
        seen.push_back(button->state());
        EXPECT_EQ(form.captureControl(), nullptr);
    };
    input(Move, kOn);
    input(Press, kOn);
    input(Release, kOn);
    EXPECT_EQ(seen, std::vector<State>{State::pushed});
    EXPECT_EQ(button->state(), State::active);
}

TEST_F(ButtonTest, TheKeyColourIsThatOfThePictureBeingDrawn) {
    // The passive picture with another corner: its block is no longer key-coloured.
    button->setGlyphPassive(glyph(kPassive, 0xFF109090));
    EXPECT_TRUE(button->isOver(kOnKey));
    input(Move, kOnKey);
    EXPECT_EQ(button->state(), State::active);
    // The active picture keeps magenta as its key: the block is not over it.
    input(Move, {4, 4});
    EXPECT_EQ(button->state(), State::passive);
    // Edges of the over test: the picture's last column and row are in, one past is out.
    EXPECT_TRUE(button->isOver({19, 12}));
    EXPECT_FALSE(button->isOver({20, 5}));
    EXPECT_FALSE(button->isOver({5, 14}));
    EXPECT_FALSE(button->isOver({-1, 5}));
    EXPECT_FALSE(button->isOver({5, -1}));
    EXPECT_FALSE(button->isOver({4, 13}));  // the corner is the key colour, whatever it is
}

TEST_F(ButtonTest, WithoutTransparentThePictureIsOpaqueButTheKeyStillIsNotOver) {
    button->setTransparent(false);
    host.canvas.drawn.clear();
    form.paint(host.canvas, form.clientRect());
    const auto pictures = host.canvas.of(Drawn::Kind::picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0].leaveOutKey);
    input(Move, kOnKey);
    EXPECT_EQ(button->state(), State::passive);
}

TEST_F(ButtonTest, AHiddenButtonRunsItsStatesButDrawsNothing) {
    button->setVisible(false);
    host.log.clear();
    host.canvas.drawn.clear();
    // Routed no input while hidden, it still takes the notices given straight to it.
    button->mouseMove(0, kOn);
    button->mouseDown(MouseButton::left, ssLeft, kOn);
    button->mouseUp(MouseButton::left, 0, kOn);
    EXPECT_EQ(button->state(), State::active);
    EXPECT_EQ(host.calls("repaintNow"), Events{});
    form.paint(host.canvas, form.clientRect());
    EXPECT_TRUE(host.canvas.drawn.empty());
    input(Move, kOn);
    EXPECT_EQ(button->state(), State::active);
    EXPECT_EQ(host.calls("repaintNow"), Events{});

    // Shown again, it is drawn in the state it has.
    button->setVisible(true);
    EXPECT_EQ(host.calls("invalidate"), Events{"invalidate " + kButtonRect});
    form.paint(host.canvas, form.clientRect());
    ASSERT_NE(host.canvas.lastPicture(), nullptr);
    EXPECT_EQ(host.canvas.lastPicture(), &button->GlyphActive());
    EXPECT_EQ(host.canvas.of(Drawn::Kind::clip).at(0).clipRect, (Rect{10, 10, 30, 10}));
}

// A click handler that raises an error: the error is shown, and no button is left lit.
TEST_F(ButtonTest, AClickHandlersErrorIsShownAndTheButtonStillGoesBackToRest) {
    button->OnClick = [](TObject*) { throw std::runtime_error("Clicked!"); };
    input(Move, kOn);
    input(Press, kOn);
    input(Release, kOn);
    EXPECT_EQ(host.calls("showError"), Events{"showError Clicked!"});
    EXPECT_EQ(button->state(), State::active);
    EXPECT_FALSE(button->pressedFlag());
    input(Move, kAway);
    EXPECT_EQ(button->state(), State::passive);
    // Pointed at again with no button held, it lights up as before.
    input(Move, kOn);
    EXPECT_EQ(button->state(), State::active);
}

// The Start button of the real skin: its pictures are 187 x 97 in a 197 x 92 rectangle, so ten
// columns lie beside the picture and five rows of it below the rectangle.
TEST(StartButton, TheColumnsBesideAndTheBandBelowOfTheRealPictures) {
    const skin::Skin skin = skin::loadSkin();
    const skin::Picture& passive = skin.start.passive;
    ASSERT_EQ(passive.width, 187);
    ASSERT_EQ(passive.height, 97);
    RecordingHost host;
    TestForm form(host, Rect{0, 0, 550, 307});
    host.form = &form;
    auto* b = form.make<TglGraphicButton>();
    b->setBounds({37, 51, 197, 92});
    b->setGlyphPassive(skin.start.passive);
    b->setGlyphActive(skin.start.active);
    b->setGlyphPushed(skin.start.pushed);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    const Point at{37, 51};

    // A pixel of the picture in the band, and one in the middle of the button, not key-coloured.
    auto opaque = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = 20; x < 187; ++x) {
                if (passive.pixel(x, y) != passive.keyColour() &&
                    skin.start.active.pixel(x, y) != skin.start.active.keyColour()) {
                    return Point{x, y};
                }
            }
        }
        return Point{-1, -1};
    };
    const Point band = opaque(92, 97);
    const Point middle = opaque(40, 50);
    ASSERT_GE(band.x, 0) << "no opaque pixel in the band";
    ASSERT_GE(middle.x, 0);

    // The rightmost ten columns: no pushed picture, but the release clicks.
    for (int x : {187, 196}) {
        SCOPED_TRACE(x);
        form.mouseMove(0, at + Point{x, 45});
        form.mouseDown(MouseButton::left, ssLeft, at + Point{x, 45});
        EXPECT_EQ(b->state(), State::passive);
        form.mouseUp(MouseButton::left, 0, at + Point{x, 45});
        EXPECT_EQ(b->state(), State::passive);
    }
    EXPECT_EQ(clicks, 2);

    // Held in the band: the pushed picture; released there: no click.
    form.mouseMove(0, at + middle);
    form.mouseDown(MouseButton::left, ssLeft, at + middle);
    EXPECT_EQ(b->state(), State::pushed);
    form.mouseMove(ssLeft, at + band);
    form.mouseMove(ssLeft, at + band);
    EXPECT_EQ(b->state(), State::pushed);
    form.mouseUp(MouseButton::left, 0, at + band);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace seatrush::ui::test
