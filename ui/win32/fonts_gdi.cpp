/*
 * Finds a font file's family name by walking its table directory and its name table, and keeps the
 * GDI fonts made from FontSpec descriptions. FontSet's made is the one place fonts are created. It
 * tries the family and then the fallback, each through the alias map filled by addEmbedded, and
 * keeps the first font whose reported face is the one asked for. It caches the result by the
 * description's fields for the set's lifetime. font and faceName read that cache, and measure
 * selects the cached font into the set's own memory DC.
 */
#include "fonts_gdi.h"

#include <cmath>
#include <optional>

#include "text_win32.h"

namespace seatrush::ui::win32 {
namespace {

// Big-endian reads that refuse to run past the data.
std::optional<std::uint32_t> be(std::span<const std::uint8_t> data, std::size_t at,
                                std::size_t bytes) {
    // at is tested first so that size - at cannot wrap below zero.
    if (at > data.size() || data.size() - at < bytes) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        value = value << 8 | data[at + i];
    }
    return value;
}

std::wstring lower(std::wstring text) {
    if (!text.empty()) {
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

}  // namespace

std::wstring fontFamilyName(std::span<const std::uint8_t> font) {
    constexpr std::uint32_t kCollection = 0x74746366;  // 'ttcf': the first font of it counts
    constexpr std::uint32_t kNameTag = 0x6E616D65;     // 'name'
    std::size_t table = 0;
    const auto tag = be(font, 0, 4);
    if (!tag) {
        return {};
    }
    if (*tag == kCollection) {
        // A collection header holds its tag, version and count before the offset of its first
        // font, which sits at byte 12.
        const auto first = be(font, 12, 4);
        if (!first) {
            return {};
        }
        table = *first;
    }
    const auto version = be(font, table, 4);
    if (!version || (*version != 0x00010000 && *version != 0x4F54544F /* OTTO */ &&
                     *version != 0x74727565 /* true */)) {
        return {};
    }
    const auto tables = be(font, table + 4, 2);
    if (!tables) {
        return {};
    }
    std::optional<std::uint32_t> names;
    for (std::uint32_t i = 0; i < *tables; ++i) {
        // Table records follow the 12-byte directory header, 16 bytes each, with the table's
        // offset at byte 8. A record past the data reads as no value and never matches.
        const std::size_t record = table + 12 + std::size_t{i} * 16;
        if (be(font, record, 4) == kNameTag) {
            names = be(font, record + 8, 4);
            break;
        }
    }
    if (!names) {
        return {};
    }
    const auto count = be(font, *names + 2, 2);
    const auto stringsAt = be(font, *names + 4, 2);
    if (!count || !stringsAt) {
        return {};
    }
    // Windows platform (3), Unicode BMP (1) or symbol (0) encoding, name id 1; US English is
    // preferred, as GDI lists it when the user's own language has no name.
    std::wstring found;
    bool english = false;
    for (std::uint32_t i = 0; i < *count && !english; ++i) {
        // Name records start 6 bytes into the table, 12 bytes each: platform, encoding, language,
        // name id, length and string offset.
        const std::size_t record = *names + 6 + std::size_t{i} * 12;
        const auto platform = be(font, record, 2);
        const auto encoding = be(font, record + 2, 2);
        const auto language = be(font, record + 4, 2);
        const auto nameId = be(font, record + 6, 2);
        const auto length = be(font, record + 8, 2);
        const auto offset = be(font, record + 10, 2);
        // offset is the record's last field, so when it fits, the five fields before it fit too.
        if (!offset || *platform != 3 || (*encoding != 1 && *encoding != 0) || *nameId != 1) {
            continue;
        }
        const std::size_t at = std::size_t{*names} + *stringsAt + *offset;
        std::wstring name;
        // Strings are UTF-16 big-endian and length counts bytes, so an odd last byte is dropped. A
        // string running past the data yields no name.
        for (std::size_t c = 0; c + 1 < *length; c += 2) {
            const auto unit = be(font, at + c, 2);
            if (!unit) {
                name.clear();
                break;
            }
            name.push_back(static_cast<wchar_t>(*unit));
        }
        if (name.empty()) {
            continue;
        }
        // The first usable name is kept until a US English one replaces it and ends the search.
        if (found.empty() || *language == 0x0409) {
            found = std::move(name);
            english = *language == 0x0409;
        }
    }
    return found;
}

FontSet::FontSet() : dc_(CreateCompatibleDC(nullptr)) {}

FontSet::~FontSet() {
    for (auto& [key, made] : fonts_) {
        DeleteObject(made.font);
    }
    DeleteDC(dc_);
    // The memory fonts are removed only after the font objects and the DC are gone.
    for (HANDLE handle : embedded_) {
        RemoveFontMemResourceEx(handle);
    }
}

std::wstring FontSet::addEmbedded(std::span<const std::uint8_t> bytes, std::string_view alias) {
    // Read first, so a file without a family name is never installed.
    const std::wstring family = fontFamilyName(bytes);
    if (family.empty()) {
        return {};
    }
    DWORD installed = 0;
    // The system copies the bytes.
    const HANDLE handle =
        AddFontMemResourceEx(const_cast<std::uint8_t*>(bytes.data()),
                             static_cast<DWORD>(bytes.size()), nullptr, &installed);
    if (handle == nullptr || installed == 0) {
        return {};
    }
    embedded_.push_back(handle);
    if (!alias.empty()) {
        // Stored lower-case, since made lowers the asked name before looking it up. A repeated
        // alias takes the later file's family.
        aliases_[lower(widen(alias))] = family;
    }
    return family;
}

HFONT FontSet::create(const std::wstring& face, int height, const FontSpec& spec) const {
    LOGFONTW lf{};
    lf.lfHeight = -height;  // the character height, not the cell's
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = spec.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Grey smoothing: coloured ClearType fringes would show on the pictures beneath.
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // At most 31 characters are copied; the zeroed structure supplies the terminator.
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

std::wstring FontSet::faceOf(HFONT font) const {
    const HGDIOBJ old = SelectObject(dc_, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc_, LF_FACESIZE, face);
    // The old object goes back, so dc_ does not keep a cached font selected.
    SelectObject(dc_, old);
    return face;
}

const FontSet::Made& FontSet::made(const FontSpec& spec) {
    const Key key{spec.family,         spec.fallback, spec.height,
                  spec.fallbackHeight, spec.bold,     spec.underline};
    // std::map keeps element references valid through later insertions, so the reference returned
    // stays usable until the set is destroyed.
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    // The system gives some face for any name; the one it reports tells whether it had the
    // face asked for or put another in its place.
    std::optional<Made> first;
    const struct {
        const std::string& name;
        int height;
    } candidates[] = {
        {spec.family, spec.height},
        {spec.fallback, spec.fallbackHeight > 0 ? spec.fallbackHeight : spec.height},
    };
    for (const auto& [asked, height] : candidates) {
        if (asked.empty()) {
            continue;
        }
        std::wstring face = widen(asked);
        if (const auto alias = aliases_.find(lower(face)); alias != aliases_.end()) {
            face = alias->second;
        }
        const HFONT font = create(face, height, spec);
        if (font == nullptr) {
            continue;
        }
        const std::wstring got = faceOf(font);
        if (lower(got) == lower(face)) {
            if (first) {
                DeleteObject(first->font);
            }
            return fonts_.emplace(key, Made{font, got}).first->second;
        }
        if (!first) {
            first = Made{font, got};  // the system's stand-in for the family, should none fit
        } else {
            DeleteObject(font);
        }
    }
    // If both names are empty or refused, an unnamed face at the family's height is made, else the
    // stock GUI font is used. This result is cached too, so it is not tried again.
    if (!first) {
        const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        first = Made{create(L"", spec.height, spec), L""};
        if (first->font == nullptr) {
            first->font = stock;
        }
        first->face = faceOf(first->font);
    }
    return fonts_.emplace(key, *first).first->second;
}

HFONT FontSet::font(const FontSpec& spec) {
    return made(spec).font;
}

std::wstring FontSet::faceName(const FontSpec& spec) {
    return made(spec).face;
}

FontSpec atScale(const FontSpec& spec, double scale) {
    FontSpec made = spec;
    // Rounded to the nearest pixel: 12 at 1.25 gives 15, and 13 at 1.25 gives 16. A fallback
    // height of 0 stays 0.
    made.height = static_cast<int>(std::lround(spec.height * scale));
    made.fallbackHeight = static_cast<int>(std::lround(spec.fallbackHeight * scale));
    return made;
}

Size FontSet::measure(std::string_view text, const FontSpec& spec) {
    const HGDIOBJ old = SelectObject(dc_, font(spec));
    const std::wstring wide = widen(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    SelectObject(dc_, old);
    // The height is the font's cell from its metrics, so empty text still measures a full line.
    return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

}  // namespace seatrush::ui::win32
