/*
 * Implements the recording doubles. Each host request appends one line to log in call order, and
 * each canvas call appends a Drawn entry, so a test can read back exactly what the window core
 * asked for. invalidate only widens the pending rectangle and paints nothing until flush, while
 * repaintNow paints its area at once. Both paint only when form is set, and both call onPainted
 * after drawing. The query helpers filter or slice these records, and filled and paint build pixel
 * pictures for tests.
 */
#include "recording.h"

#include <algorithm>

namespace seatrush::ui::test {

// For example, {620, 165, 550, 307} gives "620,165 550x307".
std::string str(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

std::string str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

void RecordingCanvas::setClip(const Rect& clip) {
    Drawn d;
    d.kind = Drawn::Kind::clip;
    d.clipRect = clip;
    drawn.push_back(d);
}

void RecordingCanvas::drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) {
    Drawn d;
    d.kind = Drawn::Kind::picture;
    d.at = at;
    // The picture is kept by address, not copied, so it must outlive any later look at drawn;
    // lastPicture and drew compare these addresses.
    d.image = &picture;
    d.leaveOutKey = leaveOutKey;
    drawn.push_back(d);
}

void RecordingCanvas::drawPictureScaled(const Rect& to, const skin::Picture& picture,
                                        bool leaveOutKey) {
    Drawn d;
    d.kind = Drawn::Kind::scaled;
    d.clipRect = to;
    d.image = &picture;
    d.leaveOutKey = leaveOutKey;
    drawn.push_back(d);
}

void RecordingCanvas::fillRect(const Rect& area, Colour colour) {
    Drawn d;
    d.kind = Drawn::Kind::fill;
    d.clipRect = area;
    d.colour = colour;
    drawn.push_back(d);
}

void RecordingCanvas::drawText(Point at, std::string_view text, const FontSpec& font,
                               Colour colour) {
    Drawn d;
    d.kind = Drawn::Kind::text;
    d.at = at;
    // The text is copied because the string_view may not outlive the call.
    d.text = std::string(text);
    d.font = font;
    d.colour = colour;
    drawn.push_back(d);
}

std::vector<Drawn> RecordingCanvas::of(Drawn::Kind kind) const {
    std::vector<Drawn> out;
    // Copies the matching entries in the order they were drawn.
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(out),
                 [&](const Drawn& d) { return d.kind == kind; });
    return out;
}

const skin::Picture* RecordingCanvas::lastPicture() const {
    // Walks backwards so the most recent picture wins; scaled pictures are Kind::scaled and are
    // not counted here.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (it->kind == Drawn::Kind::picture) {
            return it->image;
        }
    }
    return nullptr;
}

bool RecordingCanvas::drew(const skin::Picture& picture) const {
    return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
        // This is identity by address, so a separate picture with equal pixels does not count, and
        // neither does a scaled draw.
        return d.kind == Drawn::Kind::picture && d.image == &picture;
    });
}

void RecordingHost::invalidate(const Rect& area) {
    log.push_back("invalidate " + str(area));
    // invalid keeps growing to cover every area until flush paints and clears it.
    invalid = invalid.united(area);
}

void RecordingHost::repaintNow(const Rect& area) {
    log.push_back("repaintNow " + str(area));
    // Paints only the given area and leaves invalid as it is, so a later flush still paints what
    // was invalidated.
    if (form != nullptr) {
        form->paint(canvas, area);
        if (onPainted) {
            onPainted(area);
        }
    }
}

void RecordingHost::setTimer(bool running, int intervalMs) {
    log.push_back(std::string("setTimer ") + (running ? "on " : "off ") +
                  std::to_string(intervalMs));
}

void RecordingHost::setCursor(Cursor cursor) {
    log.push_back(std::string("cursor ") + (cursor == Cursor::hand ? "hand" : "arrow"));
}

void RecordingHost::setMouseCapture(bool on) {
    log.push_back(std::string("capture ") + (on ? "on" : "off"));
}

void RecordingHost::openUrl(const std::string& target) {
    log.push_back("openUrl " + target);
}

void RecordingHost::handPressToWindowSystem(TClickTargets target, bool showWndContent) {
    static constexpr const char* kNames[] = {"atCaption",          "atBorderTop",
                                             "atBorderRight",      "atBorderBottom",
                                             "atBorderLeft",       "atCornerTopRight",
                                             "atCornerTopLeft",    "atCornerBottonRight",
                                             "atCornerBottomLeft", "atNone"};
    // kNames is indexed by the target's value, so its order must follow TClickTargets. A value
    // past atNone is logged as "invalid N" instead of being read off the end of the table.
    const std::string name =
        target <= atNone ? kNames[target] : "invalid " + std::to_string(int{target});
    log.push_back("handPress " + name + (showWndContent ? " true" : " false"));
}

void RecordingHost::setFullScreen(bool on) {
    log.push_back(std::string("fullScreen ") + (on ? "on" : "off"));
    if (onFullScreen) {
        onFullScreen(on);
    }
}

void RecordingHost::showError(const std::string& text) {
    log.push_back("showError " + text);
}

int RecordingHost::showMenu(const std::vector<MenuItem>& menu, Point at) {
    log.push_back("menu " + str(at));
    // With no onMenu, the result is 0, as if the menu were closed without a choice.
    return onMenu ? onMenu(menu) : 0;
}

std::string RecordingHost::chooseTextFile(const std::string&) {
    log.push_back("chooseTextFile");
    return fileToChoose;
}

void RecordingHost::showMessage(const std::string& text) {
    log.push_back("showMessage " + text);
}

void RecordingHost::endProgram(int exitCode) {
    log.push_back("endProgram " + std::to_string(exitCode));
}

Size RecordingHost::measureText(std::string_view text, const FontSpec& font) {
    if (measure) {
        return measure(text, font);
    }
    // For example, "Play" measures 24 x 13.
    return {6 * static_cast<int>(text.size()), 13};
}

std::vector<std::string> RecordingHost::calls(std::string_view prefix) const {
    std::vector<std::string> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [&](const std::string& line) { return line.starts_with(prefix); });
    return out;
}

std::vector<std::string> RecordingHost::since(std::size_t mark) const {
    // The mark is clamped to the log's size, so a mark of 10 on a four-line log gives an empty
    // list instead of going out of range.
    return {log.begin() + static_cast<std::ptrdiff_t>(std::min(mark, log.size())), log.end()};
}

void RecordingHost::flush() {
    // invalid is cleared even when nothing is painted, so invalidations made without a form are
    // dropped.
    if (form != nullptr && !invalid.empty()) {
        form->paint(canvas, invalid);
        if (onPainted) {
            onPainted(invalid);
        }
    }
    invalid = {};
}

skin::Picture filled(int width, int height, std::uint32_t colour) {
    skin::Picture p;
    p.width = width;
    p.height = height;
    // The count is computed in size_t so that width times height cannot overflow int; filled(2, 3,
    // c) holds 6 pixels.
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return p;
}

void paint(skin::Picture& picture, Rect area, std::uint32_t colour) {
    // Nothing is clipped, so area must lie inside the picture. Pixels are stored row by row: with
    // width 4, the point (1, 2) is index 9.
    for (int y = area.top; y < area.bottom(); ++y) {
        for (int x = area.left; x < area.right(); ++x) {
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)] = colour;
        }
    }
}

}  // namespace seatrush::ui::test
