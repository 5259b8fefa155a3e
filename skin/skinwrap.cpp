// Build step: wraps a bitmap file into the stored form of a picture property.
//   seatrush_skinwrap picture CLASSNAME IN OUT   length byte, class name, 32-bit count, file
//   seatrush_skinwrap glyph IN OUT               32-bit count, file
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Prints the usage to standard error and returns 2, the code for wrong arguments; 1 is kept for
// files that cannot be read or written.
int usage() {
    std::fprintf(stderr,
                 "usage: seatrush_skinwrap picture CLASSNAME IN OUT\n"
                 "       seatrush_skinwrap glyph IN OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string kind = argv[1];
    std::string className;
    const char* in = nullptr;
    const char* out = nullptr;
    // The kind and the argument count must both match exactly: "picture" with 4 or 6 arguments
    // falls through to usage.
    if (kind == "picture" && argc == 5) {
        className = argv[2];
        in = argv[3];
        out = argv[4];
        // The class name's length is stored in one byte, so it must be 1 to 255 bytes; "TBitmap"
        // is written as the byte 7, then its seven characters.
        if (className.empty() || className.size() > 255) {
            std::fprintf(stderr, "seatrush_skinwrap: class name must be 1 to 255 bytes\n");
            return 2;
        }
    } else if (kind == "glyph" && argc == 4) {
        in = argv[2];
        out = argv[3];
    } else {
        return usage();
    }

    std::ifstream input(in, std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "seatrush_skinwrap: cannot read %s\n", in);
        return 1;
    }
    const std::vector<char> file{std::istreambuf_iterator<char>(input),
                                 std::istreambuf_iterator<char>()};
    // The count is stored in 32 bits, so a larger file could not be described.
    if (file.size() > UINT32_MAX) {
        std::fprintf(stderr, "seatrush_skinwrap: %s is too large\n", in);
        return 1;
    }

    std::vector<char> stored;
    if (kind == "picture") {
        stored.push_back(static_cast<char>(className.size()));
        stored.insert(stored.end(), className.begin(), className.end());
    }
    const auto count = static_cast<std::uint32_t>(file.size());
    // The count is written lowest byte first: 1000 (0x3E8) becomes E8 03 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        stored.push_back(static_cast<char>((count >> shift) & 0xff));
    }
    stored.insert(stored.end(), file.begin(), file.end());

    std::ofstream output(out, std::ios::binary | std::ios::trunc);
    output.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    output.close();
    // The stream is checked after close, so a failed final flush is also reported.
    if (!output) {
        std::fprintf(stderr, "seatrush_skinwrap: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
