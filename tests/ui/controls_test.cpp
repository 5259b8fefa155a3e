// The label's auto-size, the picture control's auto-size, the timer's rules, and the
// window-moving picture's press sequence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image.h"
#include "label.h"
#include "recording.h"
#include "timer.h"
#include "wndactimg.h"

namespace seatrush::ui::test {
namespace {

using Events = std::vector<std::string>;

// Each step checks that the size is measured afresh from the caption and font while left and top
// stay where setBounds put them. For example, the bold font with "15" (two bytes) gives 20*2 = 40
// by 37; the plain font with "123" gives 6*3 = 18 by 13. An empty caption gives width 0 but keeps
// the font's height.
TEST(Label, ItsSizeFollowsTheMeasuredCaptionWithLeftAndTopKept) {
    RecordingHost host;
    TestForm form(host, Rect{0, 0, 550, 307});
    host.form = &form;
    // A bold 32-pixel font measures 20 pixels a byte by 37; any other, 6 by 13.
    host.measure = [](std::string_view text, const FontSpec& font) {
        const int n = static_cast<int>(text.size());
        return font.bold ? Size{20 * n, 37} : Size{6 * n, 13};
    };
    auto* label = form.make<TLabel>();
    // Hidden first, so that the steps can be checked to ask the host for no invalidate at all.
    label->setVisible(false);
    label->setBounds({112, 144, 34, 38});
    // Drops what creating and placing the label put in the log, so only the steps' own requests
    // are counted.
    host.log.clear();

    struct Step {
        const char* what;
        std::function<void()> change;
        Rect bounds;
    };
    const FontSpec big{"Test Blackletter", "", 32, true, false};
    const Step steps[] = {
        {"the font", [&] { label->setFont(big); }, {112, 144, 0, 37}},
        {"a caption", [&] { label->setCaption("15"); }, {112, 144, 40, 37}},
        {"a shorter caption", [&] { label->setCaption("9"); }, {112, 144, 20, 37}},
        {"another font",
         [&] {
             label->setFont({"Test Sans", "", 11, false, false});
         },
         {112, 144, 6, 13}},
        {"a new place, then a caption",
         [&] {
             // The 1x1 size is not kept: the caption that follows measures a new size from this
             // top-left corner, giving 18x13 at 50,60.
             label->setBounds({50, 60, 1, 1});
             label->setCaption("123");
         },
         {50, 60, 18, 13}},
        {"an empty caption", [&] { label->setCaption(""); }, {50, 60, 0, 13}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(label->boundsRect(), s.bounds);
    }
    // Hidden, it asked for no redraw.
    EXPECT_EQ(host.calls("invalidate"), Events{});

    // Shown, a shorter caption redraws what the old and the new text cover.
    label->setFont(big);
    // "10" in the bold font is 40x37, and "9" is 20x37, so the old text covers more than the new.
    label->setCaption("10");
    label->setVisible(true);
    host.log.clear();
    label->setCaption("9");
    ASSERT_FALSE(host.calls("invalidate").empty());
    // Starts from a default Rect and grows by each rectangle that was invalidated; the union must
    // be the old 40x37 area, not just the new 20x37.
    Rect covered;
    for (const std::string& line : host.calls("invalidate")) {
        int l, t, w, h;
        // Each log line has the form "invalidate l,t wxh"; all four numbers must parse, or the
        // line is shown in the failure.
        ASSERT_EQ(std::sscanf(line.c_str(), "invalidate %d,%d %dx%d", &l, &t, &w, &h), 4) << line;
        covered = covered.united({l, t, w, h});
    }
    EXPECT_EQ(covered, (Rect{50, 60, 40, 37}));

    // Another font of the same measure on a shown label: nothing moves, but it is redrawn.
    const FontSpec other{"Other Blackletter", "", 32, true, false};
    host.log.clear();
    // Same bold 32-pixel measure as before, so the bounds stay 20x37 and only one invalidate of
    // the current bounds is asked for.
    label->setFont(other);
    EXPECT_EQ(label->boundsRect(), (Rect{50, 60, 20, 37}));
    EXPECT_EQ(host.calls("invalidate"), Events{"invalidate 50,60 20x37"});
    // Back to the first font, so that the paint check below can compare the drawn font with it.
    label->setFont(big);

    // Drawn at its top-left corner, in its font and colour, with no background.
    label->setFontColor(clWhite);
    host.canvas.drawn.clear();
    // Painting the whole client area; the label's only drawing is its text, with no picture behind
    // it.
    form.paint(host.canvas, form.clientRect());
    const auto texts = host.canvas.of(Drawn::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "9");
    EXPECT_EQ(texts[0].at, (Point{50, 60}));
    EXPECT_EQ(texts[0].font, big);
    EXPECT_EQ(texts[0].colour, clWhite);
    EXPECT_TRUE(host.canvas.of(Drawn::Kind::picture).empty());
}

TEST(Image, AutoSizeFollowsThePictureAndThePictureIsDrawnOpaque) {
    RecordingHost host;
    TestForm form(host, Rect{0, 0, 550, 307});
    auto* image = form.make<TImage>();
    image->setBounds({79, 175, 0, 0});
    // AutoSize is still off here, so the 205x121 picture leaves the 0x0 bounds unchanged.
    image->setPicture(filled(205, 121, 0xFF336699));
    EXPECT_EQ(image->boundsRect(), (Rect{79, 175, 0, 0})) << "AutoSize is off by default";
    // Turning AutoSize on takes the current picture's size at once, not only on the next
    // setPicture.
    image->setAutoSize(true);
    EXPECT_EQ(image->boundsRect(), (Rect{79, 175, 205, 121}));
    image->setPicture(filled(10, 20, 0xFF000000));
    EXPECT_EQ(image->boundsRect(), (Rect{79, 175, 10, 20}));
    image->setPicture({});
    EXPECT_EQ(image->boundsRect(), (Rect{79, 175, 10, 20})) << "an empty picture keeps the size";

    // Without AutoSize, a larger picture is clipped to the control and drawn opaque.
    image->setAutoSize(false);
    image->setPicture(filled(300, 300, 0xFF112233));
    EXPECT_EQ(image->boundsRect(), (Rect{79, 175, 10, 20}));
    host.canvas.drawn.clear();
    form.paint(host.canvas, form.clientRect());
    // Two records are expected: the clip to the control's own 10x20 rectangle, then the 300x300
    // picture at its top-left, so the part outside the control is cut off.
    ASSERT_EQ(host.canvas.drawn.size(), 2u);
    EXPECT_EQ(host.canvas.drawn[0].clipRect, (Rect{79, 175, 10, 20}));
    EXPECT_EQ(host.canvas.drawn[1].at, (Point{79, 175}));
    EXPECT_EQ(host.canvas.drawn[1].image, &image->Picture());
    // The picture is drawn with leaveOutKey false, meaning no colour of it is left out: it is
    // opaque.
    EXPECT_FALSE(host.canvas.drawn[1].leaveOutKey);
}

TEST(Timer, OnWhileOnKeepsTheRhythmOnFromOffStartsAfreshOffDropsTicks) {
    RecordingHost host;
    // A new timer starts enabled with a 1000 ms interval and asks the host for that timer at once,
    // which the first step checks.
    TTimer timer(host);
    int ticks = 0;
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    };
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);

    struct Step {
        const char* what;
        std::function<void()> change;
        Events asked;  // of the host
    };
    // The host is asked only when the running state or the interval really changes: a new interval
    // while off is kept and used when turned on (500), and the same interval again asks nothing.
    const Step steps[] = {
        {"created", [] {}, {"setTimer on 1000"}},
        {"on while on", [&] { timer.setEnabled(true); }, {}},
        {"off", [&] { timer.setEnabled(false); }, {"setTimer off 1000"}},
        {"off while off", [&] { timer.setEnabled(false); }, {}},
        {"a new interval while off", [&] { timer.setInterval(500); }, {}},
        {"on from off", [&] { timer.setEnabled(true); }, {"setTimer on 500"}},
        {"the same interval", [&] { timer.setInterval(500); }, {}},
        {"a new interval while on", [&] { timer.setInterval(1000); }, {"setTimer on 1000"}},
    };
    // The log is not cleared first, so the "created" step sees the constructor's request; mark
    // then moves past each step's entries.
    std::size_t mark = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(host.since(mark), s.asked);
        mark = host.log.size();
    }

    // fire stands for a tick arriving from the host. While disabled, a tick is dropped (ticks
    // stays 1); enabling again lets the next one through.
    timer.fire();
    EXPECT_EQ(ticks, 1);
    timer.setEnabled(false);
    timer.fire();  // a tick that was already on its way
    EXPECT_EQ(ticks, 1);
    timer.setEnabled(true);
    timer.fire();
    EXPECT_EQ(ticks, 2);
}

// The window-moving picture covers the form; one probe control lies above it.
class MovingPictureTest : public ::testing::Test {
  protected:
    MovingPictureTest() {
        host.form = &form;
        // The moving picture covers the whole client area; the image made after it lies above it
        // at 100..149 in both directions.
        picture = form.make<TWndActImage>();
        picture->setBounds(form.clientRect());
        above = form.make<TImage>();
        above->setBounds({100, 100, 50, 50});
        // Only each test's own input is in the log from here.
        host.log.clear();
    }
    void pressAndRelease(MouseButton b, Point at, TShiftState extra = 0) {
        // The held bit matches the pressed button, as a real press reports it; the release gives
        // shift 0 because no button is held then.
        const TShiftState held = b == MouseButton::left    ? ssLeft
                                 : b == MouseButton::right ? ssRight
                                                           : ssMiddle;
        form.mouseDown(b, held | extra, at);
        form.mouseUp(b, 0, at);
    }

    RecordingHost host;
    TestForm form{host, Rect{0, 0, 550, 307}};
    TWndActImage* picture = nullptr;
    TImage* above = nullptr;
};

TEST_F(MovingPictureTest, EveryPressGivesUpTheCaptureAndHandsThePressToTheWindowSystem) {
    EXPECT_EQ(picture->ClickTarget(), atCaption);
    EXPECT_FALSE(picture->ShowWndContent());
    struct Case {
        const char* what;
        MouseButton button;
        TShiftState extra;
        Events asked;
    };
    // A left press is captured by the form and given up by the picture before it hands the press
    // on, hence "capture on", "capture off" ahead of handPress; right and middle presses are never
    // captured.
    const Case cases[] = {
        {"left", MouseButton::left, 0, {"capture on", "capture off", "handPress atCaption false"}},
        {"left, a double-click's second",
         MouseButton::left,
         ssDouble,
         {"capture on", "capture off", "handPress atCaption false"}},
        {"right", MouseButton::right, 0, {"handPress atCaption false"}},
        {"right, a double-click's second",
         MouseButton::right,
         ssDouble,
         {"handPress atCaption false"}},
        {"middle", MouseButton::middle, 0, {"handPress atCaption false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.log.clear();
        form.mouseDown(c.button, c.extra, {300, 20});
        EXPECT_EQ(host.log, c.asked);
        EXPECT_EQ(form.captureControl(), nullptr);
        // The window system's move loop took the release: a move shows the button up.
        form.mouseMove(0, {300, 20});
        EXPECT_EQ(host.calls("handPress").size(), 1u);
    }
}

TEST_F(MovingPictureTest, TheClickTargetGoesToTheHostAsItStands) {
    // The host turns it into its own system's form; a stored value past atNone is nowhere.
    const char* const names[] = {
        "atCaption",          "atBorderTop",      "atBorderRight",   "atBorderBottom",
        "atBorderLeft",       "atCornerTopRight", "atCornerTopLeft", "atCornerBottonRight",
        "atCornerBottomLeft", "atNone",           "atNone",          "atNone"};
    const int targets[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        for (bool show : {false, true}) {
            SCOPED_TRACE("target " + std::to_string(targets[i]) + (show ? ", content" : ""));
            // The cast lets the stored value be one that no enumerator names.
            picture->setClickTarget(static_cast<TClickTargets>(targets[i]));
            picture->setShowWndContent(show);
            host.log.clear();
            // A right press, so no capture lines mix with the handPress check.
            pressAndRelease(MouseButton::right, {10, 10});
            EXPECT_EQ(host.calls("handPress"),
                      Events{std::string("handPress ") + names[i] + (show ? " true" : " false")});
        }
    }
    // Plain stored values: setting them asks nothing of the host.
    host.log.clear();
    picture->setClickTarget(atBorderLeft);
    picture->setShowWndContent(true);
    EXPECT_EQ(host.log, Events{});
}

TEST_F(MovingPictureTest, AnotherOnMouseDownReplacesTheMovingBehaviour) {
    std::vector<std::string> got;
    picture->OnMouseDown = [&](TObject* sender, MouseButton b, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, picture);
        got.push_back(std::to_string(static_cast<int>(b)) + " " + std::to_string(shift) + " " +
                      std::to_string(x) + "," + std::to_string(y));
    };
    // The picture starts at 0,0, so the handler's x,y equal the form's coordinates. With a handler
    // set there is no handPress, yet the left press still captures and its release ends it, once.
    pressAndRelease(MouseButton::middle, {300, 20});
    pressAndRelease(MouseButton::left, {301, 21}, ssDouble);
    EXPECT_EQ(got, (Events{"2 32 300,20", "0 72 301,21"}));
    EXPECT_EQ(host.calls("handPress"), Events{});
    EXPECT_EQ(host.calls("capture"), (Events{"capture on", "capture off"}));
}

TEST_F(MovingPictureTest, PressesOnVisibleControlsAboveItDoNotMoveTheWindow) {
    for (MouseButton b : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        // 100,100 and 149,149 are the first and last pixels of the 50x50 control above, so both
        // land on it and not on the moving picture.
        pressAndRelease(b, {100, 100});
        pressAndRelease(b, {149, 149});
    }
    EXPECT_EQ(host.calls("handPress"), Events{});
    // Hidden, the control's area is the background's.
    above->setVisible(false);
    // With the control hidden, its area belongs to the moving picture: one handover.
    pressAndRelease(MouseButton::left, {149, 149});
    EXPECT_EQ(host.calls("handPress"), Events{"handPress atCaption false"});
    above->setVisible(true);
    pressAndRelease(MouseButton::left, {149, 149});
    EXPECT_EQ(host.calls("handPress").size(), 1u);
    // Just beside the control, the background again.
    pressAndRelease(MouseButton::left, {150, 149});
    EXPECT_EQ(host.calls("handPress").size(), 2u);
}

}  // namespace
}  // namespace seatrush::ui::test
