#pragma once
// The media sessions' stand-in as a test sees it: registered in the prefix under the system's
// class name (so that combase activates it for whoever asks), scripted, and its log read back.
// In the test's own process it is scripted through its exported StandinSessionsControl; for a
// child process (the driver), through a control file the child's stand-in follows.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "winproc.h"

namespace standin_sessions {

inline constexpr wchar_t kClassKey[] =
    L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\"
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

// Ms since 1970, the stand-in log's clock.
inline std::int64_t unixMs() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    const std::uint64_t t =
        (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<std::int64_t>((t - 116444736000000000ULL) / 10000);
}

// The registration, for as long as this lives. Without one, the class is not there.
class Registration {
  public:
    Registration() {
        const std::string dll = wintest::exeDir() + "standin_sessions.dll";
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kClassKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot register the media sessions' stand-in");
        }
        const DWORD inProcess = 0;
        RegSetValueExA(key, "DllPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                       static_cast<DWORD>(dll.size() + 1));
        RegSetValueExA(key, "ActivationType", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&inProcess), sizeof inProcess);
        RegCloseKey(key);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { remove(); }

    static void remove() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kClassKey); }
};

// One line of the log: "<ms> <who> <what...>".
struct Call {
    std::int64_t ms;
    std::string who;
    std::string what;
};

inline std::vector<Call> parseLog(const std::string& text) {
    std::vector<Call> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Call c;
        if (words >> c.ms >> c.who) {
            std::getline(words >> std::ws, c.what);
            out.push_back(c);
        }
    }
    return out;
}

// The operations a session was asked for (play, pause, seek 0, next, stop...), in order,
// from `since` on: what a player would have been told, without the stand-in's own remarks.
inline std::vector<std::string> operationsOf(const std::vector<Call>& log, const std::string& who,
                                             std::int64_t since = 0) {
    std::vector<std::string> out;
    for (const Call& c : log) {
        if (c.who != who || c.ms < since) {
            continue;
        }
        const std::string first = c.what.substr(0, c.what.find(' '));
        static const char* const ops[] = {"play",     "pause", "toggle", "next",
                                          "previous", "stop",  "seek",   "other"};
        for (const char* op : ops) {
            if (first == op && c.what.find("->") == std::string::npos &&
                c.what.find(" hangs") == std::string::npos &&
                c.what.find(" lost") == std::string::npos &&
                c.what.find(" cancel") == std::string::npos) {
                out.push_back(c.what);
            }
        }
    }
    return out;
}

// The stand-in loaded into this process (the same module combase loads), scripted directly.
class InProcess {
  public:
    InProcess() {
        module_ = LoadLibraryA((wintest::exeDir() + "standin_sessions.dll").c_str());
        if (module_ != nullptr) {
            control_ = reinterpret_cast<Control>(
                reinterpret_cast<void (*)()>(GetProcAddress(module_, "StandinSessionsControl")));
        }
        if (control_ == nullptr) {
            throw std::runtime_error("cannot load standin_sessions.dll beside the test");
        }
    }
    // Runs one command; throws on a command the stand-in does not take.
    std::string run(const std::string& command) const {
        const int n = control_(command.c_str(), nullptr, 0);
        std::string reply(static_cast<std::size_t>(n) + 1, '\0');
        control_(command.c_str(), reply.data(), n + 1);
        reply.resize(static_cast<std::size_t>(n));
        if (reply.rfind("error", 0) == 0) {
            throw std::runtime_error("stand-in: " + command + ": " + reply);
        }
        return reply;
    }
    void script(std::initializer_list<std::string> lines) const {
        for (const std::string& l : lines) {
            run(l);
        }
    }
    [[nodiscard]] std::vector<Call> log() const { return parseLog(run("log")); }
    // "STATUS POSITION_MS" of a session.
    [[nodiscard]] int status(const std::string& id) const { return std::stoi(run("state " + id)); }
    [[nodiscard]] std::int64_t positionMs(const std::string& id) const {
        const std::string s = run("state " + id);
        return std::stoll(s.substr(s.find(' ') + 1));
    }

  private:
    using Control = int (*)(const char*, char*, int);
    HMODULE module_ = nullptr;
    Control control_ = nullptr;
};

// For a child process: a control file it follows and a log file it writes, named to it by
// the environment it inherits from us.
class ControlFile {
  public:
    explicit ControlFile(const std::string& name) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        control_ = std::string(temp) + name + ".control";
        log_ = std::string(temp) + name + ".log";
        std::remove(control_.c_str());
        std::remove(log_.c_str());
        std::ofstream(control_, std::ios::binary).flush();
        SetEnvironmentVariableA("STANDIN_SESSIONS_CONTROL", control_.c_str());
        SetEnvironmentVariableA("STANDIN_SESSIONS_LOG", log_.c_str());
    }
    ControlFile(const ControlFile&) = delete;
    ControlFile& operator=(const ControlFile&) = delete;
    ~ControlFile() {
        SetEnvironmentVariableA("STANDIN_SESSIONS_CONTROL", nullptr);
        SetEnvironmentVariableA("STANDIN_SESSIONS_LOG", nullptr);
        std::remove(control_.c_str());
        std::remove(log_.c_str());
    }
    void add(const std::string& line) const {
        std::ofstream(control_, std::ios::binary | std::ios::app) << line << "\n";
    }
    [[nodiscard]] std::vector<Call> log() const {
        std::ifstream in(log_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return parseLog(text.str());
    }

  private:
    std::string control_;
    std::string log_;
};

}  // namespace standin_sessions
