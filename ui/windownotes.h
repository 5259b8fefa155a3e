#pragma once
// The small window's few words beside the game: the settings that differ from the usual ones
// (quiet, along the top), the wait before the first music where the countdown stands, and the
// task of the stop beside the digit where it fits. With none of them there is nothing to draw.

#include <string>

#include "canvas.h"
#include "geometry.h"
#include "host.h"

namespace seatrush::ui {

inline constexpr Rect kSettingsNote{10, 5, 410, 14};
inline constexpr Rect kWaitNote{60, 150, 170, 18};
inline constexpr Rect kTaskNote{236, 144, 190, 30};

struct WindowNotes {
    std::string settings;  // empty: all as usual
    int waitLeft = 0;      // seconds before the first music; 0: no wait
    std::string task;      // empty: none
};

// "music in 12 s"
std::string waitText(int secondsLeft);

// The lines the task takes in the window, or none where it does not fit in kTaskNote.
std::vector<std::string> taskLines(WindowHost& host, const std::string& task);

void paintWindowNotes(Canvas& canvas, WindowHost& host, const Rect& area, const WindowNotes& notes);

}  // namespace seatrush::ui
