// The phone remote's figures, printed as key=value lines for bench/run:
// - a phone's Start/Stop (request sent -> the player command, on the window's thread) against
//   the same command from the key, p50 and p95;
// - the page's size, and the time from asking for the page to the first state on its stream;
// - RSS and threads with the remote off, on, and on with a phone streaming;
// - CPU over a running game with a phone streaming, against the same game with the remote off.
// The window core runs on a thread of its own standing for the window's, with a 1 s tick;
// the server listens on loopback.
//   bench_phone [pairs] [cpu_seconds]     (defaults 200, 20)

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mainform_unit.h"
#include "process_figures.h"
#include "rawhttp.h"

namespace {

using namespace seatrush;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The window's thread: tasks in order, and the 1 s tick while the game's timer runs.
class WindowThread final : public ui::RemoteHost, public ui::WindowHost {
  public:
    WindowThread() : thread_([this] { loop(); }) {}
    ~WindowThread() override {
        run([this] { done_ = true; });
        thread_.join();
    }
    // Runs the task on the window's thread and waits for it.
    template <class F>
    void run(F f) {
        std::promise<void> finished;
        post([&] {
            f();
            finished.set_value();
        });
        finished.get_future().wait();
    }
    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }
    void callAfter(int, std::function<void()>) override {}

    void invalidate(const ui::Rect&) override {}
    void repaintNow(const ui::Rect&) override {}
    void setTimer(bool running, int) override { ticking_ = running; }
    void setCursor(ui::Cursor) override {}
    void setMouseCapture(bool) override {}
    void openUrl(const std::string&) override {}
    void handPressToWindowSystem(TClickTargets, bool) override {}
    void showError(const std::string& text) override {
        std::fprintf(stderr, "error: %s\n", text.c_str());
    }
    void endProgram(int) override {}
    void setFullScreen(bool) override {}
    ui::Size measureText(std::string_view text, const ui::FontSpec& font) override {
        return {static_cast<int>(text.size()) * 6, font.height + 2};
    }

    ui::TForm* form = nullptr;

  private:
    void loop() {
        auto nextTick = Clock::now() + 1s;
        while (!done_) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait_until(lock, nextTick, [this] { return !tasks_.empty(); });
                if (!tasks_.empty()) {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
            }
            if (task) {
                task();
            } else if (Clock::now() >= nextTick) {
                nextTick += 1s;
                if (ticking_ && form != nullptr) {
                    form->timerTick();
                }
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool ticking_ = false;
    bool done_ = false;
    std::thread thread_;
};

// Notes when each command reaches it.
class TimedPlayer final : public player::Player {
  public:
    void perform(player::Command) override {
        std::lock_guard lock(mutex_);
        at_ = Clock::now();
        ++count_;
        changed_.notify_all();
    }
    void gameBegins() override {}
    void gameEnds() override {}
    // Waits for the command after `seen` and returns when it came.
    Clock::time_point waitAfter(int seen) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return count_ > seen; });
        return at_;
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Clock::time_point at_;
    int count_ = 0;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 200;
    const int cpuSeconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const skin::Skin skin = skin::loadSkin();
    TimedPlayer player;
    WindowThread window;
    std::unique_ptr<ui::TForm1> form;
    const int port =
        30000 + static_cast<int>(Clock::now().time_since_epoch().count() / 1000 % 20000);
    window.run([&] {
        form = std::make_unique<ui::TForm1>(window, skin, player);
        form->attachRemote(
            window, [] { return std::optional<std::uint32_t>(0x7F000001); }, port);
        window.form = form.get();
    });

    // CPU of a running game with the remote off: the reference.
    window.run([&] {
        form->keyDown(ui::Key::space, false);
        form->keyUp(ui::Key::space);
    });
    const auto [rssOff, threadsOff] = bench::processFigures();
    double c0 = bench::processCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(cpuSeconds));
    const double cpuOff = bench::processCpuMs() - c0;
    window.run([&] {
        form->keyDown(ui::Key::space, false);
        form->keyUp(ui::Key::space);
    });

    // The key's command: the reference for the phone's.
    std::vector<double> keyMs;
    for (int i = 0; i < pairs; ++i) {
        for (ui::Key k : {ui::Key::space, ui::Key::space}) {
            const int seen = player.count();
            const auto t0 = Clock::now();
            window.post([&, k] {
                form->keyDown(k, false);
                form->keyUp(k);
            });
            keyMs.push_back(ms(player.waitAfter(seen) - t0));
        }
    }

    window.run([&] {
        form->keyDown(ui::Key::r, false);
        form->keyUp(ui::Key::r);
    });
    std::string link;
    std::string advertised;
    window.run([&] {
        link = form->remoteLink()->shownLink();
        advertised = form->remoteLink()->advertised();
    });
    const int live = std::atoi(advertised.substr(advertised.find(':') + 1).c_str());
    const auto [rssOn, threadsOn] = bench::processFigures();

    // The page as a phone asks for it: the pairing link, the page, its stream's first state.
    const std::string host = "Host: " + advertised + "\r\n";
    const auto p0 = Clock::now();
    const auto paired = remote::test::roundTrip(
        live, "GET " + link.substr(link.find("/P/")) + " HTTP/1.1\r\n" + host + "\r\n");
    const std::string cookieHeader = paired.header("Set-Cookie");
    const std::string session = cookieHeader.substr(9, cookieHeader.find(';') - 9);
    const std::string cookie = "Cookie: seatrush=" + session + "\r\n";
    const auto t0 = Clock::now();
    const auto page = remote::test::roundTrip(live, "GET / HTTP/1.1\r\n" + host + cookie + "\r\n");
    remote::test::Connection stream(live);
    stream.send("GET /api/events HTTP/1.1\r\n" + host + cookie + "\r\n");
    stream.readUntil("data: {", 5s);
    const double firstState = ms(Clock::now() - t0);
    const double pairedToState = ms(Clock::now() - p0);
    const std::string length = page.header("Content-Length");
    const auto [rssStream, threadsStream] = bench::processFigures();

    // A phone's command, with the phone streaming.
    std::vector<double> phoneMs;
    for (int i = 0; i < pairs; ++i) {
        for (const char* name : {"start", "stop"}) {
            const int seen = player.count();
            const auto s0 = Clock::now();
            const auto answer =
                remote::test::roundTrip(live, std::string("POST /api/") + name + " HTTP/1.1\r\n" +
                                                  host + cookie + "Origin: http://" + advertised +
                                                  "\r\nX-Seatrush: 1\r\nContent-Length: 0\r\n\r\n");
            if (answer.status != 200) {
                std::fprintf(stderr, "command answered %d\n", answer.status);
                return 1;
            }
            phoneMs.push_back(ms(player.waitAfter(seen) - s0));
        }
        stream.readUntil("\"phase\":\"idle\"", 10ms);  // keep the stream drained
    }

    // CPU of a running game with the phone streaming.
    window.run([&] {
        form->keyDown(ui::Key::space, false);  // Start, as the phone's
        form->keyUp(ui::Key::space);
    });
    c0 = bench::processCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(cpuSeconds));
    const double cpuOn = bench::processCpuMs() - c0;
    const std::string streamed = stream.readUntil("never", 10ms);
    window.run([&] {
        form->keyDown(ui::Key::space, false);  // Stop
        form->keyUp(ui::Key::space);
    });

    const auto off0 = Clock::now();
    window.run([&] {
        form->keyDown(ui::Key::r, false);
        form->keyUp(ui::Key::r);
    });  // panel
    window.run([&] {
        form->keyDown(ui::Key::r, false);
        form->keyUp(ui::Key::r);
    });  // off
    const double offMs = ms(Clock::now() - off0);
    const auto [rssAfter, threadsAfter] = bench::processFigures();
    window.run([&] {
        window.form = nullptr;
        form.reset();
    });

    std::printf("phone_p50_ms=%.3f\nphone_p95_ms=%.3f\nkey_p50_ms=%.3f\nkey_p95_ms=%.3f\n",
                percentile(phoneMs, 0.5), percentile(phoneMs, 0.95), percentile(keyMs, 0.5),
                percentile(keyMs, 0.95));
    std::printf("page_bytes=%s\nfirst_state_ms=%.2f\npaired_to_state_ms=%.2f\n", length.c_str(),
                firstState, pairedToState);
    std::printf("rss_off_kb=%ld\nrss_on_kb=%ld\nrss_stream_kb=%ld\nrss_after_kb=%ld\n", rssOff,
                rssOn, rssStream, rssAfter);
    std::printf("threads_off=%ld\nthreads_on=%ld\nthreads_stream=%ld\nthreads_after=%ld\n",
                threadsOff, threadsOn, threadsStream, threadsAfter);
    std::printf("cpu_game_off_ms=%.1f\ncpu_game_phone_ms=%.1f\ncpu_seconds=%d\n", cpuOff, cpuOn,
                cpuSeconds);
    std::printf("off_with_stream_ms=%.2f\nstreamed_bytes=%zu\n", offMs, streamed.size());
    return 0;
}
