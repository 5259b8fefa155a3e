#pragma once
// The game as the room sees and hears it: Start or Stop on the window, the player's words since
// the last start, the countdown label, the sign of the hold and the stop's task as a paint draws
// them, and the settings as the menu shows them checked. The tests read the window only through
// what it shows and what the player heard.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mainform_unit.h"
#include "menu.h"
#include "recording.h"
#include "windownotes.h"

namespace seatrush::ui::test {

enum class Seen { noGame, waiting, music, stopped, countdown, held };

inline const char* name(Seen s) {
    switch (s) {
        case Seen::noGame:
            return "no game";
        case Seen::waiting:
            return "waiting for the first music";
        case Seen::music:
            return "music";
        case Seen::stopped:
            return "music stopped, no digit yet";
        case Seen::countdown:
            return "countdown";
        case Seen::held:
            return "countdown held";
    }
    return "";
}

inline void PrintTo(Seen s, std::ostream* os) {
    *os << name(s);
}

// Whether a paint of the whole window (or of the room view) draws the sign of the hold.
inline bool holdDrawn(const TForm1& form) {
    RecordingCanvas canvas;
    form.paint(canvas, form.clientRect());
    const auto texts = canvas.of(Drawn::Kind::text);
    return std::any_of(texts.begin(), texts.end(), [](const Drawn& d) {
        return d.text.starts_with("on hold") || d.text.starts_with("On hold");
    });
}

inline Seen seen(const TForm1& form, const Commands& heard) {
    if (form.btn_start->Visible() && !form.btn_stop->Visible()) {
        return Seen::noGame;
    }
    // A start says "stop", then "play" once the music is to begin; each "pause" after it turns
    // the music off or on again.
    const auto start = std::find(heard.rbegin(), heard.rend(), Command::stop);
    const auto play = std::find(heard.rbegin(), start, Command::play);
    if (play == start) {
        return Seen::waiting;
    }
    if (std::count(heard.rbegin(), play, Command::pause) % 2 == 0) {
        return Seen::music;
    }
    if (holdDrawn(form)) {
        return Seen::held;
    }
    return form.ss->Visible() ? Seen::countdown : Seen::stopped;
}

// The task a paint of the small window shows beside the digit, its lines joined (their white
// letters, not their shadow); empty: none.
inline std::string taskDrawn(const TForm1& form) {
    RecordingCanvas canvas;
    form.paint(canvas, form.clientRect());
    std::string task;
    for (const Drawn& d : canvas.of(Drawn::Kind::text)) {
        if (kTaskNote.contains(d.at) && d.colour == clWhite) {
            task += (task.empty() ? "" : " ") + d.text;
        }
    }
    return task;
}

// The texts of the menu's checked items, in its order: the menu opened with the Menu key and
// closed without a choice.
inline std::vector<std::string> checkedInMenu(TForm1& form, RecordingHost& host) {
    std::vector<std::string> checked;
    const std::function<void(const std::vector<MenuItem>&)> collect =
        [&](const std::vector<MenuItem>& items) {
            for (const MenuItem& item : items) {
                if (item.checked) {
                    checked.push_back(item.text);
                }
                collect(item.items);
            }
        };
    auto chooser = std::move(host.onMenu);
    host.onMenu = [&](const std::vector<MenuItem>& menu) {
        collect(menu);
        return 0;
    };
    form.keyDown(Key::menu, false);
    form.keyUp(Key::menu);
    host.onMenu = std::move(chooser);
    return checked;
}

inline bool menuChecks(TForm1& form, RecordingHost& host, const std::string& text) {
    const std::vector<std::string> checked = checkedInMenu(form, host);
    return std::find(checked.begin(), checked.end(), text) != checked.end();
}

}  // namespace seatrush::ui::test
