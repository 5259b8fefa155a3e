// The window-moving picture's press sequence on Windows, watched from the owner window: what it
// receives, the drag setting while it does, and the mouse capture.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "clicktarget.h"
#include "drag_win32.h"

namespace {

using seatrush::handPressToWindowSystem;

// What the owner window saw of one WM_NCLBUTTONDOWN.
struct Seen {
    WPARAM code;
    LPARAM lParam;
    BOOL dragFullWindows;  // the setting while the message is handled
    HWND capture;          // the mouse capture while the message is handled
};

std::vector<Seen> g_seen;

LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCLBUTTONDOWN) {
        BOOL full = -1;
        SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
        g_seen.push_back({wParam, lParam, full, GetCapture()});
        return 0;  // no move loop: the system's part is not under test here
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

BOOL dragFullWindows() {
    BOOL value = -1;
    SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &value, 0);
    return value;
}

void setDragFullWindows(BOOL value) {
    SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(value), nullptr, 0);
}

class DragTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SeatrushDragOwner";
        RegisterClassA(&wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SeatrushDragParent";
        RegisterClassA(&wc);
    }

    void SetUp() override {
        userSetting_ = dragFullWindows();
        owner_ = CreateWindowExA(0, "SeatrushDragOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100,
                                 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        // The picture's parent: the window a press gives the capture to, not always the owner.
        parent_ =
            CreateWindowExA(0, "SeatrushDragParent", "parent", WS_POPUP | WS_VISIBLE, 100, 250, 200,
                            100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        g_seen.clear();
    }

    void TearDown() override {
        DestroyWindow(parent_);
        DestroyWindow(owner_);
        setDragFullWindows(userSetting_);
    }

    // A press as the picture gets it: the capture taken by the parent, then the sequence.
    Seen press(std::uint8_t target, bool showWndContent) {
        SetCapture(parent_);
        EXPECT_EQ(GetCapture(), parent_);
        g_seen.clear();
        // The window-moving picture turns its stored target into the code it hands over.
        handPressToWindowSystem(owner_, seatrush::hitTestCode(target), showWndContent);
        EXPECT_EQ(g_seen.size(), 1U) << "one WM_NCLBUTTONDOWN per press";
        return g_seen.empty() ? Seen{} : g_seen.front();
    }

    BOOL userSetting_ = FALSE;
    HWND owner_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(DragTest, TheSettingIsShowWndContentDuringTheMoveAndTheUsersOwnAfterIt) {
    for (const BOOL before : {FALSE, TRUE}) {
        for (const bool show : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "setting before " << before << ", ShowWndContent " << show);
            setDragFullWindows(before);
            ASSERT_EQ(dragFullWindows(), before) << "the setting cannot be changed here";
            const Seen seen = press(seatrush::atCaption, show);
            EXPECT_EQ(seen.dragFullWindows, show ? TRUE : FALSE);
            EXPECT_EQ(seen.capture, nullptr) << "the capture is released before the message";
            EXPECT_EQ(seen.code, 2U);
            EXPECT_EQ(seen.lParam, 0);
            EXPECT_EQ(dragFullWindows(), before);
            EXPECT_EQ(GetCapture(), nullptr);
        }
    }
}

TEST_F(DragTest, EachTargetSendsItsHitTestCode) {
    struct Case {
        std::uint8_t target;
        WPARAM code;
    };
    // The window system's codes, written out: HTCAPTION 2, HTTOP 12, HTRIGHT 11, HTBOTTOM 15,
    // HTLEFT 10, HTTOPRIGHT 14, HTTOPLEFT 13, HTBOTTOMRIGHT 17, HTBOTTOMLEFT 16, HTNOWHERE 0.
    const Case cases[] = {
        {seatrush::atCaption, HTCAPTION},
        {seatrush::atBorderTop, HTTOP},
        {seatrush::atBorderRight, HTRIGHT},
        {seatrush::atBorderBottom, HTBOTTOM},
        {seatrush::atBorderLeft, HTLEFT},
        {seatrush::atCornerTopRight, HTTOPRIGHT},
        {seatrush::atCornerTopLeft, HTTOPLEFT},
        {seatrush::atCornerBottonRight, HTBOTTOMRIGHT},
        {seatrush::atCornerBottomLeft, HTBOTTOMLEFT},
        {seatrush::atNone, HTNOWHERE},
        {10, HTNOWHERE},
        {255, HTNOWHERE},
    };
    static_assert(HTCAPTION == 2 && HTTOP == 12 && HTRIGHT == 11 && HTBOTTOM == 15 &&
                  HTLEFT == 10 && HTTOPRIGHT == 14 && HTTOPLEFT == 13 && HTBOTTOMRIGHT == 17 &&
                  HTBOTTOMLEFT == 16 && HTNOWHERE == 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << int{c.target});
        EXPECT_EQ(press(c.target, false).code, c.code);
    }
}

// atNone moves nothing, but the rest of the sequence still runs.
TEST_F(DragTest, AtNoneStillChangesAndRestoresTheSettingAndReleasesTheCapture) {
    setDragFullWindows(FALSE);
    const Seen seen = press(seatrush::atNone, true);
    EXPECT_EQ(seen.code, 0U);
    EXPECT_EQ(seen.dragFullWindows, TRUE);
    EXPECT_EQ(seen.capture, nullptr);
    EXPECT_EQ(dragFullWindows(), FALSE);
    EXPECT_EQ(GetCapture(), nullptr);

    // Through the real default handling too: code 0 starts no loop, the call returns at once.
    RECT before{};
    GetWindowRect(owner_, &before);
    SetWindowLongPtrA(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    SetCapture(parent_);
    handPressToWindowSystem(owner_, seatrush::hitTestCode(seatrush::atNone), false);
    RECT after{};
    GetWindowRect(owner_, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(dragFullWindows(), FALSE);
}

}  // namespace
