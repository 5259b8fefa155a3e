// The form's routing of the mouse between its controls: the topmost visible control, the left
// capture, enter and leave notices, the pointer's shape, errors raised in handlers, and the end.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "form.h"
#include "recording.h"

namespace seatrush::ui::test {
namespace {

using Events = std::vector<std::string>;

// The word used in each Probe notice; "?" is returned only for a value outside the three buttons.
const char* name(MouseButton b) {
    switch (b) {
        case MouseButton::left:
            return "left";
        case MouseButton::right:
            return "right";
        case MouseButton::middle:
            return "middle";
    }
    return "?";
}

// A control that writes down every notice it gets ("A down left 5,5", "A enter", ...).
class Probe final : public TControl {
  public:
    // The probe keeps a reference to the caller's event list, so the list must outlive it; its
    // bounds are set on creation.
    Probe(TForm& form, std::string name, std::vector<std::string>& events, Rect bounds)
        : TControl(form), name_(std::move(name)), events_(events) {
        setBounds(bounds);
    }

    // Positions arrive in the control's own coordinates (a press at 15,15 on A at 10,10 is noted
    // as 5,5). The notice is written before the hook runs, so a hook that throws still leaves it
    // recorded.
    void mouseDown(MouseButton b, TShiftState shift, Point pos) override {
        note(std::string("down ") + name(b) + " " + str(pos) +
             ((shift & ssDouble) != 0 ? " double" : ""));
        if (onDown) {
            onDown();
        }
    }
    void mouseUp(MouseButton b, TShiftState, Point pos) override {
        note(std::string("up ") + name(b) + " " + str(pos));
        if (onUp) {
            onUp();
        }
    }
    void mouseMove(TShiftState, Point pos) override {
        note("move " + str(pos));
        if (onMove) {
            onMove();
        }
    }
    void mouseEnter() override {
        note("enter");
        if (onEnter) {
            onEnter();
        }
    }
    void mouseLeave() override {
        note("leave");
        if (onLeave) {
            onLeave();
        }
    }
    // Hand only inside handArea, which is in the control's own coordinates; the form turns this
    // into host cursor requests.
    [[nodiscard]] Cursor cursorAt(Point pos) const override {
        return handArea.contains(pos) ? Cursor::hand : Cursor::arrow;
    }
    // Draws its name at its top-left corner, so the paint checks can tell which control was drawn
    // and in what order.
    void draw(Canvas& canvas) const override {
        canvas.drawText(boundsRect().topLeft(), name_, {}, 0);
    }

    std::function<void()> onDown, onUp, onMove, onEnter, onLeave;
    Rect handArea;  // own coordinates

  private:
    void note(const std::string& what) { events_.push_back(name_ + " " + what); }
    std::string name_;
    std::vector<std::string>& events_;
};

// A at (10,10) 40x40; B above it at (30,30) 40x40; the form is 100x100.
class FormTest : public ::testing::Test {
  protected:
    // B is made after A, so where they overlap (30..49) B is the topmost.
    FormTest() {
        host.form = &form;
        a = form.make<Probe>("A", events, Rect{10, 10, 40, 40});
        b = form.make<Probe>("B", events, Rect{30, 30, 40, 40});
        host.log.clear();
    }

    // The notices that the step gave.
    std::vector<std::string> step(const std::function<void()>& input) {
        // Clears the notices first, so the returned list holds only those that this input gave.
        events.clear();
        input();
        return events;
    }
    void press(MouseButton button, Point p, TShiftState shift = 0) {
        // ORs the button's held bit into the shift, as a real press reports it.
        form.mouseDown(button, shift | held(button), p);
    }
    void release(MouseButton button, Point p) { form.mouseUp(button, 0, p); }
    static TShiftState held(MouseButton button) {
        return button == MouseButton::left    ? ssLeft
               : button == MouseButton::right ? ssRight
                                              : ssMiddle;
    }

    RecordingHost host;
    TestForm form{host, Rect{0, 0, 100, 100}};
    std::vector<std::string> events;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(FormTest, APressGoesToTheTopmostVisibleControlUnderThePointer) {
    struct Case {
        const char* what;
        Point at;
        bool bHidden;
        const char* receiver;  // "" for none
    };
    // A at 10,10 40x40 covers 10..49, so 49 is its last column (own 39) and 50 is outside. At
    // 35,35 B is on top and hears 35-30 = 5,5; with B hidden, A hears 35-10 = 25,25.
    const Case cases[] = {
        {"A alone", {15, 15}, false, "A down right 5,5"},
        {"A's top-left pixel", {10, 10}, false, "A down right 0,0"},
        {"A's last column", {49, 15}, false, "A down right 39,5"},
        {"just past A's last column", {50, 15}, false, ""},
        {"just past A's last row", {15, 50}, false, ""},
        {"where A and B overlap, B is above", {35, 35}, false, "B down right 5,5"},
        {"B alone", {60, 60}, false, "B down right 30,30"},
        {"the overlap with B hidden", {35, 35}, true, "A down right 25,25"},
        {"B's area with B hidden", {60, 60}, true, ""},
        {"no control", {5, 5}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for every case, so a case showing B undoes the hiding of the one before.
        b->setVisible(!c.bHidden);
        Events got;
        for (const std::string& e : step([&] {
                 press(MouseButton::right, c.at);
                 release(MouseButton::right, c.at);
             })) {
            // Enter, leave and up notices are dropped; only which control received the press is
            // compared.
            if (e.find(" down ") != std::string::npos) {
                got.push_back(e);
            }
        }
        EXPECT_EQ(got, c.receiver[0] != '\0' ? Events{c.receiver} : Events{});
        // Clears the hovered control so that each case starts with none under the pointer.
        form.mouseLeftWindow();
    }
}

TEST_F(FormTest, HiddenControlsAreNeitherDrawnNorReached) {
    b->setVisible(false);
    // Hiding B asks for its whole rectangle to be redrawn.
    EXPECT_EQ(host.calls("invalidate"), (Events{"invalidate 30,30 40x40"}));
    form.paint(host.canvas, form.clientRect());
    const auto texts = host.canvas.of(Drawn::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "A");

    // Each control is clipped to its own rectangle and to the area painted.
    b->setVisible(true);
    host.canvas.drawn.clear();
    // The painted area spans x 40..99, y 0..44. A's 10..49 square cut to it gives 40,10 10x35; B's
    // 30..69 square gives 40,30 30x15.
    form.paint(host.canvas, Rect{40, 0, 60, 45});
    const auto clips = host.canvas.of(Drawn::Kind::clip);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(str(clips[0].clipRect), "40,10 10x35");
    EXPECT_EQ(str(clips[1].clipRect), "40,30 30x15");
    // Drawn in creation order: B over A.
    const auto names = host.canvas.of(Drawn::Kind::text);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, "A");
    EXPECT_EQ(names[1].text, "B");

    // A hidden control gets no move and no notice either.
    b->setVisible(false);
    // 60,60 lies only in B's area, so with B hidden nobody is there to hear the move.
    EXPECT_EQ(step([&] { form.mouseMove(0, {60, 60}); }), Events{});
}

// Each step: the input, then the notices it gives, in order.
struct ScriptStep {
    // op picks which form call a step makes; moveHeld differs from move only by passing ssLeft as
    // the held state.
    enum Op { move, moveHeld, pressLeft, releaseLeft, pressRight, releaseRight, leftWindow } op;
    Point at;
    Events expected;
};

TEST_F(FormTest, LeftCaptureAndEnterLeaveNotices) {
    struct Script {
        const char* what;
        std::vector<ScriptStep> steps;
    };
    using S = ScriptStep;
    const Script scripts[] = {
        {"moves between controls: a leave, then an enter",
         {{S::move, {15, 15}, {"A move 5,5", "A enter"}},
          {S::move, {16, 15}, {"A move 6,5"}},
          {S::move, {60, 60}, {"B move 30,30", "A leave", "B enter"}},
          {S::move, {95, 95}, {"B leave"}},
          {S::move, {15, 15}, {"A move 5,5", "A enter"}},
          {S::leftWindow, {}, {"A leave"}}}},
        {"a left press holds every message for its control until the left release",
         {{S::move, {15, 15}, {"A move 5,5", "A enter"}},
          {S::pressLeft, {15, 15}, {"A down left 5,5"}},
          {S::moveHeld, {95, 95}, {"A move 85,85", "A leave"}},
          // Over B while A holds the capture: B hears nothing.
          {S::moveHeld, {60, 60}, {"A move 50,50"}},
          {S::pressRight, {60, 60}, {"A down right 50,50"}},
          {S::releaseRight, {60, 60}, {"A up right 50,50"}},
          {S::moveHeld, {20, 20}, {"A move 10,10", "A enter"}},
          {S::leftWindow, {}, {}},
          {S::moveHeld, {-5, -7}, {"A move -15,-17", "A leave"}},
          {S::releaseLeft, {-5, -7}, {"A up left -15,-17"}},
          {S::move, {60, 60}, {"B move 30,30", "B enter"}}}},
        {"a right press captures nothing",
         {{S::move, {15, 15}, {"A move 5,5", "A enter"}},
          {S::pressRight, {15, 15}, {"A down right 5,5"}},
          {S::move, {60, 60}, {"B move 30,30", "A leave", "B enter"}},
          {S::releaseRight, {60, 60}, {"B up right 30,30"}}}},
        {"a press lands on the control under it with no move before",
         {{S::pressRight, {60, 60}, {"B enter", "B down right 30,30"}}}},
        {"a move with the left button up ends a capture whose release went elsewhere",
         {{S::move, {15, 15}, {"A move 5,5", "A enter"}},
          {S::pressLeft, {15, 15}, {"A down left 5,5"}},
          {S::move, {60, 60}, {"B move 30,30", "A leave", "B enter"}},
          {S::move, {61, 60}, {"B move 31,30"}}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        // A fresh form per script, with the fixture's host and event list, so no hover or capture
        // carries over from the script before.
        TestForm f(host, Rect{0, 0, 100, 100});
        f.make<Probe>("A", events, Rect{10, 10, 40, 40});
        f.make<Probe>("B", events, Rect{30, 30, 40, 40});
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const ScriptStep& s = script.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Events got = step([&] {
                // Each op maps to one form call; only pressLeft and moveHeld report the left
                // button as held, and that is what keeps or ends a capture.
                switch (s.op) {
                    case S::move:
                        f.mouseMove(0, s.at);
                        break;
                    case S::moveHeld:
                        f.mouseMove(ssLeft, s.at);
                        break;
                    case S::pressLeft:
                        f.mouseDown(MouseButton::left, ssLeft, s.at);
                        break;
                    case S::releaseLeft:
                        f.mouseUp(MouseButton::left, 0, s.at);
                        break;
                    case S::pressRight:
                        f.mouseDown(MouseButton::right, ssRight, s.at);
                        break;
                    case S::releaseRight:
                        f.mouseUp(MouseButton::right, 0, s.at);
                        break;
                    case S::leftWindow:
                        f.mouseLeftWindow();
                        break;
                }
            });
            EXPECT_EQ(got, s.expected);
        }
    }
}

TEST_F(FormTest, TheHostCapturesTheMouseForExactlyTheLeftPress) {
    // Only the left press asks the host to capture, and A becomes the capture holder.
    press(MouseButton::left, {15, 15});
    EXPECT_EQ(form.captureControl(), a);
    EXPECT_EQ(host.calls("capture"), Events{"capture on"});
    // A second left press while held (a double-click's second) does not capture again.
    press(MouseButton::left, {15, 15}, ssDouble);
    release(MouseButton::right, {15, 15});
    EXPECT_EQ(host.calls("capture"), Events{"capture on"});
    // The capture ends before the control hears of the release.
    a->onUp = [&] { host.note(form.captureControl() == nullptr ? "up: free" : "up: held"); };
    const std::size_t mark = host.log.size();
    // 95,95 is outside A, yet the release still goes to A as the capture holder.
    release(MouseButton::left, {95, 95});
    EXPECT_EQ(host.since(mark), (Events{"capture off", "up: free"}));
    EXPECT_EQ(form.captureControl(), nullptr);

    // A lost release: the next move with the left button up gives the capture back.
    press(MouseButton::left, {15, 15});
    // A move that still reports the left button held keeps the capture; the next one with the
    // button up ends it, as if its release had gone elsewhere.
    form.mouseMove(ssLeft, {20, 20});
    EXPECT_EQ(form.captureControl(), a);
    form.mouseMove(0, {20, 20});
    EXPECT_EQ(form.captureControl(), nullptr);
    EXPECT_EQ(host.calls("capture"),
              (Events{"capture on", "capture off", "capture on", "capture off"}));
}

// The second press of a double-click goes to whatever lies under the pointer by then: here the
// control that the first click put in A's place.
TEST_F(FormTest, ADoubleClicksSecondPressGoesToTheControlNowUnderThePointer) {
    // S lies exactly on A, hidden until A's release hook swaps the two.
    auto* swap = form.make<Probe>("S", events, Rect{10, 10, 40, 40});
    swap->setVisible(false);
    a->onUp = [&] {
        a->setVisible(false);
        swap->setVisible(true);
    };
    form.mouseMove(0, {15, 15});
    // The swap happens inside A's release, and the pointer is looked up again afterwards: A leaves
    // and S enters without any move.
    EXPECT_EQ(step([&] {
                  press(MouseButton::left, {15, 15});
                  release(MouseButton::left, {15, 15});
              }),
              (Events{"A down left 5,5", "A up left 5,5", "A leave", "S enter"}));
    EXPECT_EQ(step([&] {
                  press(MouseButton::left, {15, 15}, ssDouble);
                  release(MouseButton::left, {15, 15});
              }),
              (Events{"S down left 5,5 double", "S up left 5,5"}));
}

// A tick that hides the control under the pointer: the lookup after it gives the notices.
TEST_F(FormTest, ATimerTickLooksThePointerUpAgain) {
    // 35,35 is in the overlap, so B is under the pointer before the tick.
    form.mouseMove(0, {35, 35});
    form.onTimer = [&] { b->setVisible(false); };
    // The tick's handler hides B; the lookup after the tick gives B's leave and A's enter, and
    // showing B again gives the reverse.
    EXPECT_EQ(step([&] { form.timerTick(); }), (Events{"B leave", "A enter"}));
    form.onTimer = [&] { b->setVisible(true); };
    EXPECT_EQ(step([&] { form.timerTick(); }), (Events{"A leave", "B enter"}));
}

TEST_F(FormTest, ThePointersShapeFollowsTheControlUnderItOrTheCaptureHolder) {
    // B's own 20,20 10x10 is the window's 50..59 square.
    b->handArea = Rect{20, 20, 10, 10};  // window (50,50) to (59,59)
    form.mouseMove(0, {15, 15});
    form.mouseMove(0, {55, 55});
    form.mouseMove(0, {56, 56});
    form.mouseMove(0, {65, 65});
    // The host hears only changes of shape: 15,15 over A stays an arrow, 56,56 is still hand,
    // 65,65 turns it back.
    EXPECT_EQ(host.calls("cursor"), (Events{"cursor hand", "cursor arrow"}));

    // Held by A, the shape is A's, also over B's hand area; the release gives B's back.
    host.log.clear();
    press(MouseButton::left, {15, 15});
    // While A holds the capture, A's shape (arrow) applies even over B's hand area, so no request
    // is made.
    form.mouseMove(ssLeft, {55, 55});
    EXPECT_EQ(host.calls("cursor"), Events{});
    release(MouseButton::left, {55, 55});
    // After the release the pointer is looked up again, and over B's hand area it becomes a hand.
    EXPECT_EQ(host.calls("cursor"), Events{"cursor hand"});
    form.mouseLeftWindow();
    EXPECT_EQ(host.calls("cursor"), (Events{"cursor hand", "cursor arrow"}));
}

TEST(ErrorBoxText, AFullStopFollowsALastByteThatSortsAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // A full stop is added only when the last byte compares greater than '.': '/' and letters do,
    // while '-', '!', ')', space and newline do not. The non-ASCII case shows the byte compared as
    // unsigned. An empty message stays empty.
    const Case cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Done.", "Done."},
        {"error 7", "error 7."},
        {"a/", "a/."},  // '/' sorts just after '.'
        {"a-", "a-"},   // '-' just before
        {"Stop!", "Stop!"},
        {"(x)", "(x)"},
        {"x ", "x "},
        {"x\n", "x\n"},
        {"hib\xc3\xa1", "hib\xc3\xa1."},  // a non-ASCII last byte sorts after
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorBoxText(c.message), c.shown) << '"' << c.message << '"';
    }
}

// An error raised in any handler is shown, and the next input is handled as usual.
TEST(FormErrors, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
    struct Case {
        const char* where;
        // A pointer to a Probe hook, so that one table can make any of the five handlers throw.
        std::function<void()> Probe::*hook;
        std::function<void(TForm&)> input;
    };
    const Case cases[] = {
        {"press", &Probe::onDown,
         [](TForm& f) {
             f.mouseDown(MouseButton::left, ssLeft, {15, 15});
         }},
        {"release", &Probe::onUp,
         [](TForm& f) {
             f.mouseDown(MouseButton::left, ssLeft, {15, 15});
             f.mouseUp(MouseButton::left, 0, {15, 15});
         }},
        {"move", &Probe::onMove,
         [](TForm& f) {
             f.mouseMove(0, {15, 15});
         }},
        {"enter", &Probe::onEnter,
         [](TForm& f) {
             f.mouseMove(0, {15, 15});
         }},
        {"leave", &Probe::onLeave,
         [](TForm& f) {
             f.mouseMove(0, {15, 15});
             f.mouseLeftWindow();
         }},
    };
    struct Thrown {
        std::function<void()> raise;
        const char* shown;
    };
    // A std exception's message goes through the full-stop rule ("Pressed!" keeps its '!');
    // anything else thrown is shown as "Unknown error.".
    const Thrown thrown[] = {
        {[] { throw std::runtime_error("Bitmap image is not valid"); },
         "showError Bitmap image is not valid."},
        {[] { throw std::logic_error("Pressed!"); }, "showError Pressed!"},
        {[] { throw 42; }, "showError Unknown error."},
    };
    for (const Case& c : cases) {
        for (const Thrown& t : thrown) {
            SCOPED_TRACE(std::string(c.where) + ": " + t.shown);
            RecordingHost host;
            TestForm form(host, Rect{0, 0, 100, 100});
            Events events;
            auto* a = form.make<Probe>("A", events, Rect{10, 10, 40, 40});
            // A fresh host, form and probe for every pair, so each pair is judged on its own
            // single showError.
            a->*c.hook = t.raise;
            c.input(form);
            EXPECT_EQ(host.calls("showError"), Events{t.shown});
            // The program goes on: a capture still ends with its release, a press still lands.
            a->*c.hook = nullptr;
            // Ends the capture left by the left-press cases; for the others it is a release with
            // no capture held.
            form.mouseUp(MouseButton::left, 0, {15, 15});
            EXPECT_EQ(form.captureControl(), nullptr);
            events.clear();
            // 20,20 on A at 10,10 is 10,10 in A's coordinates: the press still lands after the
            // error.
            form.mouseDown(MouseButton::right, ssRight, {20, 20});
            EXPECT_EQ(events, Events{"A down right 10,10"});
            EXPECT_EQ(host.calls("showError").size(), 1u);
            EXPECT_EQ(host.calls("endProgram"), Events{});
        }
    }

    RecordingHost host;
    TestForm form(host, Rect{0, 0, 100, 100});
    int ticks = 0;
    // Only the first tick throws; the second must still run, so the error did not stop the timer's
    // handling.
    form.onTimer = [&] {
        if (++ticks == 1) {
            throw std::runtime_error("Not enough timers available");
        }
    };
    form.timerTick();
    form.timerTick();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(host.calls("showError"), Events{"showError Not enough timers available."});
}

// Once the program is ending, no input reaches a control and the host is asked for nothing more.
TEST(FormEnd, AfterTheEndNoInputReachesTheControls) {
    struct Case {
        const char* what;
        std::function<void(TestForm&, Probe&)> end;
    };
    // Three ways to end: the window system's close, and endProgram called from within a release or
    // from within a press that holds the left capture.
    const Case cases[] = {
        {"the window system's close", [](TestForm& f, Probe&) { f.closeRequested(); }},
        {"a handler's end, within a release",
         [](TestForm& f, Probe& a) {
             a.onUp = [&f] { f.endProgram(); };
             f.mouseDown(MouseButton::left, ssLeft, {15, 15});
             f.mouseUp(MouseButton::left, 0, {15, 15});
         }},
        {"a handler's end, within a press, with the capture held",
         [](TestForm& f, Probe& a) {
             a.onDown = [&f] { f.endProgram(); };
             f.mouseDown(MouseButton::left, ssLeft, {15, 15});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        TestForm form(host, Rect{0, 0, 100, 100});
        Events events;
        auto* a = form.make<Probe>("A", events, Rect{10, 10, 40, 40});
        form.make<Probe>("B", events, Rect{30, 30, 40, 40});
        // A is hovered first, so a later leave or move would give a notice if input still reached
        // it.
        form.mouseMove(0, {15, 15});
        c.end(form, *a);
        ASSERT_TRUE(form.closing());
        // The host is asked to end exactly once, with 0.
        EXPECT_EQ(host.calls("endProgram"), Events{"endProgram 0"});
        const std::size_t mark = host.log.size();
        events.clear();
        // A full run of input follows, a second close request included; none of it gives a notice
        // or any host request, not even a capture off or a cursor change.
        form.mouseMove(ssLeft, {60, 60});
        form.mouseDown(MouseButton::left, ssLeft, {60, 60});
        form.mouseUp(MouseButton::left, 0, {60, 60});
        form.mouseDown(MouseButton::right, ssRight, {15, 15});
        form.mouseMove(0, {16, 16});
        form.mouseLeftWindow();
        form.timerTick();
        form.closeRequested();
        EXPECT_EQ(events, Events{});
        EXPECT_EQ(host.since(mark), Events{});
    }
}

}  // namespace
}  // namespace seatrush::ui::test
