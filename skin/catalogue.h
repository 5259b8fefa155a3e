#pragma once
// The skin's pictures, each written once: its identity, its name (the stored one without the
// form's ending), its stored form, its file in assets/ (and drawn at 2x in assets/2x/ under the
// same name), and the place in the window of the control that shows it. The reader gives the
// program's own pictures their identity, the hosts find each picture's art for a scale by it,
// the window places each control where its picture's row says, and the tests check the
// generator's files and the embedded set against this one table. A pushed glyph is its passive
// one's file; the three rows of a button give it one place.

#include <cstdint>
#include <optional>
#include <string_view>

namespace seatrush::skin {

enum class PictureId : std::uint8_t {
    none,  // not one of the program's own pictures (a skin of the user's own, a picture made)
    background,
    instructions,
    start_active,
    start_passive,
    start_pushed,
    stop_active,
    stop_passive,
    stop_pushed,
    close_active,
    close_passive,
    close_pushed,
    help_active,
    help_passive,
    help_pushed,
};

// How a picture is stored: a picture control's data or an image button's glyph.
enum class StoredForm { picture, glyph };

struct PictureEntry {
    PictureId id;
    std::string_view name;
    StoredForm form;
    std::string_view file;  // in assets/; the Windows build's instructions say Winamp instead
    // The window place of the control that shows it, in 96-DPI pixels.
    int left, top, width, height;
};

inline constexpr PictureEntry kPictures[] = {
    {PictureId::background, "background", StoredForm::picture, "background.bmp", 0, 0, 550, 307},
    {PictureId::instructions, "instructions", StoredForm::picture, "instructions.bmp", 79, 175, 205,
     121},
    {PictureId::start_active, "start_active", StoredForm::glyph, "start_active.bmp", 37, 51, 197,
     92},
    {PictureId::start_passive, "start_passive", StoredForm::glyph, "start_passive.bmp", 37, 51, 197,
     92},
    {PictureId::start_pushed, "start_pushed", StoredForm::glyph, "start_passive.bmp", 37, 51, 197,
     92},
    {PictureId::stop_active, "stop_active", StoredForm::glyph, "stop_active.bmp", 37, 51, 197, 92},
    {PictureId::stop_passive, "stop_passive", StoredForm::glyph, "stop_passive.bmp", 37, 51, 197,
     92},
    {PictureId::stop_pushed, "stop_pushed", StoredForm::glyph, "stop_passive.bmp", 37, 51, 197, 92},
    {PictureId::close_active, "close_active", StoredForm::glyph, "close_active.bmp", 504, 269, 42,
     37},
    {PictureId::close_passive, "close_passive", StoredForm::glyph, "close_passive.bmp", 504, 269,
     42, 37},
    {PictureId::close_pushed, "close_pushed", StoredForm::glyph, "close_passive.bmp", 504, 269, 42,
     37},
    {PictureId::help_active, "help_active", StoredForm::glyph, "help_active.bmp", 0, 252, 64, 56},
    {PictureId::help_passive, "help_passive", StoredForm::glyph, "help_passive.bmp", 0, 252, 64,
     56},
    {PictureId::help_pushed, "help_pushed", StoredForm::glyph, "help_passive.bmp", 0, 252, 64, 56},
};

// The entry of a picture; nullptr for PictureId::none.
constexpr const PictureEntry* entryOf(PictureId id) {
    for (const PictureEntry& e : kPictures) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

// The identity of a name (background, start_passive, ...); none for a name not in the table.
constexpr PictureId idNamed(std::string_view name) {
    for (const PictureEntry& e : kPictures) {
        if (e.name == name) {
            return e.id;
        }
    }
    return PictureId::none;
}

// The three pictures of a button stand in one place: the window reads it from the passive row.
constexpr bool samePlace(PictureId a, PictureId b) {
    const PictureEntry* x = entryOf(a);
    const PictureEntry* y = entryOf(b);
    return x->left == y->left && x->top == y->top && x->width == y->width && x->height == y->height;
}
static_assert(samePlace(PictureId::start_active, PictureId::start_passive) &&
              samePlace(PictureId::start_pushed, PictureId::start_passive) &&
              samePlace(PictureId::stop_active, PictureId::stop_passive) &&
              samePlace(PictureId::stop_pushed, PictureId::stop_passive) &&
              samePlace(PictureId::close_active, PictureId::close_passive) &&
              samePlace(PictureId::close_pushed, PictureId::close_passive) &&
              samePlace(PictureId::help_active, PictureId::help_passive) &&
              samePlace(PictureId::help_pushed, PictureId::help_passive));

}  // namespace seatrush::skin
