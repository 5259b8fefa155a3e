/*
 * Paints up to three notes into fixed rectangles. Each note is drawn only when it has content and
 * its rectangle overlaps the repaint area, clipped to that overlap. The task text is wrapped to
 * the task rectangle's width and dropped entirely when its lines are too tall to fit.
 */
#include "windownotes.h"

#include "roomview.h"
#include "textwrap.h"

namespace seatrush::ui {

namespace {

FontSpec noteFont(int height, bool bold) {
    return {"MS Sans Serif", "DejaVu Sans", height, bold, false};
}

// Shared by taskLines and the painter, so the lines are measured and drawn with the same font.
const FontSpec kTaskFont = noteFont(13, true);

// White text with a dark shadow, readable on the light patches of the background.
void shadowed(Canvas& canvas, Point at, std::string_view text, const FontSpec& font) {
    canvas.drawText(at + Point{1, 1}, text, font, kSkinDark);
    canvas.drawText(at, text, font, clWhite);
}

}  // namespace

std::string waitText(int secondsLeft) {
    return "music in " + std::to_string(secondsLeft) + " s";
}

std::vector<std::string> taskLines(WindowHost& host, const std::string& task) {
    std::vector<std::string> lines = wrapText(host, task, kTaskFont, kTaskNote.width);
    const int lineHeight = host.measureText("Ag", kTaskFont).height;
    if (lines.empty() || static_cast<int>(lines.size()) * lineHeight > kTaskNote.height) {
        return {};
    }
    return lines;
}

void paintWindowNotes(Canvas& canvas, WindowHost& host, const Rect& area,
                      const WindowNotes& notes) {
    if (!notes.settings.empty() && !kSettingsNote.intersected(area).empty()) {
        // The clip keeps text from spilling past its rectangle or the repainted area.
        canvas.setClip(kSettingsNote.intersected(area));
        canvas.drawText(kSettingsNote.topLeft(), notes.settings, noteFont(11, false), kSkinDark);
    }
    if (notes.waitLeft > 0 && !kWaitNote.intersected(area).empty()) {
        canvas.setClip(kWaitNote.intersected(area));
        shadowed(canvas, kWaitNote.topLeft(), waitText(notes.waitLeft), noteFont(15, true));
    }
    if (!notes.task.empty() && !kTaskNote.intersected(area).empty()) {
        canvas.setClip(kTaskNote.intersected(area));
        // Same measure as in taskLines, so the lines stack at the height used for the fit check.
        const int lineHeight = host.measureText("Ag", kTaskFont).height;
        Point at = kTaskNote.topLeft();
        for (const std::string& line : taskLines(host, notes.task)) {
            shadowed(canvas, at, line, kTaskFont);
            at.y += lineHeight;
        }
    }
}

}  // namespace seatrush::ui
