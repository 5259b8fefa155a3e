// The Win32 host's own share: window messages into the form's entry points, the back buffer and
// its canvas, the fonts, and the services the form asks for (capture, pointer shape, timer,
// repaint, error box, the end of the program). A real window, run headless under Wine.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "canvas_gdi.h"
#include "changed_tiles.h"
#include "embedded.h"
#include "fonts_gdi.h"
#include "form.h"
#include "mainform_unit.h"
#include "picture.h"
#include "storedbytes.h"
#include "window_win32.h"

namespace {

using namespace seatrush::ui;
using seatrush::skin::Picture;
using win32::FontSet;
using win32::GdiCanvas;
using win32::Win32Window;

std::string shiftText(TShiftState s) {
    std::string out;
    const std::pair<TShiftState, const char*> names[] = {
        {ssShift, "Shift"}, {ssAlt, "Alt"},       {ssCtrl, "Ctrl"},    {ssLeft, "Left"},
        {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}};
    for (const auto& [flag, name] : names) {
        if ((s & flag) != 0) {
            out += out.empty() ? "" : "+";
            out += name;
        }
    }
    return out.empty() ? "-" : out;
}

const char* buttonText(MouseButton b) {
    return b == MouseButton::left ? "left" : b == MouseButton::right ? "right" : "middle";
}

// A control that writes down what reaches it, shows the hand on its left half and draws a
// picture larger than itself.
class Probe final : public TControl {
  public:
    using TControl::TControl;

    std::vector<std::string> seen;
    mutable int draws = 0;
    Picture picture;

    void mouseDown(MouseButton b, TShiftState s, Point p) override {
        seen.push_back(std::string("down ") + buttonText(b) + " " + shiftText(s) + " " + at(p));
    }
    void mouseUp(MouseButton b, TShiftState s, Point p) override {
        seen.push_back(std::string("up ") + buttonText(b) + " " + shiftText(s) + " " + at(p));
    }
    void mouseMove(TShiftState s, Point p) override {
        seen.push_back("move " + shiftText(s) + " " + at(p));
    }
    void mouseEnter() override { seen.emplace_back("enter"); }
    void mouseLeave() override { seen.emplace_back("leave"); }
    [[nodiscard]] Cursor cursorAt(Point p) const override {
        return p.x < Width() / 2 ? Cursor::hand : Cursor::arrow;
    }
    void draw(Canvas& canvas) const override {
        ++draws;
        canvas.drawPicture(boundsRect().topLeft() - Point{5, 5}, picture, true);
    }

  private:
    static std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

class ProbeForm final : public TForm {
  public:
    explicit ProbeForm(WindowHost& host) : TForm(host, {300, 200, 200, 120}) {
        probe = make<Probe>();
        probe->setBounds({20, 10, 100, 50});
    }
    Probe* probe;
    int ticks = 0;
    std::vector<Key> keys;

  protected:
    void timerTicked() override { ++ticks; }
    void keyPressed(Key key) override { keys.push_back(key); }
};

// A picture of w x h in one colour with its key colour (the bottom-left pixel) at the bottom
// row.
Picture twoColours(int w, int h, std::uint32_t colour, std::uint32_t key) {
    Picture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)};
    for (int x = 0; x < w; ++x) {
        p.pixels[static_cast<std::size_t>(h - 1) * w + x] = key;
    }
    return p;
}

void pump(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
            if (msg.message == WM_QUIT) {
                return;
            }
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Whether a WM_QUIT is waiting, and its exit code.
bool quitPosted(WPARAM* code) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (msg.message == WM_QUIT) {
            *code = msg.wParam;
            return true;
        }
        DispatchMessageW(&msg);
    }
    return false;
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<Win32Window>(GetModuleHandleW(nullptr), Rect{300, 200, 200, 120},
                                                L"Seatrush host test", nullptr, nullptr, fonts_);
        form_ = std::make_unique<ProbeForm>(*window_);
        form_->probe->picture = twoColours(110, 60, 0x336699, 0x00FF00);
        window_->attach(form_.get());
        window_->show(SW_SHOWNOACTIVATE);
        hwnd_ = window_->handle();
        ASSERT_NE(hwnd_, nullptr);
        pump(std::chrono::milliseconds(20));
        probe().seen.clear();
    }
    void TearDown() override {
        window_->attach(nullptr);
        form_.reset();
        window_.reset();
        WPARAM ignored = 0;
        quitPosted(&ignored);  // the window's end posts one
    }

    Probe& probe() { return *form_->probe; }
    LRESULT send(UINT msg, WPARAM wParam, int x, int y) {
        return SendMessageW(hwnd_, msg, wParam, MAKELPARAM(x, y));
    }

    FontSet fonts_;
    std::unique_ptr<Win32Window> window_;
    std::unique_ptr<ProbeForm> form_;
    HWND hwnd_ = nullptr;
};

TEST_F(HostTest, MouseMessagesReachTheControlWithButtonKeysAndPlaceAndTheLeftPressCaptures) {
    using Seen = std::vector<std::string>;
    struct Case {
        UINT msg;
        WPARAM keys;
        int x, y;
        Seen seen;      // what the control hears, in order
        bool captured;  // the window holds the system's capture afterwards
    };
    // The control lies at (20, 10) to (119, 59): its own coordinates are the window's less
    // (20, 10).
    const Case cases[] = {
        // A press finds the control under the pointer before it lands.
        {WM_LBUTTONDOWN,
         MK_LBUTTON | MK_SHIFT,
         30,
         20,
         {"enter", "down left Shift+Left 10,10"},
         true},
        // Captured: a move far outside the window still comes, with negative coordinates.
        {WM_MOUSEMOVE, MK_LBUTTON, -15, 300, {"move Left -35,290", "leave"}, true},
        {WM_LBUTTONUP, MK_SHIFT, 40, 30, {"up left Shift 20,20", "enter"}, false},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 40, 30, {"down left Left+Double 20,20"}, true},
        {WM_LBUTTONUP, 0, 40, 30, {"up left - 20,20"}, false},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 50, 30, {"down right Ctrl+Right 30,20"}, false},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, 50, 30, {"down right Right+Double 30,20"}, false},
        {WM_RBUTTONUP, 0, 50, 30, {"up right - 30,20"}, false},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_LBUTTON, 60, 40, {"down middle Left+Middle 40,30"}, false},
        {WM_MBUTTONDBLCLK, MK_MBUTTON, 60, 40, {"down middle Middle+Double 40,30"}, false},
        {WM_MBUTTONUP, 0, 60, 40, {"up middle - 40,30"}, false},
        {WM_MOUSEMOVE, 0, 119, 59, {"move - 99,49"}, false},
        {WM_MOUSEMOVE, 0, 120, 59, {"leave"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen.back());
        probe().seen.clear();
        send(c.msg, c.keys, c.x, c.y);
        EXPECT_EQ(probe().seen, c.seen);
        EXPECT_EQ(GetCapture() == hwnd_, c.captured);
    }
}

TEST_F(HostTest, TheWindowIsABorderlessPopUpWithItsOwnTaskbarButtonAtTheFormsPlace) {
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    EXPECT_NE(style & WS_POPUP, 0);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), 0);
    // A taskbar button and an Alt+Tab entry of its own: an application window, no tool window,
    // owned by nobody.
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindow(hwnd_, GW_OWNER), nullptr);
    // The system reports double-clicks only to windows whose class asks for them.
    EXPECT_NE(GetClassLongPtrW(hwnd_, GCL_STYLE) & CS_DBLCLKS, 0);
    RECT window{};
    GetWindowRect(hwnd_, &window);
    EXPECT_EQ(window.left, 300);
    EXPECT_EQ(window.top, 200);
    RECT client{};
    GetClientRect(hwnd_, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);
    EXPECT_EQ(window.right - window.left, 200) << "no frame around the client area";
    wchar_t title[64] = {};
    GetWindowTextW(hwnd_, title, 64);
    EXPECT_STREQ(title, L"Seatrush host test");
}

TEST_F(HostTest, TheWindowsLeaveNoticeIsTheControlsLeaveAndAMoveInAsksForTheNextOne) {
    send(WM_MOUSEMOVE, 0, 30, 20);
    ASSERT_EQ(probe().seen, (std::vector<std::string>{"move - 10,10", "enter"}));
    // The host asked the system for a leave notice: the system's own WM_MOUSELEAVE comes once
    // the pointer is elsewhere. Here it is sent as the system would.
    probe().seen.clear();
    send(WM_MOUSELEAVE, 0, 0, 0);
    EXPECT_EQ(probe().seen, std::vector<std::string>{"leave"});
    probe().seen.clear();
    send(WM_MOUSEMOVE, 0, 31, 20);
    EXPECT_EQ(probe().seen, (std::vector<std::string>{"move - 11,10", "enter"}));
}

TEST_F(HostTest, ThePointerShapeFollowsTheFormAndTheSystemsAskingGetsIt) {
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(hand, arrow);
    struct Case {
        int x;
        HCURSOR shape;
    };
    // The probe's left half (window columns 20 to 69) has the hand; elsewhere the arrow.
    for (const Case c : {Case{30, hand}, Case{100, arrow}, Case{69, hand}, Case{5, arrow}}) {
        SCOPED_TRACE(c.x);
        send(WM_MOUSEMOVE, 0, c.x, 20);
        SetCursor(nullptr);
        EXPECT_EQ(SendMessageW(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), c.shape);
    }
}

TEST_F(HostTest, RepaintNowPaintsBeforeItReturnsAndInvalidateWaitsForTheSystem) {
    UpdateWindow(hwnd_);
    const int before = probe().draws;
    window_->invalidate({30, 20, 10, 10});
    EXPECT_EQ(probe().draws, before) << "invalidate paints at the next WM_PAINT, not now";
    UpdateWindow(hwnd_);
    EXPECT_EQ(probe().draws, before + 1);
    window_->repaintNow({30, 20, 10, 10});
    EXPECT_EQ(probe().draws, before + 2);
    window_->repaintNow({150, 100, 10, 10});  // not on the probe: nothing of it is drawn
    EXPECT_EQ(probe().draws, before + 2);
}

TEST_F(HostTest, ThePaintedBackBufferHoldsThePictureWithoutItsKeyAndClippedToTheControl) {
    window_->repaintNow(form_->clientRect());
    const GdiCanvas& buffer = window_->backBuffer();
    // The picture starts at (15, 5), 110 x 60, its bottom row (window row 64) key-coloured;
    // the control is (20, 10) to (119, 59).
    struct Case {
        int x, y;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {20, 10, 0x336699}, {119, 59, 0x336699}, {70, 30, 0x336699},
        {19, 30, 0x000000}, {120, 30, 0x000000}, {70, 9, 0x000000},
        {70, 60, 0x000000}, {15, 5, 0x000000},   {124, 64, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(buffer.pixel(c.x, c.y), c.colour);
    }
}

bool sameRects(const std::vector<Rect>& got, const std::vector<Rect>& want) {
    if (got.size() != want.size()) {
        return false;
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Rect& a = got[i];
        const Rect& b = want[i];
        if (a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height) {
            return false;
        }
    }
    return true;
}

// A buffer of 70 x 40: three tiles a row (the last 6 wide), two rows (the last 8 high).
TEST(ChangedTilesTest, OnlyTilesUnknownOrNotAsTheyWereAreToBeSent) {
    std::vector<std::uint32_t> pixels(70 * 40, 0x336699);
    win32::ChangedTiles tiles;
    tiles.reset({70, 40});
    const Rect all{0, 0, 70, 40};
    // Nothing is on the screen yet: every tile, a row's neighbours joined.
    EXPECT_TRUE(sameRects(tiles.changed(pixels.data(), all), {{0, 0, 70, 32}, {0, 32, 70, 8}}));
    EXPECT_TRUE(tiles.changed(pixels.data(), all).empty()) << "painted again as it was";

    pixels[5 * 70 + 40] = 0x336698;  // one bit of one pixel, in the middle tile of the top row
    EXPECT_TRUE(tiles.changed(pixels.data(), {0, 32, 70, 8}).empty()) << "not looked at";
    EXPECT_TRUE(sameRects(tiles.changed(pixels.data(), all), {{32, 0, 32, 32}}));

    // Two pixels swapped within a tile, and one changed and changed back: as they were only
    // in the second case.
    std::swap(pixels[33 * 70 + 1], pixels[33 * 70 + 2]);
    EXPECT_TRUE(tiles.changed(pixels.data(), all).empty()) << "equal pixels swapped";
    pixels[33 * 70 + 1] = 0xFFFFFF;
    pixels[35 * 70 + 69] = 0x000000;
    EXPECT_TRUE(sameRects(tiles.changed(pixels.data(), {1, 33, 1, 1}), {{0, 32, 32, 8}}))
        << "the whole tile is hashed, whatever part of it was painted";
    EXPECT_TRUE(sameRects(tiles.changed(pixels.data(), all), {{64, 32, 6, 8}}));

    // Forgotten tiles (painted where the screen was not given them) are sent at the next look,
    // tiles apart in a row as rectangles of their own.
    tiles.forget({0, 0, 1, 1});
    tiles.forget({65, 0, 1, 1});
    EXPECT_TRUE(sameRects(tiles.changed(pixels.data(), all), {{0, 0, 32, 32}, {64, 0, 6, 32}}));
    EXPECT_TRUE(tiles.changed(pixels.data(), {-10, -10, 5, 5}).empty()) << "off the buffer";
}

// Every 2x set the program carries is read from its file as the image maps it; bytes outside
// an image, or past the end of the section they start in, are copied from memory.
TEST(ImageFileTest, TheStoredSetsReadFromTheFileAreTheBytesTheImageMaps) {
    int sets = 0;
    for (const seatrush::skin::PictureEntry& entry : seatrush::skin::kPictures) {
        const seatrush::skin::PixelsInPlace stored =
            seatrush::skin::largerPixelsInPlace(entry.name, 2);
        if (stored.empty()) {
            continue;
        }
        ++sets;
        EXPECT_TRUE(seatrush::skin::copiedFromFile(stored.bytes)) << entry.name;
        std::vector<std::uint8_t> read(stored.bytes.size(), 0);
        seatrush::skin::copyStoredBytes(stored.bytes, read.data());
        EXPECT_TRUE(std::equal(read.begin(), read.end(), stored.bytes.begin())) << entry.name;
        // A part from the middle, as a clipped row is read.
        const std::size_t from = stored.bytes.size() / 3, count = 4 * 37;
        std::vector<std::uint8_t> part(count, 0);
        seatrush::skin::copyStoredBytes(stored.bytes.subspan(from, count), part.data());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), stored.bytes.begin() + from))
            << entry.name;
    }
    EXPECT_GE(sets, 5);

    const std::vector<std::uint8_t> heap(5000, 0x5A);
    EXPECT_FALSE(seatrush::skin::copiedFromFile(heap));
    std::vector<std::uint8_t> copy(heap.size(), 0);
    seatrush::skin::copyStoredBytes(heap, copy.data());
    EXPECT_EQ(copy, heap);

    // The image's headers and beyond: past the section's end in the file, never read from it.
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
    const seatrush::skin::PixelsInPlace any = seatrush::skin::largerPixelsInPlace("background", 2);
    ASSERT_FALSE(any.empty());
    EXPECT_FALSE(seatrush::skin::copiedFromFile({any.bytes.data(), std::size_t(1) << 32}));
    EXPECT_FALSE(seatrush::skin::copiedFromFile({base, 64})) << "the headers lie in no section";

    // Copies to be read once are the same bytes, in memory of their own; a smaller one after a
    // larger one in the same memory.
    seatrush::skin::StoredCopy once;
    const auto large = once.read(any.bytes);
    ASSERT_EQ(large.size(), any.bytes.size());
    EXPECT_NE(large.data(), any.bytes.data());
    EXPECT_TRUE(std::equal(large.begin(), large.end(), any.bytes.begin()));
    const seatrush::skin::PixelsInPlace close =
        seatrush::skin::largerPixelsInPlace("close_active", 2);
    ASSERT_FALSE(close.empty());
    const auto small = once.read(close.bytes);
    EXPECT_EQ(small.data(), large.data());
    EXPECT_TRUE(std::equal(small.begin(), small.end(), close.bytes.begin()));
    EXPECT_EQ(once.read(heap).data(), heap.data()) << "not the image's: read where it lies";
}

TEST(GdiCanvasTest, KeyColouredPixelsAreLeftOutOnlyWhenAsked) {
    FontSet fonts;
    GdiCanvas canvas(fonts, {20, 10});
    Picture under{20, 10, std::vector<std::uint32_t>(200, 0xFF808080)};
    canvas.drawPicture({0, 0}, under, false);
    // Its key is its bottom-left pixel, red; green elsewhere.
    Picture p = twoColours(4, 3, 0xFF00FF00, 0xFF00FF00);
    p.pixels[8] = 0xFFFF0000;  // bottom-left: (0, 2)
    p.pixels[1] = 0xFFFF0000;  // (1, 0)
    canvas.drawPicture({2, 2}, p, true);
    EXPECT_EQ(canvas.pixel(2, 4), 0x808080u);
    EXPECT_EQ(canvas.pixel(3, 2), 0x808080u);
    EXPECT_EQ(canvas.pixel(2, 2), 0x00FF00u);
    canvas.drawPicture({10, 2}, p, false);
    EXPECT_EQ(canvas.pixel(10, 4), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(11, 2), 0xFF0000u);
    // Off the canvas's edges: the part inside is drawn, nothing breaks.
    canvas.drawPicture({-2, -1}, p, false);
    canvas.drawPicture({18, 8}, p, false);
    EXPECT_EQ(canvas.pixel(0, 0), 0x00FF00u);   // the picture's (2, 1)
    EXPECT_EQ(canvas.pixel(19, 8), 0xFF0000u);  // the picture's (1, 0)
}

TEST(GdiCanvasTest, TextInkStaysInsideTheClipAndInsideItsMeasuredBox) {
    FontSet fonts;
    GdiCanvas canvas(fonts, {120, 40});
    const FontSpec font{"DejaVu Sans", "", 16, true, false};
    const Size box = fonts.measure("Seatrush", font);
    ASSERT_GT(box.width, 30);
    ASSERT_GT(box.height, 10);
    auto ink = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += canvas.pixel(x, y) != 0 ? 1 : 0;
            }
        }
        return n;
    };
    canvas.setClip({0, 0, 120, 40});
    canvas.drawText({5, 4}, "Seatrush", font, 0xFFFFFF);
    EXPECT_GT(ink(5, 4, 5 + box.width, 4 + box.height), 40);
    EXPECT_EQ(ink(0, 0, 120, 40), ink(5, 4, 5 + box.width, 4 + box.height))
        << "ink outside the measured box";
    // Clipped to the left half of the text: nothing to the right of it.
    GdiCanvas clipped(fonts, {120, 40});
    clipped.setClip({0, 0, 5 + box.width / 2, 40});
    clipped.drawText({5, 4}, "Seatrush", font, 0xFFFFFF);
    int right = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 5 + box.width / 2; x < 120; ++x) {
            right += clipped.pixel(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(right, 0);
    // The colour asked for is the colour of the text's solid parts.
    GdiCanvas red(fonts, {120, 40});
    red.drawText({5, 4}, "Seatrush", font, 0xFF0000);
    int pure = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const std::uint32_t p = red.pixel(x, y);
            pure += p == 0xFF0000 ? 1 : 0;
            EXPECT_EQ(p & 0x00FFFF, 0u) << "a pixel of another colour at " << x << "," << y;
        }
    }
    EXPECT_GT(pure, 20);
}

// Faces of the fonts-dejavu-core package, which Wine finds among the system's fonts; this Wine
// has none of Windows' own.
TEST(FontSetTest, TheFamilyIsUsedWhereTheSystemHasItElseTheFallback) {
    FontSet fonts;
    struct Case {
        FontSpec spec;
        const wchar_t* face;
    };
    const Case cases[] = {
        {{"DejaVu Serif", "DejaVu Sans Mono", 11, false, false}, L"DejaVu Serif"},
        {{"No Such Face Anywhere", "DejaVu Serif", 11, false, false}, L"DejaVu Serif"},
        {{"no such face anywhere", "dejavu serif", 20, true, true}, L"DejaVu Serif"},
        {{"", "DejaVu Serif", 11, false, false}, L"DejaVu Serif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.family + " / " + c.spec.fallback);
        EXPECT_EQ(fonts.faceName(c.spec), c.face);
    }
    // Neither there: the system's own stand-in, still a font that measures text.
    const FontSpec none{"No Such Face", "Nor This One", 11, false, false};
    EXPECT_FALSE(fonts.faceName(none).empty());
    EXPECT_GT(fonts.measure("abc", none).width, 0);
}

// Character height of a font as GDI reports it (Wine rounds the cell and its leading apart, so
// one pixel either way).
int characterHeight(HFONT font, TEXTMETRICW* tm) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm->tmHeight - tm->tmInternalLeading;
}

TEST(FontSetTest, HeightIsTheCharacterHeightTheFallbacksOwnWhereItIsUsedAndStylesAreTheFonts) {
    FontSet fonts;
    struct Case {
        FontSpec spec;
        int height;  // the character height it gets
    };
    const Case cases[] = {
        {{"DejaVu Sans", "", 11, false, false}, 11},
        {{"DejaVu Sans", "", 32, true, false}, 32},
        {{"DejaVu Sans", "", 11, false, true}, 11},
        // The fallback's own height only where the fallback is what is used.
        {{"No Such Face", "DejaVu Serif", 32, true, false, 40}, 40},
        {{"DejaVu Sans", "DejaVu Serif", 32, true, false, 40}, 32},
        {{"No Such Face", "DejaVu Serif", 32, false, false, 0}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.family + " " + std::to_string(c.spec.height) + "/" +
                     std::to_string(c.spec.fallbackHeight));
        TEXTMETRICW tm{};
        EXPECT_NEAR(characterHeight(fonts.font(c.spec), &tm), c.height, 1);
        EXPECT_EQ(tm.tmWeight, c.spec.bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(tm.tmUnderlined != 0, c.spec.underline);
        // The line height the label sizes itself by.
        EXPECT_EQ(fonts.measure("15", c.spec).height, tm.tmHeight);
    }
}

TEST(FontSetTest, TheEmbeddedCountdownFaceAnswersToTheNameTheWindowAsksFor) {
    const auto bytes = seatrush::skin::countdownFont();
    const std::wstring family = win32::fontFamilyName(bytes);
    ASSERT_FALSE(family.empty()) << "the embedded countdown font has no family name";
    const FontSpec countdown = countdownFont();
    FontSet withFont;
    EXPECT_EQ(withFont.addEmbedded(bytes, countdown.fallback), family);
    EXPECT_EQ(withFont.faceName(countdown), family);
    // Under another name too, whatever its family.
    FontSet aliased;
    EXPECT_EQ(aliased.addEmbedded(bytes, "Countdown Face"), family);
    EXPECT_EQ(aliased.faceName({"Countdown Face", "", 30, true, false}), family);
}

TEST(FontSetTest, AFontFileCutShortOrNotAFontGivesNoFamilyAndIsNotTaken) {
    const auto bytes = seatrush::skin::countdownFont();
    const std::wstring family = win32::fontFamilyName(bytes);
    ASSERT_FALSE(family.empty());
    // Cut anywhere: either the whole name or none, never a part of it or a crash.
    for (std::size_t n = 0; n < bytes.size(); n += 97) {
        const std::wstring got = win32::fontFamilyName(bytes.first(n));
        EXPECT_TRUE(got.empty() || got == family) << "cut at " << n;
    }
    const std::uint8_t notAFont[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(win32::fontFamilyName(notAFont), L"");
    // A font whose table directory points past the end.
    std::vector<std::uint8_t> bad = {0,   1,   0, 0, 0, 1, 0,    0,    0,    0,    0, 0, 'n', 'a',
                                     'm', 'e', 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xF0, 0, 0, 0,   10};
    EXPECT_EQ(win32::fontFamilyName(bad), L"");
    FontSet fonts;
    EXPECT_EQ(fonts.addEmbedded(notAFont, "Broken"), L"");
    EXPECT_EQ(fonts.addEmbedded({}, "Broken"), L"");
}

TEST_F(HostTest, TheTimerTicksIntoTheFormAtItsIntervalUntilStopped) {
    window_->setTimer(true, 30);
    pump(std::chrono::milliseconds(400));
    const int ticked = form_->ticks;
    EXPECT_GE(ticked, 4);
    EXPECT_LE(ticked, 15);
    window_->setTimer(false, 30);
    pump(std::chrono::milliseconds(150));
    EXPECT_LE(form_->ticks, ticked + 1) << "ticks go on after the timer was stopped";
    const int stopped = form_->ticks;
    pump(std::chrono::milliseconds(150));
    EXPECT_EQ(form_->ticks, stopped);
}

TEST_F(HostTest, ACloseFromTheSystemEndsTheProgramWithZero) {
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(form_->closing());
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(window_->handle(), nullptr);
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code));
    EXPECT_EQ(code, 0u);
    // Requests after the end are ignored.
    window_->invalidate({0, 0, 10, 10});
    window_->repaintNow({0, 0, 10, 10});
    window_->setTimer(true, 10);
    window_->setMouseCapture(true);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HostTest, EndProgramPassesItsExitCodeToTheMessageLoop) {
    window_->endProgram(3);
    EXPECT_FALSE(IsWindow(hwnd_));
    WPARAM code = 99;
    EXPECT_TRUE(quitPosted(&code));
    EXPECT_EQ(code, 3u);
}

// What the error box showed, read while it is up.
struct Box {
    std::wstring caption;
    std::wstring text;
    bool errorIcon = false;
    bool owned = false;
};
Box g_box;
HWND g_owner = nullptr;
HHOOK g_hook = nullptr;

BOOL CALLBACK readChild(HWND child, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            g_box.errorIcon = icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR);
        } else {
            wchar_t text[256] = {};
            GetWindowTextW(child, text, 256);
            if (text[0] != 0) {
                g_box.text = text;
            }
        }
    }
    return TRUE;
}

LRESULT CALLBACK watchBox(int code, WPARAM wParam, LPARAM lParam) {
    wchar_t cls[16] = {};
    if (code == HCBT_ACTIVATE && GetClassNameW(reinterpret_cast<HWND>(wParam), cls, 16) > 0 &&
        lstrcmpW(cls, L"#32770") == 0) {  // the dialog class, not the window it belongs to
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t caption[128] = {};
        GetWindowTextW(box, caption, 128);
        g_box.caption = caption;
        g_box.owned = GetWindow(box, GW_OWNER) == g_owner;
        // Its controls exist by now; read them once the box runs its own loop.
        PostMessageW(box, WM_NULL, 0, 0);
        SetTimer(box, 77, 50, [](HWND b, UINT, UINT_PTR id, DWORD) {
            KillTimer(b, id);
            EnumChildWindows(b, readChild, 0);
            PostMessageW(b, WM_COMMAND, IDOK, 0);
        });
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(HostTest, TheErrorBoxIsCaptionedWithTheTitleBearsTheErrorIconAndShowsTheText) {
    g_box = {};
    g_owner = hwnd_;
    g_hook = SetWindowsHookExW(WH_CBT, watchBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hook, nullptr);
    window_->showError("Fehler: \xC3\xBC ist kein Buchstabe.");  // UTF-8 in, UTF-16 shown
    UnhookWindowsHookEx(g_hook);
    EXPECT_EQ(g_box.caption, L"Seatrush");
    EXPECT_EQ(g_box.text, L"Fehler: \u00FC ist kein Buchstabe.");
    EXPECT_TRUE(g_box.errorIcon);
    EXPECT_TRUE(g_box.owned) << "the box belongs to the window";
}

// Every WM_NCLBUTTONDOWN the window gets, from a hook on this thread.
std::vector<std::pair<HWND, WPARAM>> g_nc;
LRESULT CALLBACK watchNc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg->message == WM_NCLBUTTONDOWN) {
        g_nc.emplace_back(msg->hwnd, msg->wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(HostTest, APressHandedToTheSystemReachesTheWindowWithItsCodeAndFreesTheCapture) {
    g_nc.clear();
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchNc, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 20);
    ASSERT_EQ(GetCapture(), hwnd_);
    // HTNOWHERE: the system starts no move loop, so the call returns at once here.
    window_->handPressToWindowSystem(seatrush::atNone, true);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_nc, (std::vector<std::pair<HWND, WPARAM>>{{hwnd_, HTNOWHERE}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// The virtual keys a party remote and a keyboard send, and nothing else; none with Ctrl or Alt.
TEST(KeysTest, VirtualKeysTranslateToTheWindowsKeys) {
    const std::pair<WPARAM, Key> table[] = {{VK_SPACE, Key::space},
                                            {VK_RETURN, Key::enter},
                                            {VK_NEXT, Key::pageDown},
                                            {VK_PRIOR, Key::pageUp},
                                            {VK_RIGHT, Key::right},
                                            {VK_LEFT, Key::left},
                                            {'H', Key::h},
                                            {'B', Key::b},
                                            {VK_OEM_PERIOD, Key::period},
                                            {VK_DECIMAL, Key::period},
                                            {VK_F11, Key::f11},
                                            {VK_ESCAPE, Key::escape},
                                            {VK_F1, Key::f1},
                                            {VK_APPS, Key::menu}};
    for (const auto& [vk, key] : table) {
        SCOPED_TRACE(vk);
        EXPECT_EQ(win32::keyOf(vk, false), key);
        EXPECT_EQ(win32::keyOf(vk, true), std::nullopt);
    }
    for (WPARAM other :
         {WPARAM{'A'}, WPARAM{VK_F4}, WPARAM{VK_UP}, WPARAM{VK_TAB}, WPARAM{'1'}, WPARAM{VK_F10}}) {
        EXPECT_EQ(win32::keyOf(other, false), std::nullopt) << other;
    }
    // F10 is the menu's only with Shift.
    EXPECT_EQ(win32::keyOf(VK_F10, false, true), Key::menu);
    EXPECT_EQ(win32::keyOf(VK_F10, true, true), std::nullopt);
}

// A key message reaches the form once per press: the system's repeats (bit 30 of lParam) and
// a second down with no up between are dropped; the up lets the next press through.
TEST_F(HostTest, KeyMessagesReachTheFormOncePerPress) {
    const LPARAM first = 1;                       // repeat count 1, the key was up
    const LPARAM repeat = 1 | (LPARAM{1} << 30);  // the key was already down
    const LPARAM up = 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    SendMessageW(hwnd_, WM_KEYDOWN, VK_NEXT, first);
    for (int i = 0; i < 5; ++i) {
        SendMessageW(hwnd_, WM_KEYDOWN, VK_NEXT, repeat);
    }
    SendMessageW(hwnd_, WM_KEYDOWN, VK_NEXT, first);
    SendMessageW(hwnd_, WM_KEYUP, VK_NEXT, up);
    SendMessageW(hwnd_, WM_KEYDOWN, VK_NEXT, first);
    SendMessageW(hwnd_, WM_KEYDOWN, 'A', first);
    SendMessageW(hwnd_, WM_KEYDOWN, VK_F11, first);
    EXPECT_EQ(form_->keys, (std::vector<Key>{Key::pageDown, Key::pageDown, Key::f11}));
    // Losing the focus forgets the keys held down.
    SendMessageW(hwnd_, WM_KILLFOCUS, 0, 0);
    SendMessageW(hwnd_, WM_KEYDOWN, VK_F11, first);
    EXPECT_EQ(form_->keys.size(), 4u);
}

RECT windowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Full screen covers the monitor the window is on, with a back buffer and a form of its size;
// off, the window is back exactly where and as large as it was, also after a move.
TEST_F(HostTest, FullScreenCoversTheMonitorAndGoesBackToTheExactPlaceAndSize) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_NE(GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor), 0);
    const RECT screen = monitor.rcMonitor;
    const Size screenSize{screen.right - screen.left, screen.bottom - screen.top};

    for (const POINT place : {POINT{300, 200}, POINT{341, 227}}) {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
        SetWindowPos(hwnd_, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT before = windowRect(hwnd_);
        window_->setFullScreen(true);
        pump(std::chrono::milliseconds(30));
        const RECT full = windowRect(hwnd_);
        EXPECT_TRUE(EqualRect(&full, &screen));
        EXPECT_EQ(form_->clientRect().size(), screenSize);
        EXPECT_EQ(window_->backBuffer().size(), screenSize);
        EXPECT_EQ(GetWindowLongW(hwnd_, GWL_STYLE) & WS_CAPTION, 0) << "no frame appears";
        // Asked again while on: still the same.
        window_->setFullScreen(true);
        window_->setFullScreen(false);
        pump(std::chrono::milliseconds(30));
        const RECT after = windowRect(hwnd_);
        EXPECT_TRUE(EqualRect(&after, &before));
        EXPECT_EQ(form_->clientRect().size(), (Size{200, 120}));
        EXPECT_EQ(window_->backBuffer().size(), (Size{200, 120}));
        // Off while off changes nothing.
        window_->setFullScreen(false);
        const RECT still = windowRect(hwnd_);
        EXPECT_TRUE(EqualRect(&still, &before));
    }
    // A full-size paint reaches the new buffer's far corner.
    window_->setFullScreen(true);
    pump(std::chrono::milliseconds(30));
    form_->probe->setBounds({screenSize.width - 100, screenSize.height - 50, 100, 50});
    window_->repaintNow(form_->clientRect());
    EXPECT_EQ(window_->backBuffer().pixel(screenSize.width - 1, screenSize.height - 40), 0x336699u);
    window_->setFullScreen(false);
}

// The room view's two calls: a fill, and a picture stretched smoothly, both inside the clip,
// the key colour left out when asked.
TEST(GdiCanvasTest, FillsAndScaledPicturesStayInTheClip) {
    FontSet fonts;
    GdiCanvas canvas(fonts, {64, 64});
    canvas.setClip({0, 0, 64, 64});
    canvas.fillRect({0, 0, 64, 64}, 0x102030);
    canvas.setClip({8, 8, 40, 40});
    canvas.fillRect({0, 0, 20, 20}, 0xFFFFFF);
    EXPECT_EQ(canvas.pixel(7, 7), 0x102030u);
    EXPECT_EQ(canvas.pixel(8, 8), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(19, 19), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(20, 20), 0x102030u);

    // Left half black, right half white, bottom-left (the key) green: stretched to 40 x 40.
    Picture p{4,
              2,
              {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF,
               0xFFFFFFFF}};
    canvas.setClip({0, 0, 64, 64});
    canvas.fillRect({0, 0, 64, 64}, 0x102030);
    canvas.setClip({0, 0, 30, 64});
    canvas.drawPictureScaled({0, 0, 40, 40}, p, true);
    EXPECT_EQ(canvas.pixel(1, 1), 0x000000u);
    EXPECT_EQ(canvas.pixel(28, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(2, 38), 0x102030u) << "the key colour shows what lies beneath";
    const std::uint32_t middle = canvas.pixel(20, 5);
    EXPECT_GT(middle & 0xFF, 0x20u) << "smooth: a blend between black and white";
    EXPECT_LT(middle & 0xFF, 0xE0u);
    EXPECT_EQ(canvas.pixel(31, 1), 0x102030u) << "outside the clip";
    EXPECT_EQ(canvas.pixel(1, 41), 0x102030u) << "outside the target";
}

}  // namespace
