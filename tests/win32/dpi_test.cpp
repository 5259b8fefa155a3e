// The Windows program's window at the monitor's DPI, as the program builds it (the real skin,
// TForm1 on a Win32Window), run under Wine with the prefix's LogPixels set by dpi.sh to the DPI
// given on the command line: the window's place and size in device pixels, the back buffer
// holding the pictures drawn from the set the scale calls for at the device pixels of their
// logical places, clicks on every control at their logical places, and a WM_DPICHANGED sent by
// the test moving the window to another DPI. With SEATRUSH_SHOT_DIR set, the back buffer is
// saved there as a BMP file.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "canvas_gdi.h"
#include "embedded.h"
#include "fonts_gdi.h"
#include "mainform_unit.h"
#include "picture.h"
#include "player.h"
#include "remotehost.h"
#include "scaledart.h"
#include "skinart.h"
#include "window_win32.h"

namespace {

using namespace seatrush;
using namespace seatrush::ui;

int gDpi = 96;

class NoPlayer final : public player::Player {
  public:
    void perform(player::Command) override {}
};

class FixedDraws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int /*count*/) override { return 0; }
};

// The phone remote's platform for the pairing panel: tasks run at the next pump, and the
// panel's timer is left to the test.
class QueuedRemoteHost final : public RemoteHost {
  public:
    void post(std::function<void()> task) override {
        std::lock_guard<std::mutex> hold(lock_);
        tasks_.push_back(std::move(task));
    }
    void callAfter(int, std::function<void()>) override {}
    void run() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> hold(lock_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) {
            task();
        }
    }

  private:
    std::mutex lock_;
    std::vector<std::function<void()>> tasks_;
};

void pump() {
    MSG msg;
    for (int i = 0; i < 5; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
            if (msg.message != WM_QUIT) {
                DispatchMessageW(&msg);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The window composed by hand at the scale from the 1x pictures and the 2x set the program
// carries, as the back buffer must hold it; the credit line is left out (text).
std::vector<std::uint32_t> expected(const TForm1& form, double scale, Size size) {
    std::vector<std::uint32_t> out(std::size_t(size.width) * std::size_t(size.height), 0);
    auto put = [&](const TControl& c, const skin::Picture& picture, const char* name, bool keyed) {
        const skin::Picture larger = skin::largerPicture(name, 2);
        std::vector<StoredSet> sets;
        if (!larger.empty()) {
            sets.push_back({2, &larger});
        }
        const DeviceArt art = artForScale(picture, sets, scale, c.boundsRect().topLeft(), keyed);
        const Rect clip =
            toDevice(c.boundsRect(), scale).intersected({0, 0, size.width, size.height});
        for (int y = 0; y < art.device.height; ++y)
            for (int x = 0; x < art.device.width; ++x) {
                const std::uint32_t p = art.pixels[std::size_t(y * art.device.width + x)];
                const Point at{art.device.left + x, art.device.top + y};
                if (p != 0 && clip.contains(at))
                    out[std::size_t(at.y * size.width + at.x)] = p & 0xFFFFFF;
            }
    };
    put(*form.WndActImage1, form.WndActImage1->Picture(), "background", false);
    // Each button in the state it is in.
    auto button = [&](const TglGraphicButton& b, const std::string& name) {
        const char* state = b.state() == TglGraphicButton::State::active   ? "_active"
                            : b.state() == TglGraphicButton::State::pushed ? "_pushed"
                                                                           : "_passive";
        put(b, b.currentGlyph(), (name + state).c_str(), true);
    };
    button(*form.btn_start, "start");
    button(*form.btn_close, "close");
    button(*form.glGraphicButton3, "help");
    put(*form.Image1, form.Image1->Picture(), "instructions", false);
    return out;
}

int differing(const win32::GdiCanvas& buffer, const std::vector<std::uint32_t>& want,
              double scale) {
    const Size size = buffer.size();
    const Rect credit = toDevice(Rect{246, 286, 181, 21}, scale);
    int n = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (!credit.contains({x, y}) &&
                buffer.pixel(x, y) != want[std::size_t(y * size.width + x)])
                ++n;
    return n;
}

void saveBmp(const win32::GdiCanvas& buffer, const std::string& path) {
    const Size s = buffer.size();
    const std::uint32_t stride = (std::uint32_t(s.width) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> file(54 + stride * std::uint32_t(s.height), 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, std::uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(s.width));
    put32(22, std::uint32_t(s.height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t p = buffer.pixel(x, y);
            const std::size_t at = 54 + std::size_t(s.height - 1 - y) * stride + std::size_t(x) * 3;
            file[at] = std::uint8_t(p);
            file[at + 1] = std::uint8_t(p >> 8);
            file[at + 2] = std::uint8_t(p >> 16);
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// One window for the whole run, as the program has it: the tests follow one another on it, in
// their order, the last one ending it with the close button.
class DpiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        skin_ = new skin::Skin(skin::loadSkin());
        fonts_ = new win32::FontSet;
        fonts_->addEmbedded(skin::countdownFont(), countdownFont().fallback);
        player_ = new NoPlayer;
        draws_ = new FixedDraws;
        window_ = new win32::Win32Window(GetModuleHandleW(nullptr), kForm1Bounds, L"Seatrush",
                                         nullptr, nullptr, *fonts_);
        window_->useSkin(*skin_);
        form_ = new TForm1(*window_, *skin_, *player_, draws_);
        window_->attach(form_);
        window_->show(SW_SHOWNOACTIVATE);
        pump();
    }
    static void TearDownTestSuite() {
        window_->attach(nullptr);
        delete form_;
        delete window_;
        delete draws_;
        delete player_;
        delete fonts_;
        delete skin_;
        pump();
    }
    void SetUp() override {
        hwnd_ = window_->handle();
        ASSERT_NE(hwnd_, nullptr);
    }

    // A left click at a logical place of the window, as the device pixels there report it.
    void click(Point logical) {
        const double s = window_->scale();
        const LPARAM at = MAKELPARAM(toDevice(logical.x, s), toDevice(logical.y, s));
        SendMessageW(hwnd_, WM_MOUSEMOVE, 0, at);
        SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(hwnd_, WM_LBUTTONUP, 0, at);
        pump();
    }
    void moveTo(Point logical) {
        const double s = window_->scale();
        SendMessageW(hwnd_, WM_MOUSEMOVE, 0,
                     MAKELPARAM(toDevice(logical.x, s), toDevice(logical.y, s)));
    }
    static Point centreOf(const TControl& c) {
        return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2};
    }

    static inline skin::Skin* skin_ = nullptr;
    static inline win32::FontSet* fonts_ = nullptr;
    static inline NoPlayer* player_ = nullptr;
    static inline FixedDraws* draws_ = nullptr;
    static inline win32::Win32Window* window_ = nullptr;
    static inline TForm1* form_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST_F(DpiTest, TheWindowOpensAtItsPlaceAndSizeInTheMonitorsDevicePixels) {
    const double s = gDpi / 96.0;
    EXPECT_EQ(window_->scale(), s);
    RECT r{};
    GetWindowRect(hwnd_, &r);
    std::printf("LogPixels %d: window at (%ld, %ld), %ld x %ld device pixels\n", gDpi, r.left,
                r.top, r.right - r.left, r.bottom - r.top);
    EXPECT_EQ(r.left, toDevice(620, s));
    EXPECT_EQ(r.top, toDevice(165, s));
    EXPECT_EQ(r.right - r.left, toDevice(550, s));
    EXPECT_EQ(r.bottom - r.top, toDevice(307, s));
    EXPECT_EQ(window_->backBuffer().size(), (Size{toDevice(550, s), toDevice(307, s)}));
}

TEST_F(DpiTest, TheBackBufferHoldsThePicturesOfTheScalesSet) {
    const double s = window_->scale();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const win32::GdiCanvas& buffer = window_->backBuffer();
    EXPECT_EQ(differing(buffer, expected(*form_, s, buffer.size()), s), 0);
    // Only what the window shows is decoded, and nothing at 96 DPI.
    EXPECT_EQ(window_->skinArt().decodedSets(), s == 1.0 ? 0u : 5u);
    if (const char* dir = std::getenv("SEATRUSH_SHOT_DIR")) {
        saveBmp(buffer, std::string(dir) + "\\win32-" + std::to_string(gDpi) + ".bmp");
    }
}

TEST_F(DpiTest, EveryControlAnswersAtItsLogicalPlace) {
    click(centreOf(*form_->glGraphicButton3));
    EXPECT_FALSE(form_->Image1->Visible());
    click(centreOf(*form_->btn_start));
    EXPECT_TRUE(form_->btn_stop->Visible());
    click(centreOf(*form_->btn_stop));
    EXPECT_TRUE(form_->btn_start->Visible());
    // The last column of Start's rectangle, which its picture leaves bare, still clicks.
    click({233, 90});
    EXPECT_TRUE(form_->btn_stop->Visible());
    click({233, 90});
    // The close glyph's key-coloured corner is not part of the button; its neighbour is.
    moveTo({524, 287});
    EXPECT_EQ(form_->btn_close->state(), TglGraphicButton::State::active);
    moveTo({504, 304});
    EXPECT_EQ(form_->btn_close->state(), TglGraphicButton::State::passive);
    moveTo({507, 304});
    EXPECT_EQ(form_->btn_close->state(), TglGraphicButton::State::active);
    // The link shows the hand at its logical place.
    const Rect link =
        form_->HTMLabel1->linkRect().translated(form_->HTMLabel1->boundsRect().topLeft());
    moveTo({link.left + link.width / 2, link.top + link.height / 2});
    EXPECT_EQ(window_->cursor(), Cursor::hand);
    moveTo({link.left - 3, link.top + link.height / 2});
    EXPECT_EQ(window_->cursor(), Cursor::arrow);
    // Back as it was for the tests that follow.
    click(centreOf(*form_->glGraphicButton3));
    EXPECT_TRUE(form_->Image1->Visible());
}

// The back buffer is drawn again only where a frame differs from the one before: after every
// step of a game, the hold, a hover, the room view and back and the pairing panel, it holds
// exactly the pixels of the whole frame drawn afresh into a buffer of its own.
TEST_F(DpiTest, EveryFrameDrawnWhereItChangedIsTheWholeFrameDrawnAfresh) {
    SkinArt art(*skin_);
    art.drawStoredSetsInPlace();
    int frames = 0;
    // Once from the frame alone, the system's paints of what the form invalidated thrown away
    // (the frame must not count on them), then with them.
    const auto compare = [&](const std::string& step) {
        const win32::GdiCanvas& buffer = window_->backBuffer();
        const Size size = buffer.size();
        const double s = window_->scale();
        win32::GdiCanvas fresh(*fonts_, size, s, &art);
        form_->paint(fresh,
                     {0, 0, toLogical(size.width - 1, s) + 1, toLogical(size.height - 1, s) + 1});
        GdiFlush();
        const std::uint32_t* a = buffer.bits();
        const std::uint32_t* b = fresh.bits();
        int differ = 0;
        for (std::size_t i = 0; i < std::size_t(size.width) * std::size_t(size.height); ++i)
            differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << step << " at " << gDpi << " DPI";
        ++frames;
    };
    const auto same = [&](const std::string& step) {
        ValidateRect(hwnd_, nullptr);
        window_->repaintNow({0, 0, 1 << 14, 1 << 14});
        compare(step + ", the frame alone");
        pump();
        compare(step);
    };
    const auto press = [&](Key key) {
        form_->keyDown(key, false);
        form_->keyUp(key);
    };
    const auto ticks = [&](const std::string& step, int n) {
        for (int i = 0; i < n; ++i) {
            form_->timerTick();
            same(step + ", tick " + std::to_string(i + 1));
        }
    };
    same("the window at rest");
    moveTo(centreOf(*form_->btn_start));
    same("the start button hovered");
    moveTo({300, 20});
    same("the pointer gone from it");
    click(centreOf(*form_->btn_start));
    same("the game started");
    ticks("the game", 12);
    press(Key::h);
    same("the hold");
    ticks("the hold", 3);
    press(Key::h);
    ticks("going on", 3);
    press(Key::b);
    same("the room view");
    ticks("the room view", 4);
    press(Key::escape);
    same("back from the room view");
    ticks("after the room view", 3);
    click(centreOf(*form_->btn_stop));
    same("the game stopped");
    QueuedRemoteHost remote;
    form_->attachRemote(
        remote, [] { return std::optional<std::uint32_t>(0x7F000001); }, 0);
    press(Key::r);
    remote.run();

    same("the pairing panel");
    press(Key::r);
    remote.run();

    same("the pairing panel closed");
    EXPECT_GE(frames, 70);
}

// The system moves the window to a monitor of another DPI: the window takes the place it
// suggests, a back buffer of that DPI, and its art and clicks follow.
TEST_F(DpiTest, WmDpiChangedTakesTheSuggestedPlaceAndTheNewScale) {
    const int next = gDpi == 192 ? 120 : 192;
    const double s = next / 96.0;
    RECT suggested{40, 30, 40 + toDevice(550, s), 30 + toDevice(307, s)};
    SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(next, next),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT r{};
    GetWindowRect(hwnd_, &r);
    EXPECT_EQ(r.left, suggested.left);
    EXPECT_EQ(r.top, suggested.top);
    EXPECT_EQ(r.right, suggested.right);
    EXPECT_EQ(r.bottom, suggested.bottom);
    EXPECT_EQ(window_->scale(), s);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const win32::GdiCanvas& buffer = window_->backBuffer();
    EXPECT_EQ(buffer.size(), (Size{toDevice(550, s), toDevice(307, s)}));
    const std::vector<std::uint32_t> want = expected(*form_, s, buffer.size());
    EXPECT_EQ(differing(buffer, want, s), 0);
    if (const char* dir = std::getenv("SEATRUSH_SHOT_DIR")) {
        saveBmp(buffer, std::string(dir) + "\\win32-" + std::to_string(gDpi) + "-then-" +
                            std::to_string(next) + ".bmp");
    }
    // Text is drawn with a font made for the new DPI: the credit line's letters stand on more
    // device rows than the 96-DPI font's 11 pixels could.
    const Rect credit = toDevice(Rect{248, 288, 177, 17}, s);
    int inkRows = 0;
    for (int y = credit.top; y < credit.bottom(); ++y) {
        bool ink = false;
        for (int x = credit.left; x < credit.right() && !ink; ++x)
            ink = buffer.pixel(x, y) != want[std::size_t(y * buffer.size().width + x)];
        inkRows += ink;
    }
    EXPECT_GE(inkRows, static_cast<int>(9 * s)) << inkRows;
    click(centreOf(*form_->glGraphicButton3));
    EXPECT_FALSE(form_->Image1->Visible());
    click(centreOf(*form_->btn_close));
    EXPECT_TRUE(form_->closing());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        gDpi = std::atoi(argv[1]);
    }
    return RUN_ALL_TESTS();
}
