#pragma once
// Small helpers the Windows tests share: paths, child processes, bounded waits.

#include <windows.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace wintest {

// The folder of the running test program, with a trailing backslash.
inline std::string exeDir() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

// ctest hands Unix paths to programs under Wine, whose drive Z: is the Unix root.
inline std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
    }
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Polls until done() or the bound has passed; says which.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds bound,
                    std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

// A child process, ended (gently, then by force) when this goes out of scope.
class Child {
  public:
    // commandLine is the whole line, program first; std handles: given or inherited.
    explicit Child(const std::string& commandLine, HANDLE in = nullptr, HANDLE out = nullptr) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (in != nullptr || out != nullptr) {
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdInput = in != nullptr ? in : GetStdHandle(STD_INPUT_HANDLE);
            si.hStdOutput = out != nullptr ? out : GetStdHandle(STD_OUTPUT_HANDLE);
            si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        }
        std::string line = commandLine;
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                           &pi_) == 0) {
            throw std::runtime_error("cannot start " + commandLine + " (error " +
                                     std::to_string(GetLastError()) + ")");
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (running()) {
            TerminateProcess(pi_.hProcess, 99);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }

    [[nodiscard]] bool running() const {
        return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
    }
    [[nodiscard]] DWORD id() const { return pi_.dwProcessId; }

    // The exit code once it has ended within the bound; STILL_ACTIVE if it has not.
    DWORD wait(std::chrono::milliseconds bound) {
        WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(bound.count()));
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

  private:
    PROCESS_INFORMATION pi_{};
};

}  // namespace wintest
