// The skin as the Windows build has it, run under Wine: the instructions picture is the Winamp
// one, every picture reads from the embedded stored forms, the countdown font is the committed
// file, and stored pictures written to and read back from files survive Windows' file layer
// (binary mode: the pictures hold CR LF pairs and Ctrl-Z bytes that text mode would mangle).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "embedded.h"
#include "picture.h"

namespace skin = seatrush::skin;

namespace {

// Directory of the source pictures, set by the build through SEATRUSH_SKIN_ASSETS; the tests read
// their expected bytes from the files there.
const std::string kAssets = SEATRUSH_SKIN_ASSETS;

// Binary mode passes CR LF pairs and Ctrl-Z bytes through unchanged; a file that cannot be opened
// gives an empty vector, which the callers reject with ASSERT_FALSE(empty).
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the bytes a stored picture is expected to hold: the prefix, then the file's length as
// four bytes, then the file itself.
std::vector<std::uint8_t> storedForm(const std::string& prefix,
                                     const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> out(prefix.begin(), prefix.end());
    const auto n = static_cast<std::uint32_t>(file.size());
    // Lowest byte first: a 300-byte file gives 0x2C 0x01 0x00 0x00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(n >> shift));
    }
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// Copies the span into a vector so EXPECT_EQ can compare it with a vector read from a file.
std::vector<std::uint8_t> bytes(std::span<const std::uint8_t> s) {
    return {s.begin(), s.end()};
}

// The fourteen stored pictures, the background and instructions plus three states of four buttons,
// that the read-back test writes to a directory one file each.
const char* const kStoredNames[] = {
    "background.picture", "instructions.picture", "start_active.glyph", "start_passive.glyph",
    "start_pushed.glyph", "stop_active.glyph",    "stop_passive.glyph", "stop_pushed.glyph",
    "close_active.glyph", "close_passive.glyph",  "close_pushed.glyph", "help_active.glyph",
    "help_passive.glyph", "help_pushed.glyph"};

// The name is made unique by the object's address, and the directory is deleted again when the
// object goes out of scope.
struct TempDir {
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("seatrush-skin-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // Clears a directory of the same name left by an earlier run, so no stale file can stand
        // in for one this test fails to write.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

TEST(SkinWindows, InstructionsAreTheWinampPicture) {
    const std::vector<std::uint8_t> winamp = readFile(kAssets + "/instructions_winamp.bmp");
    const std::vector<std::uint8_t> other = readFile(kAssets + "/instructions.bmp");
    ASSERT_FALSE(winamp.empty());
    // Had the two assets been equal, the comparison below could not tell which of them was
    // embedded.
    ASSERT_NE(winamp, other);
    // The first byte, 9, is the length of the name that follows it.
    EXPECT_EQ(bytes(skin::storedPicture("instructions.picture")),
              storedForm("\x09TPNGImage", winamp));
}

TEST(SkinWindows, EveryPictureReads) {
    const skin::Skin s = skin::loadSkin();
    // Holds a reference into s, which outlives the loop.
    struct Size {
        const skin::Picture& picture;
        int width;
        int height;
    };
    for (const Size& row : {Size{s.background, 550, 309}, Size{s.instructions, 205, 121},
                            Size{s.start.active, 187, 97}, Size{s.stop.pushed, 187, 97},
                            Size{s.close.passive, 41, 36}, Size{s.help.active, 64, 56}}) {
        EXPECT_EQ(row.picture.width, row.width);
        EXPECT_EQ(row.picture.height, row.height);
        // One entry per pixel: the background's 550 by 309 gives 169,950.
        EXPECT_EQ(row.picture.pixels.size(),
                  static_cast<std::size_t>(row.width) * static_cast<std::size_t>(row.height));
    }
    // Key colours of two glyphs, as decoded from the embedded forms.
    EXPECT_EQ(s.start.active.keyColour(), 0xFF6FB030u);
    EXPECT_EQ(s.help.passive.keyColour(), 0xFF65BC20u);
}

TEST(SkinWindows, CountdownFontIsTheCommittedFile) {
    const std::vector<std::uint8_t> font = readFile(SEATRUSH_COUNTDOWN_FONT);
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(bytes(skin::countdownFont()), font);
}

TEST(SkinWindows, StoredPicturesReadBackFromFiles) {
    TempDir dir;
    for (const char* name : kStoredNames) {
        const std::span<const std::uint8_t> data = skin::storedPicture(name);
        ASSERT_FALSE(data.empty()) << name;
        // Binary mode: text mode on Windows would turn each LF into CR LF and change the pictures.
        std::ofstream out(dir.path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        ASSERT_TRUE(out.good()) << name;
    }
    const skin::Skin embedded = skin::loadSkin();
    const skin::Skin copy = skin::loadSkinFrom(dir.path.string());
    // Only three pictures are compared; the load itself would still fail on any missing file.
    EXPECT_TRUE(copy.background == embedded.background);
    EXPECT_TRUE(copy.instructions == embedded.instructions);
    EXPECT_TRUE(copy.help.pushed == embedded.help.pushed);

    // With one file gone the load must throw a PictureError that names the missing file; if it
    // returns, FAIL marks the test failed.
    std::filesystem::remove(dir.path / "close_active.glyph");
    try {
        skin::loadSkinFrom(dir.path.string());
        FAIL() << "read without error";
    } catch (const skin::PictureError& e) {
        EXPECT_STREQ(e.what(), "Skin picture close_active.glyph is missing");
    }
}
