#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embedded.h"
#include "picture.h"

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

template <class Fetch>
Skin loadAll(Fetch fetch) {
    auto button = [&](const std::string& name) {
        auto glyph = [&](const char* state) {
            return load(fetch, name + "_" + state + ".glyph", &readGlyphData);
        };
        return ButtonPictures{glyph("active"), glyph("passive"), glyph("pushed")};
    };
    Skin skin;
    skin.background = load(fetch, "background.picture", &readPictureData);
    skin.instructions = load(fetch, "instructions.picture", &readPictureData);
    skin.start = button("start");
    skin.stop = button("stop");
    skin.close = button("close");
    skin.help = button("help");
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
        });
}

Skin loadSkin() {
    return loadAll([](const std::string& name, std::vector<std::uint8_t>&) -> std::optional<Bytes> {
        const Bytes stored = storedPicture(name);
        if (stored.empty()) {
            return std::nullopt;
        }
        return stored;
    });
}

}  // namespace seatrush::skin

namespace seatrush::skin {

std::vector<NamedPicture> namedPictures(const Skin& skin) {
    std::vector<NamedPicture> out{{"background", &skin.background},
                                  {"instructions", &skin.instructions}};
    const ButtonPictures* buttons[] = {&skin.start, &skin.stop, &skin.close, &skin.help};
    // Names that outlive the call: one table of them.
    static const std::string_view kStates[4][3] = {
        {"start_active", "start_passive", "start_pushed"},
        {"stop_active", "stop_passive", "stop_pushed"},
        {"close_active", "close_passive", "close_pushed"},
        {"help_active", "help_passive", "help_pushed"}};
    for (int i = 0; i < 4; ++i) {
        const ButtonPictures& b = *buttons[i];
        out.push_back({kStates[i][0], &b.active});
        out.push_back({kStates[i][1], &b.passive});
        out.push_back({kStates[i][2], &b.pushed});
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

Picture largerPictureOf(std::string_view name, const Picture& picture, int scale) {
    const bool whole = name == "background" || name == "instructions";
    const Bytes stored = storedPicture(std::string(name) + (whole ? ".picture" : ".glyph"));
    if (stored.empty() || picture.empty()) {
        return {};
    }
    try {
        if ((whole ? readPictureData(stored) : readGlyphData(stored)) != picture) {
            return {};
        }
        Picture larger = largerPicture(name, scale);
        if (larger.width == scale * picture.width && larger.height == scale * picture.height) {
            return larger;
        }
    } catch (const PictureError&) {
        // a copy that does not read is as good as none
    }
    return {};
}

}  // namespace seatrush::skin
