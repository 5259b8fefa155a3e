// Tells a running stand-in player to hang, for scripts. Usage: standin_ctl.exe hang <ms>
// Returns once the stand-in has stopped answering (exit code 0), or with 1 when there is no
// stand-in or it did not hang within 5 s.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standin.h"
#include "winproc.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "hang") != 0) {
        std::fprintf(stderr, "usage: standin_ctl hang <ms>\n");
        return 2;
    }
    const HWND standIn = FindWindowA(standin::kClass, nullptr);
    if (standIn == nullptr) {
        std::fprintf(stderr, "standin_ctl: no stand-in player window\n");
        return 1;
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
