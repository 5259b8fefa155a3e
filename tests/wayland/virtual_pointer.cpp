// A pointer for a Wayland seat that has none: a wlroots compositor's virtual-pointer device,
// worked from standard input, one command a line:
//   move X Y          the pointer to (X, Y) of the compositor's layout, in logical pixels
//   press [BUTTON]    BUTTON left (the default), right or middle goes down
//   release [BUTTON]  and up again
// Each command is answered with "ok" once the compositor has had it. A line it cannot read ends
// it with 2, a compositor without the protocol with 3; the end of the input ends it with 0.
//   virtual_pointer WIDTH HEIGHT   (the layout's size in logical pixels)

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void withdraw(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {announce, withdraw};

std::uint32_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

std::optional<std::uint32_t> buttonCode(const std::string& name) {
    if (name.empty() || name == "left") {
        return BTN_LEFT;
    }
    if (name == "right") {
        return BTN_RIGHT;
    }
    if (name == "middle") {
        return BTN_MIDDLE;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> extent(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

int bad(const std::string& what) {
    std::cerr << "virtual_pointer: " << what << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::uint32_t> width = argc == 3 ? extent(argv[1]) : std::nullopt;
    const std::optional<std::uint32_t> height = argc == 3 ? extent(argv[2]) : std::nullopt;
    if (!width || !height) {
        return bad("usage: virtual_pointer WIDTH HEIGHT");
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::cerr << "virtual_pointer: no Wayland display\n";
        return 3;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::cerr << "virtual_pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n";
        wl_display_disconnect(display);
        return 3;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        return bad("the compositor refused the pointer");
    }
    std::cout << "ok" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        std::string extra;
        words >> command;
        if (command == "move") {
            long x = -1;
            long y = -1;
            words >> x >> y;
            if (words.fail() || (words >> extra) || x < 0 || y < 0 || x >= *width || y >= *height) {
                return bad("not a place on the layout: " + line);
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), static_cast<std::uint32_t>(x),
                                                    static_cast<std::uint32_t>(y), *width, *height);
        } else if (command == "press" || command == "release") {
            std::string name;
            words >> name;
            const std::optional<std::uint32_t> code = buttonCode(name);
            if (!code || (words >> extra)) {
                return bad("not a button: " + line);
            }
            zwlr_virtual_pointer_v1_button(pointer, nowMs(), *code,
                                           command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return bad("unknown command: " + line);
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) {
            return bad("the compositor went away");
        }
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
