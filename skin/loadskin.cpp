#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embedded.h"
#include "picture.h"
#include "storedbytes.h"

namespace seatrush::skin {

namespace {

using Reader = Picture (*)(Bytes);

// `fetch(name, buffer)` gives the stored form of one picture, or nothing when there is none; it
// may keep the bytes in `buffer`, which lives until the picture is read.
template <class Fetch>
Picture load(Fetch& fetch, const std::string& name, Reader read) {
    std::vector<std::uint8_t> buffer;
    const std::optional<Bytes> data = fetch(name, buffer);
    if (!data) {
        throw PictureError("Skin picture " + name + " is missing");
    }
    Picture picture;
    try {
        picture = read(*data);
    } catch (const PictureError& e) {
        throw PictureError("Skin picture " + name + ": " + e.what());
    }
    if (picture.empty()) {
        throw PictureError("Skin picture " + name + " is empty");
    }
    return picture;
}

// Every picture of the catalogue, in its order; `own`: the program's own, so each carries its
// identity.
template <class Fetch>
Skin loadAll(Fetch fetch, bool own) {
    Skin skin;
    for (const PictureEntry& entry : kPictures) {
        const bool glyph = entry.form == StoredForm::glyph;
        const std::string stored = std::string(entry.name) + (glyph ? ".glyph" : ".picture");
        Picture& picture = pictureOf(skin, entry.id);
        picture = load(fetch, stored, glyph ? &readGlyphData : &readPictureData);
        if (own) {
            picture.id = entry.id;
        }
    }
    return skin;
}

}  // namespace

Skin loadSkinFrom(const std::string& folder) {
    return loadAll(
        [&](const std::string& name, std::vector<std::uint8_t>& buffer) -> std::optional<Bytes> {
            const std::string path = folder + "/" + name;
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                return std::nullopt;
            }
            char chunk[65536];
            while (in.read(chunk, sizeof chunk), in.gcount() > 0) {
                buffer.insert(buffer.end(), chunk, chunk + in.gcount());
            }
            if (in.bad()) {
                // A folder of that name, or a read error: nothing there to read as a picture.
                throw PictureError("Skin picture " + name + " cannot be read from " + path);
            }
            return Bytes(buffer);
        },
        false);
}

Skin loadSkin() {
    // Each picture's stored bytes, read from the program's file where its image's pages would
    // stay resident once read.
    StoredCopy copy;
    Skin skin = loadAll(
        [&copy](const std::string& name, std::vector<std::uint8_t>&) -> std::optional<Bytes> {
            const Bytes stored = storedPicture(name);
            if (stored.empty()) {
                return std::nullopt;
            }
            return copy.read(stored);
        },
        true);
    // Decoded, the stored bytes are not needed again: the form keeps the pixels.
    for (const PictureEntry& entry : kPictures) {
        const bool glyph = entry.form == StoredForm::glyph;
        letGoOfStoredBytes(
            storedPicture(std::string(entry.name) + (glyph ? ".glyph" : ".picture")));
    }
    return skin;
}

Picture& pictureOf(Skin& skin, PictureId id) {
    switch (id) {
        case PictureId::background:
            return skin.background;
        case PictureId::instructions:
            return skin.instructions;
        case PictureId::start_active:
            return skin.start.active;
        case PictureId::start_passive:
            return skin.start.passive;
        case PictureId::start_pushed:
            return skin.start.pushed;
        case PictureId::stop_active:
            return skin.stop.active;
        case PictureId::stop_passive:
            return skin.stop.passive;
        case PictureId::stop_pushed:
            return skin.stop.pushed;
        case PictureId::close_active:
            return skin.close.active;
        case PictureId::close_passive:
            return skin.close.passive;
        case PictureId::close_pushed:
            return skin.close.pushed;
        case PictureId::help_active:
            return skin.help.active;
        case PictureId::help_passive:
            return skin.help.passive;
        case PictureId::help_pushed:
            return skin.help.pushed;
        case PictureId::none:
            break;
    }
    throw std::invalid_argument("pictureOf: no picture");
}

const Picture& pictureOf(const Skin& skin, PictureId id) {
    return pictureOf(const_cast<Skin&>(skin), id);
}

}  // namespace seatrush::skin

namespace seatrush::skin {

std::vector<NamedPicture> namedPictures(const Skin& skin) {
    std::vector<NamedPicture> out;
    for (const PictureEntry& entry : kPictures) {
        out.push_back({entry.name, &pictureOf(skin, entry.id)});
    }
    return out;
}

Picture largerPicture(std::string_view name, int scale) {
    const Bytes stored = storedLargerPicture(name, scale);
    if (stored.empty()) {
        return {};
    }
    try {
        return readGlyphData(stored);
    } catch (const PictureError& e) {
        throw PictureError("Skin picture " + std::string(name) + " at " + std::to_string(scale) +
                           "x: " + e.what());
    }
}

// The headers are read from a copy (from the program's file, where stored bytes are read so):
// no page of the set is touched before its rows are drawn.
PixelsInPlace largerPixelsInPlace(std::string_view name, int scale) {
    const Bytes stored = storedLargerPicture(name, scale);
    std::array<std::uint8_t, kGlyphHeadBytes> head{};
    const Bytes first = stored.first(std::min(stored.size(), head.size()));
    copyStoredBytes(first, head.data());
    return pixelsInPlace(stored, Opacity::known, Bytes(head.data(), first.size()));
}

Picture largerPicture(PictureId id, int scale) {
    const PictureEntry* entry = entryOf(id);
    return entry != nullptr ? largerPicture(entry->name, scale) : Picture{};
}

// Known by its identity: nothing of the stored 1x picture is decoded again to compare.
Picture largerPictureOf(std::string_view name, const Picture& picture, int scale) {
    if (picture.empty() || picture.id == PictureId::none || picture.id != idNamed(name)) {
        return {};
    }
    try {
        Picture larger = largerPicture(picture.id, scale);
        if (larger.width == scale * picture.width && larger.height == scale * picture.height) {
            return larger;
        }
    } catch (const PictureError&) {
        // a copy that does not read is as good as none
    }
    return {};
}

}  // namespace seatrush::skin
