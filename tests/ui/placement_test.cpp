// Where the window opens: on the monitor its place lands on (or the nearest, once that one is
// gone), moved inside that monitor's work area by as little as it takes, and exactly at its
// place where it fits. The desktops are those of real machines, in the device pixels Windows
// speaks and in the logical ones Qt speaks.

#include <gtest/gtest.h>

#include <vector>

#include "placement.h"

namespace seatrush::ui {
namespace {

TEST(Placement, TheWindowMovesInsideTheWorkAreaByAsLittleAsItTakes) {
    struct Case {
        const char* desktop;
        Rect window;
        Rect workArea;
        Point want;
    };
    const Case cases[] = {
        {"1920 x 1080 at 100 %, taskbar below",
         {620, 165, 550, 307},
         {0, 0, 1920, 1040},
         {620, 165}},
        {"exactly touching the right and bottom edges",
         {620, 165, 550, 307},
         {0, 0, 1170, 472},
         {620, 165}},
        {"1366 x 768 at 150 %, device pixels", {930, 248, 825, 461}, {0, 0, 1366, 728}, {541, 248}},
        {"1366 x 768 at 150 %, Qt's logical pixels",
         {620, 165, 550, 307},
         {0, 0, 911, 485},
         {361, 165}},
        {"1920 x 1080 at 200 %, device pixels",
         {1240, 330, 1100, 614},
         {0, 0, 1920, 1080},
         {820, 330}},
        {"1920 x 1080 at 200 %, taskbar below", {620, 165, 550, 307}, {0, 0, 960, 460}, {410, 153}},
        {"a taskbar on the left of a small screen",
         {620, 165, 550, 307},
         {600, 0, 600, 600},
         {620, 165}},
        {"a taskbar on the left pushes the window right",
         {10, 165, 550, 307},
         {48, 0, 1000, 700},
         {48, 165}},
        {"a monitor left of the primary, window left of its work area",
         {-2000, 165, 550, 307},
         {-1280, 0, 1280, 1024},
         {-1280, 165}},
        {"above the top of the work area", {620, -40, 550, 307}, {0, 30, 1920, 1050}, {620, 30}},
        {"wider and taller than the work area keeps its top left in it",
         {620, 165, 1100, 614},
         {40, 20, 800, 560},
         {40, 20}},
    };
    for (const Case& c : cases) {
        const Rect placed = placeInside(c.window, c.workArea);
        EXPECT_EQ(placed.topLeft(), c.want) << c.desktop;
        EXPECT_EQ(placed.size(), c.window.size()) << c.desktop;
        if (c.window.width <= c.workArea.width && c.window.height <= c.workArea.height) {
            EXPECT_EQ(placed.intersected(c.workArea), placed) << c.desktop << ": not inside";
        }
    }
    // No work area known: the place as it stands.
    EXPECT_EQ(placeInside({620, 165, 550, 307}, {}), (Rect{620, 165, 550, 307}));
}

TEST(Placement, ThePlaceLandsOnTheMonitorThatHoldsItElseTheNearest) {
    struct Case {
        const char* desktop;
        std::vector<Rect> monitors;
        Point place;
        int want;
    };
    const Case cases[] = {
        {"one monitor", {{0, 0, 1920, 1080}}, {620, 165}, 0},
        {"laptop and a television to its right",
         {{0, 0, 1366, 768}, {1366, 0, 3840, 2160}},
         {620, 165},
         0},
        {"television to the left of the primary",
         {{-3840, 0, 3840, 2160}, {0, 0, 1366, 768}},
         {620, 165},
         1},
        {"the monitor of the place was unplugged: the one left",
         {{1920, 0, 1920, 1080}},
         {620, 165},
         0},
        {"nearest of two, neither holding it",
         {{0, 600, 400, 300}, {1000, 0, 800, 600}},
         {620, 165},
         1},
        {"the first pixel past a monitor's edge belongs to the next",
         {{0, 0, 620, 800}, {620, 0, 800, 800}},
         {620, 165},
         1},
        {"an empty rectangle is no monitor", {{0, 0, 0, 0}, {2000, 0, 800, 600}}, {620, 165}, 1},
        {"no monitor at all", {}, {620, 165}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monitorAt(c.place, c.monitors), c.want) << c.desktop;
    }
}

}  // namespace
}  // namespace seatrush::ui
