// xwatch: watches an X display from outside the program under test, through the DAMAGE
// extension, so that the same measurement applies to any program whatever its code.
//
//   xwatch firstpaint LINGER_MS -- PROGRAM [ARGS...]
//       Spawns PROGRAM and prints the time from just before the spawn to the first drawing on
//       the screen, then lets it run LINGER_MS more, ends it with SIGTERM and prints its peak
//       resident set from the kernel's accounting:  firstpaint_ms=<f> maxrss_kb=<n>
//   xwatch log SECONDS
//       Prints every drawing on the screen for SECONDS, one line each, as it comes:
//       <ms since the epoch> <x> <y> <width> <height>
//   xwatch sample SECONDS X Y W H PX PY
//       Reads the screen's rectangle W x H at X, Y and the point PX, PY every 25 ms for
//       SECONDS, one line each:
//       <ms before> <ms after> <white pixels in the rectangle> <their shape> <the point's
//       colour, as #RRGGBB>
//       One running client, so that a busy machine cannot stretch the time between two reads
//       the way a command started for each read does.
//
// The display is $DISPLAY; nothing else may draw on it meanwhile (an Xvfb of its own).

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int usage() {
    std::fprintf(stderr,
                 "usage: xwatch firstpaint LINGER_MS -- PROGRAM [ARGS...]\n"
                 "       xwatch log SECONDS\n"
                 "       xwatch sample SECONDS X Y W H PX PY\n");
    return 2;
}

struct Display {
    xcb_connection_t* conn = nullptr;
    uint8_t damageEvent = 0;
    std::string error;

    // A damage object on the root window reports all drawing on the screen, the drawing into
    // every top-level window included.
    bool open() {
        conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn)) {
            error = "cannot connect to the display";
            return false;
        }
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_damage_id);
        if (!ext || !ext->present) {
            error = "the display has no DAMAGE extension";
            return false;
        }
        damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
        std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
            xcb_damage_query_version_reply(conn, xcb_damage_query_version(conn, 1, 1), nullptr),
            &std::free);
        if (!version) {
            error = "DAMAGE did not answer";
            return false;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        const xcb_damage_damage_t damage = xcb_generate_id(conn);
        xcb_damage_create(conn, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // A round trip, so that the damage object exists before anything is started; the
        // report of the whole screen that a new damage object starts with is dropped.
        std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
            std::free(ev);
        }
        return true;
    }

    // Waits up to timeoutMs for the next damage event; false on timeout or a broken display.
    bool nextDamage(int timeoutMs, xcb_rectangle_t* area = nullptr) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
                const bool isDamage = (ev->response_type & 0x7f) == damageEvent;
                if (isDamage && area) {
                    *area = reinterpret_cast<xcb_damage_notify_event_t*>(ev)->area;
                }
                std::free(ev);
                if (isDamage) {
                    return true;
                }
            }
            if (xcb_connection_has_error(conn)) {
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        }
    }
};

int firstPaint(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        return usage();
    }
    const int lingerMs = std::atoi(argv[2]);
    Display display;
    if (!display.open()) {
        std::fprintf(stderr, "xwatch: %s\n", display.error.c_str());
        return 1;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    if (posix_spawnp(&pid, argv[4], nullptr, &attr, argv + 4, environ) != 0) {
        std::fprintf(stderr, "xwatch: cannot start %s\n", argv[4]);
        return 1;
    }
    const bool painted = display.nextDamage(20000);
    const double paintMs = msSince(t0);
    // Let it settle as a user would see it, then end it and read its peak memory.
    if (painted) {
        ::usleep(static_cast<useconds_t>(lingerMs) * 1000);
    }
    ::kill(-pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        std::fprintf(stderr, "xwatch: lost %s\n", argv[4]);
        return 1;
    }
    ::kill(-pid, SIGKILL);  // anything left in its group
    if (!painted) {
        std::fprintf(stderr, "xwatch: %s drew nothing within 20 s\n", argv[4]);
        return 1;
    }
    std::printf("firstpaint_ms=%.2f maxrss_kb=%ld\n", paintMs, usage.ru_maxrss);
    return 0;
}

int logDamage(int argc, char** argv) {
    if (argc != 3) {
        return usage();
    }
    Display display;
    if (!display.open()) {
        std::fprintf(stderr, "xwatch: %s\n", display.error.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const Clock::time_point until = Clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        xcb_rectangle_t r{};
        if (left <= 0 || !display.nextDamage(static_cast<int>(left), &r)) {
            return xcb_connection_has_error(display.conn) ? 1 : 0;
        }
        const auto now = std::chrono::duration<double, std::milli>(
            std::chrono::system_clock::now().time_since_epoch());
        std::printf("%.1f %d %d %d %d\n", now.count(), r.x, r.y, r.width, r.height);
        std::fflush(stdout);
    }
}

double epochMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

using Image = std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)>;

// Depth 24 comes as 32 bits a pixel, blue first, rows of w pixels.
Image readScreen(xcb_connection_t* conn, xcb_window_t root, int x, int y, int w, int h) {
    Image image(
        xcb_get_image_reply(conn,
                            xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                                          static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0U),
                            nullptr),
        &std::free);
    if (image && xcb_get_image_data_length(image.get()) < w * h * 4) {
        image.reset();
    }
    return image;
}

int sampleScreen(int argc, char** argv) {
    if (argc != 9) {
        return usage();
    }
    const int seconds = std::atoi(argv[2]);
    const int x = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    const int w = std::atoi(argv[5]);
    const int h = std::atoi(argv[6]);
    const int px = std::atoi(argv[7]);
    const int py = std::atoi(argv[8]);
    if (w <= 0 || h <= 0) {
        return usage();
    }
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "xwatch: cannot connect to the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "xwatch: a screen of depth %d, not 24\n", screen->root_depth);
        return 1;
    }
    const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
        const double before = epochMs();
        const Image area = readScreen(conn, screen->root, x, y, w, h);
        const Image point = readScreen(conn, screen->root, px, py, 1, 1);
        const double after = epochMs();
        if (!area || !point) {
            std::fprintf(stderr, "xwatch: the screen could not be read\n");
            return 1;
        }
        const uint8_t* data = xcb_get_image_data(area.get());
        long white = 0;
        long long shape = 0;
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const uint8_t* p = data + (static_cast<std::size_t>(row) * w + col) * 4;
                if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) {
                    ++white;
                    shape = (shape * 31 + col * 64 + row + 1) % 1000000007;
                }
            }
        }
        const uint8_t* c = xcb_get_image_data(point.get());
        std::printf("%.0f %.0f %ld %lld #%02X%02X%02X\n", before, after, white, shape, c[2], c[1],
                    c[0]);
        std::fflush(stdout);
        ::usleep(25'000);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    if (std::strcmp(argv[1], "firstpaint") == 0) {
        return firstPaint(argc, argv);
    }
    if (std::strcmp(argv[1], "log") == 0) {
        return logDamage(argc, argv);
    }
    if (std::strcmp(argv[1], "sample") == 0) {
        return sampleScreen(argc, argv);
    }
    return usage();
}
