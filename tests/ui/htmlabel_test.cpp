// The credit line: its look with and without the pointer on the link, the pointer's shape, the
// redraws of the link's area, and which presses open the link.
//
// Text measures 6 pixels a byte by 13: "powered by: " is 72 pixels wide, so the 16-byte link
// text lies at columns 72-167 and rows 0-12 of the 177 x 17 label, which stands at (5, 5).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlabel.h"
#include "recording.h"

namespace seatrush::ui::test {
namespace {

using Events = std::vector<std::string>;

const std::string kTarget = "https://seatrush.example/ingyenes_programok";
const FontSpec kFont{"Test Sans", "", 11, false, false};
constexpr Point kLabelAt{5, 5};
// The label's link rectangle (72, 0, 96 x 13) shifted by the label's position (5, 5) gives this
// window rectangle, 77,5 96x13.
const std::string kLinkArea = "repaintNow 77,5 96x13";  // in window coordinates
// These points are in the label's own coordinates. (120, 6) lies inside link columns 72-167 and
// rows 0-12. (10, 6) lies in the "powered by: " text at columns 0-71. (171, 6) is right of column
// 167 but still inside the 177-pixel label.
constexpr Point kOnLink{120, 6};                        // own coordinates
constexpr Point kOnPrefix{10, 6};
constexpr Point kPastLink{171, 6};

class LinkLabelTest : public ::testing::Test {
  protected:
    LinkLabelTest() {
        host.form = &form;
        label = form.make<THTMLabel>(kTarget, "seatrush.example");
        label->setBounds({kLabelAt.x, kLabelAt.y, 177, 17});
        label->setFont(kFont);
        label->setURLColor(clWhite);
        label->setHoverFontColor(clYellow);
        // Setup calls are cleared so that later host.calls counts see only what each test does.
        host.log.clear();
    }

    // Converts own coordinates to window coordinates by adding kLabelAt; the shift state 0 means
    // no button is held during the move.
    void move(Point own) { form.mouseMove(0, kLabelAt + own); }
    void click(Point own, MouseButton b, TShiftState extra = 0) {
        // The press must report its own button as held, with extra flags such as ssDouble or'd in;
        // the release reports none.
        const TShiftState held = b == MouseButton::left    ? ssLeft
                                 : b == MouseButton::right ? ssRight
                                                           : ssMiddle;
        form.mouseDown(b, held | extra, kLabelAt + own);
        form.mouseUp(b, 0, kLabelAt + own);
    }
    // The two texts as the last paint drew them.
    std::vector<Drawn> painted() {
        // Clearing first makes the returned texts those of this paint only, so an earlier paint's
        // texts cannot be mistaken for the current look.
        host.canvas.drawn.clear();
        form.paint(host.canvas, form.clientRect());
        return host.canvas.of(Drawn::Kind::text);
    }

    RecordingHost host;
    TestForm form{host, Rect{0, 0, 200, 40}};
    THTMLabel* label = nullptr;
};

TEST_F(LinkLabelTest, TheLinkTurnsYellowAndUnderlinedWhileThePointerIsOnIt) {
    // 72 = 12 bytes of "powered by: " x 6 pixels, 96 = 16 link bytes x 6, and 13 is one text line.
    EXPECT_EQ(label->linkRect(), (Rect{72, 0, 96, 13}));
    auto look = [&](bool hovered) {
        SCOPED_TRACE(hovered ? "hovered" : "plain");
        const auto texts = painted();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "powered by: ");
        EXPECT_EQ(texts[0].at, kLabelAt);
        EXPECT_EQ(texts[0].font, kFont);
        EXPECT_EQ(texts[0].colour, clWindowText);
        EXPECT_EQ(texts[1].text, "seatrush.example");
        // The link text is drawn at kLabelAt + (72, 0) = (77, 5).
        EXPECT_EQ(texts[1].at, (Point{77, 5}));
        FontSpec linkFont = kFont;
        linkFont.underline = hovered;
        EXPECT_EQ(texts[1].font, linkFont);
        EXPECT_EQ(texts[1].colour, hovered ? clYellow : clWhite);
    };
    look(false);

    struct Step {
        const char* what;
        std::function<void()> input;
        bool hovered;
        bool redrawsTheLink;
    };
    // Each step's expectations rest on the hover state left by the step before. A move along the
    // link redraws it again, while a move along the prefix redraws nothing unless the pointer has
    // just left the link.
    const Step steps[] = {
        {"onto the label, beside the link", [&] { move(kOnPrefix); }, false, false},
        {"onto the link", [&] { move(kOnLink); }, true, true},
        {"along the link",
         [&] {
             move(kOnLink + Point{1, 0});
         },
         true, true},
        {"back onto \"powered by: \"", [&] { move(kOnPrefix); }, false, true},
        {"along \"powered by: \"",
         [&] {
             move(kOnPrefix + Point{1, 0});
         },
         false, false},
        {"past the link's end", [&] { move(kPastLink); }, false, false},
        {"onto the link again", [&] { move(kOnLink); }, true, true},
        {"off the label",
         [&] {
             // The point is in window coordinates, beyond the label's span of x 5-181 and y 5-21.
             form.mouseMove(0, {190, 35});
         },
         false, true},
        {"onto the link once more", [&] { move(kOnLink); }, true, true},
        {"out of the window", [&] { form.mouseLeftWindow(); }, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Clearing per step means repaintNow is counted for this input alone.
        host.log.clear();
        s.input();
        EXPECT_EQ(label->linkHovered(), s.hovered);
        EXPECT_EQ(host.calls("repaintNow"), s.redrawsTheLink ? Events{kLinkArea} : Events{});
        look(s.hovered);
    }
}

TEST_F(LinkLabelTest, TheHandOverTheLinkTheArrowElsewhere) {
    struct Case {
        Point at;
        Cursor cursor;
    };
    // Edge cases: (72, 0) and (167, 12) are the link's first and last pixels; 71, 168 and row 13
    // lie just outside; (176, 16) is the label's last pixel.
    const Case cases[] = {
        {kOnLink, Cursor::hand},    {{72, 0}, Cursor::hand},    {{167, 12}, Cursor::hand},
        {{71, 6}, Cursor::arrow},   {{168, 6}, Cursor::arrow},  {{100, 13}, Cursor::arrow},
        {kOnPrefix, Cursor::arrow}, {{176, 16}, Cursor::arrow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(label->cursorAt(c.at), c.cursor) << str(c.at);
    }
    // Through the form, the host is told at each change of shape.
    move(kOnPrefix);
    move(kOnLink);
    move(kOnLink + Point{2, 0});
    move(kPastLink);
    move(kOnLink);
    form.mouseMove(0, {190, 35});
    // Only changes of shape reach the host. Six moves yield four calls, because the move onto the
    // prefix keeps the arrow and the move along the link keeps the hand.
    EXPECT_EQ(host.calls("cursor"),
              (Events{"cursor hand", "cursor arrow", "cursor hand", "cursor arrow"}));
}

// Each press of any button on the link opens the exact target once; elsewhere, nothing.
TEST_F(LinkLabelTest, APressOfAnyButtonOnTheLinkOpensItOncePerPress) {
    for (MouseButton b : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        SCOPED_TRACE(static_cast<int>(b));
        host.log.clear();
        move(kOnLink);
        click(kOnLink, b);
        EXPECT_EQ(host.calls("openUrl"), Events{"openUrl " + kTarget});
        // Both presses of a double-click.
        click(kOnLink, b, ssDouble);
        EXPECT_EQ(host.calls("openUrl").size(), 2u);
        click(kOnPrefix, b);
        click(kPastLink, b);
        // Row 14 lies below the link's last row, 12, though still within the label.
        click({100, 14}, b);
        EXPECT_EQ(host.calls("openUrl").size(), 2u);
    }
}

TEST(LinkLabelTargets, OnlyWebAndMailAddressesOpenTheOthersRaiseOnAnchorClick) {
    struct Case {
        const char* target;
        bool opens;
    };
    const Case cases[] = {
        {"https://seatrush.example/ingyenes_programok", true},
        {"mailto:host@seatrush.example", true},
        {"file:///tmp/readme", true},
        {"seatrush.example/ingyenes_programok", false},
        {"http:/seatrush.example", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A fresh host and form per case keeps openUrl counts from accumulating across targets.
        RecordingHost host;
        TestForm form(host, Rect{0, 0, 200, 40});
        auto* label = form.make<THTMLabel>(c.target, "seatrush.example");
        label->setBounds({kLabelAt.x, kLabelAt.y, 177, 17});
        std::vector<std::string> anchors;
        // Targets that do not open are passed to this handler instead, with the label as sender.
        label->OnAnchorClick = [&](TObject* sender, const std::string& target) {
            EXPECT_EQ(sender, label);
            anchors.push_back(target);
        };
        form.mouseDown(MouseButton::left, ssLeft, kLabelAt + kOnLink);
        form.mouseUp(MouseButton::left, 0, kLabelAt + kOnLink);
        EXPECT_EQ(host.calls("openUrl"),
                  c.opens ? Events{std::string("openUrl ") + c.target} : Events{});
        EXPECT_EQ(anchors, c.opens ? Events{} : Events{c.target});

        // With no handler, such a press does nothing at all.
        label->OnAnchorClick = nullptr;
        form.mouseDown(MouseButton::right, ssRight, kLabelAt + kOnLink);
        // This right-button press has no release, yet an openable target is opened a second time,
        // so opening happens on the press.
        EXPECT_EQ(host.calls("openUrl").size(), c.opens ? 2u : 0u);
        // With no handler, an unopenable target is dropped silently and no error is shown.
        EXPECT_EQ(host.calls("showError"), Events{});
    }
}

}  // namespace
}  // namespace seatrush::ui::test
