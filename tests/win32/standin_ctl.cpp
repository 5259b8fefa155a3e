// Tells a running stand-in player what to do, for scripts. Usage:
//   standin_ctl.exe hang <ms>      returns once the stand-in has stopped answering (exit code
//                                  0), or with 1 when there is no stand-in or it did not hang
//                                  within 5 s
//   standin_ctl.exe playing <n>    its status query (IPC_ISPLAYING) answers n from now on
//   standin_ctl.exe close -        closes its window (the stand-in then ends)

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standin.h"
#include "winproc.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "hang") != 0 && std::strcmp(argv[1], "playing") != 0 &&
                      std::strcmp(argv[1], "close") != 0)) {
        std::fprintf(stderr, "usage: standin_ctl hang <ms> | playing <n> | close -\n");
        return 2;
    }
    const HWND standIn = FindWindowA(standin::kClass, nullptr);
    if (standIn == nullptr) {
        std::fprintf(stderr, "standin_ctl: no stand-in player window\n");
        return 1;
    }
    if (std::strcmp(argv[1], "close") == 0) {
        PostMessageA(standIn, WM_CLOSE, 0, 0);
        const bool gone =
            wintest::waitFor([] { return FindWindowA(standin::kClass, nullptr) == nullptr; },
                             std::chrono::seconds(5));
        std::printf(gone ? "closed\n" : "still there\n");
        return gone ? 0 : 1;
    }
    if (std::strcmp(argv[1], "playing") == 0) {
        DWORD_PTR r = 0;
        if (SendMessageTimeoutA(standIn, standin::kSetPlaying,
                                static_cast<WPARAM>(std::atoi(argv[2])), 0, SMTO_NORMAL, 5000,
                                &r) == 0) {
            std::fprintf(stderr, "standin_ctl: the stand-in does not answer\n");
            return 1;
        }
        std::printf("playing %s\n", argv[2]);
        return 0;
    }
    PostMessageA(standIn, standin::kHang, static_cast<WPARAM>(std::atoi(argv[2])), 0);
    // Hung once it no longer answers at once.
    const bool hung = wintest::waitFor(
        [standIn] {
            DWORD_PTR r = 0;
            return SendMessageTimeoutA(standIn, standin::kCount, 0, 0, SMTO_NORMAL, 20, &r) == 0;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(0));
    if (!hung) {
        std::fprintf(stderr, "standin_ctl: the stand-in did not hang\n");
        return 1;
    }
    std::printf("hung\n");
    return 0;
}
