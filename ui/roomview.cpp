#include "roomview.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "textwrap.h"

namespace seatrush::ui {

namespace {

int share(int of, double part) {
    return std::max(1, static_cast<int>(std::lround(of * part)));
}

// The countdown's face at a figure height: the named face at its own proportion to the
// stand-in's, as the window's countdown font has them (32 to 40).
FontSpec countdownFace(int fallbackHeight) {
    return {"Old English Text MT", "UnifrakturCook", fallbackHeight * 32 / 40, true, false,
            fallbackHeight};
}

FontSpec plainFace(int height, bool bold) {
    return {"DejaVu Sans", "Arial", height, bold, false};
}

// The font made smaller, where needed, for the text to fit across the screen with a margin
// (a narrow or upright screen).
FontSpec fitted(WindowHost& host, const RoomLayout& layout, std::string_view text, FontSpec font) {
    const int room = layout.screen.width * 94 / 100;
    const int width = host.measureText(text, font).width;
    if (width <= room || width <= 0) {
        return font;
    }
    const auto scaled = [&](int h) {
        return std::max(1, static_cast<int>(1LL * h * room / width));
    };
    font.height = scaled(font.height);
    if (font.fallbackHeight > 0) {
        font.fallbackHeight = scaled(font.fallbackHeight);
    }
    return font;
}

// One line centred across the screen with its top at y; with a shadow below and to the right
// when shadow is above 0.
void centred(Canvas& canvas, WindowHost& host, const RoomLayout& layout, int y,
             std::string_view text, const FontSpec& wanted, Colour colour, int shadow = 0) {
    const FontSpec font = fitted(host, layout, text, wanted);
    const Size size = host.measureText(text, font);
    const Point at{(layout.screen.width - size.width) / 2, y};
    if (shadow > 0) {
        canvas.drawText(at + Point{shadow, shadow}, text, font, kSkinDark);
    }
    canvas.drawText(at, text, font, colour);
}

// The two bars of a pause sign, as tall as the hint's letters, ending just left of x.
void pauseSign(Canvas& canvas, int height, int rightEdge, int top) {
    const int bar = std::max(2, height / 4);
    canvas.fillRect({rightEdge - 3 * bar, top + height / 8, bar, height * 3 / 4}, clWhite);
    canvas.fillRect({rightEdge - bar, top + height / 8, bar, height * 3 / 4}, clWhite);
}

void paintCalm(Canvas& canvas, WindowHost& host, const RoomLayout& layout, const RoomState& state,
               const RoomArt& art) {
    const int h = layout.screen.height;
    if (art.background != nullptr && !art.background->empty()) {
        canvas.drawPictureScaled(
            coverRect({art.background->width, art.background->height}, layout.screen),
            *art.background, false);
    } else {
        canvas.fillRect({0, 0, layout.screen.width, h}, kSkinGreen);
    }
    const bool playing = state.phase != Phase::idle;
    const bool waiting = state.phase == Phase::waiting;
    centred(canvas, host, layout, share(h, 0.07), "Seatrush", layout.title, clWhite, layout.shadow);

    // The button the window shows now, as its sign of what the game is doing.
    const skin::Picture* button = playing ? art.stop : art.start;
    if (button != nullptr && !button->empty()) {
        const int bh = layout.buttonHeight;
        const int bw = bh * button->width / std::max(1, button->height);
        canvas.drawPictureScaled({(layout.screen.width - bw) / 2, share(h, 0.33), bw, bh}, *button,
                                 true);
    }
    const std::string line = waiting   ? "Music in " + std::to_string(state.waitLeft) + " s"
                             : playing ? "The music is playing"
                                       : "Ready for musical chairs";
    centred(canvas, host, layout, share(h, 0.64), line, layout.line, clWhite, layout.shadow);
    centred(canvas, host, layout, share(h, 0.76),
            playing ? "Page Up or Space: stop the game" : "Page Down or Space: start", layout.hint,
            clWhite, layout.shadow);
    centred(canvas, host, layout, share(h, 0.86),
            waiting   ? "Find your places: the music starts by itself"
            : playing ? "The music stops by itself, when nobody expects it"
                      : "B or Esc: back to the window",
            layout.hint, kSkinLight, layout.shadow);
    if (!state.settings.empty()) {
        // Quiet, for a host who takes over the computer.
        FontSpec note = layout.hint;
        note.height = std::max(1, note.height * 2 / 3);
        centred(canvas, host, layout, share(h, 0.94), state.settings, note, kSkinLight);
    }
}

// The task below a smaller digit: wrapped within the screen's width at a size read from
// across a room, at most three lines, smaller only where a long task needs it.
void paintTask(Canvas& canvas, WindowHost& host, const RoomLayout& layout,
               const std::string& task) {
    const Size screen = layout.screen;
    const int width = screen.width * 90 / 100;
    FontSpec font = layout.line;
    std::vector<std::string> lines = wrapText(host, task, font, width);
    while (lines.size() > 3 && font.height > layout.hint.height) {
        font.height = std::max(layout.hint.height, font.height * 85 / 100);
        lines = wrapText(host, task, font, width);
    }
    const int lineHeight = host.measureText("Ag", font).height;
    int y = share(screen.height, 0.64);
    for (const std::string& line : lines) {
        const Size size = host.measureText(line, font);
        canvas.drawText({(screen.width - size.width) / 2, y}, line, font, kSkinLight);
        y += lineHeight;
    }
}

void paintPause(Canvas& canvas, WindowHost& host, const RoomLayout& layout,
                const RoomState& state) {
    const Size screen = layout.screen;
    canvas.fillRect({0, 0, screen.width, screen.height}, kSkinDark);
    const bool digit = roomFace(state) == RoomFace::countdown;
    const std::string_view text = digit ? std::string_view(state.countdown) : "Stop!";
    FontSpec font = fitted(host, layout, text, digit ? layout.digit : layout.word);
    const bool task = !state.task.empty();
    if (task) {
        // The digit makes room for the task: a little over half its size, higher up.
        font.height = std::max(1, font.height * 55 / 100);
        font.fallbackHeight = std::max(0, font.fallbackHeight * 55 / 100);
    }
    const Size size = host.measureText(text, font);
    const int digitTop =
        task ? share(screen.height, 0.36) - size.height / 2 : (screen.height - size.height) / 2;
    canvas.drawText({(screen.width - size.width) / 2, digitTop}, text, font, clWhite);
    if (task) {
        paintTask(canvas, host, layout, state.task);
    }
    // The hold's sign: the hint turns white behind a pause sign.
    const int top = screen.height - share(screen.height, 0.085);
    if (state.held) {
        const std::string_view text = "On hold  \xC2\xB7  Page Down or H: go on";
        // Room for the sign beside it: fitted as if it were two letters longer.
        const FontSpec font =
            fitted(host, layout, "On hold  \xC2\xB7  Page Down or H: go on__", layout.hint);
        const Size size = host.measureText(text, font);
        const int left = (screen.width - size.width + font.height) / 2;
        pauseSign(canvas, font.height, left - font.height / 2, top);
        canvas.drawText({left, top}, text, font, clWhite);
    } else {
        centred(canvas, host, layout, top, "Page Down or H: hold the countdown", layout.hint,
                kSkinLight);
    }
}

}  // namespace

RoomFace roomFace(const RoomState& state) {
    if (state.phase != Phase::paused) {
        return RoomFace::calm;
    }
    return state.countdownShown ? RoomFace::countdown : RoomFace::stopped;
}

RoomLayout roomLayout(Size screen) {
    RoomLayout layout{};
    layout.screen = screen;
    const int h = std::max(1, screen.height);
    // The digit's line is a little taller than its font; its figure stands kDigitScreenShare
    // of the screen with some to spare.
    // On an upright screen the width sets the limit.
    const int digitPixels =
        std::min(share(h, (kDigitScreenShare + 0.04) / kCountdownFigureShare),
                 share(std::max(1, screen.width), 0.92 / kCountdownFigureWidthShare));
    layout.digit = countdownFace(digitPixels);
    layout.word = countdownFace(share(h, 0.45));
    layout.title = countdownFace(share(h, 0.16));
    layout.line = plainFace(share(h, 0.065), true);
    layout.hint = plainFace(share(h, 0.04), false);
    layout.buttonHeight = share(h, 0.26);
    layout.shadow = std::max(1, h / 300);
    return layout;
}

Rect coverRect(Size picture, Size screen) {
    if (picture.width <= 0 || picture.height <= 0) {
        return {0, 0, screen.width, screen.height};
    }
    const double scale = std::max(static_cast<double>(screen.width) / picture.width,
                                  static_cast<double>(screen.height) / picture.height);
    const int w = static_cast<int>(std::ceil(picture.width * scale));
    const int h = static_cast<int>(std::ceil(picture.height * scale));
    return {(screen.width - w) / 2, (screen.height - h) / 2, w, h};
}

int digitFigureHeight(const RoomLayout& layout) {
    return static_cast<int>(layout.digit.fallbackHeight * kCountdownFigureShare);
}

skin::Picture cutFromBackground(const skin::Picture& button, const skin::Picture& background,
                                Point at) {
    skin::Picture cut = button;
    // New pixels: no longer the program's picture of that name.
    cut.id = skin::PictureId::none;
    if (button.empty()) {
        return cut;
    }
    const std::uint32_t key = button.keyColour();
    for (int y = 0; y < button.height; ++y) {
        const int by = at.y + y;
        if (by < 0 || by >= background.height) {
            continue;
        }
        for (int x = 0; x < button.width; ++x) {
            const int bx = at.x + x;
            if (bx >= 0 && bx < background.width &&
                button.pixel(x, y) == background.pixel(bx, by)) {
                cut.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(button.width) +
                           static_cast<std::size_t>(x)] = key;
            }
        }
    }
    return cut;
}

void paintRoomView(Canvas& canvas, WindowHost& host, const Rect& area, const RoomLayout& layout,
                   const RoomState& state, const RoomArt& art) {
    canvas.setClip(area);
    if (roomFace(state) == RoomFace::calm) {
        paintCalm(canvas, host, layout, state, art);
    } else {
        paintPause(canvas, host, layout, state);
    }
}

}  // namespace seatrush::ui
