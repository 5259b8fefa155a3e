// The phone remote in the main window: the key R and Escape, the pairing panel (never on the
// room view), a phone's commands through the keys' own handlers, the snapshot after every event
// (the tick that pauses the music included), and turning off with a phone streaming. The real
// window core and server on loopback, a recording host standing for the platform.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "mainform_unit.h"
#include "rawhttp.h"
#include "recording.h"
#include "seen.h"

namespace seatrush::ui::test {
namespace {

using namespace std::chrono_literals;
using remote::test::Answer;
using remote::test::Connection;
using remote::test::roundTrip;

// The window's thread is the test's: posted tasks wait until drained.
class QueueHost final : public RemoteHost {
  public:
    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    void callAfter(int ms, std::function<void()> task) override {
        afterMs = ms;
        after = std::move(task);
    }
    [[nodiscard]] std::string firstListenNote() const override { return note; }
    // Runs what was posted; how many.
    int drain() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(tasks_);
        }
        for (auto& t : now) {
            t();
        }
        return static_cast<int>(now.size());
    }
    void fireAfter() {
        auto t = std::move(after);
        after = nullptr;
        if (t) {
            t();
        }
    }
    int afterMs = 0;
    std::function<void()> after;
    std::string note;

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

class Draws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int /*count*/) override { return 0; }  // every stretch 10 ticks
};

int testPort() {
    static const int base =
        40000 + static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() /
                                 1000 % 15000);
    return base;
}

struct Window {
    static const skin::Skin& skin() {
        static const skin::Skin loaded = skin::loadSkin();
        return loaded;
    }
    explicit Window(std::optional<std::uint32_t> address = 0x7F000001) {
        form = std::make_unique<TForm1>(host, skin(), player, &draws,
                                        CreditLink{"https://seatrush.example/x", "x"});
        host.form = form.get();
        host.onFullScreen = [this](bool on) {
            form->resized(on ? Size{1920, 1080} : Size{550, 307});
        };
        form->attachRemote(
            remoteHost, [address] { return address; }, testPort());
    }
    void key(Key k) {
        form->keyDown(k, false);
        form->keyUp(k);
    }
    RemoteLink& link() { return *form->remoteLink(); }
    int port() const {
        const std::string a = form->remoteLink()->advertised();
        return std::atoi(a.substr(a.find(':') + 1).c_str());
    }
    std::string host_() const { return form->remoteLink()->advertised(); }
    // Everything painted over the whole window now.
    RecordingCanvas painted() {
        RecordingCanvas canvas;
        form->paint(canvas, form->clientRect());
        return canvas;
    }
    static bool wrote(const RecordingCanvas& c, std::string_view text) {
        for (const Drawn& d : c.of(Drawn::Kind::text)) {
            if (d.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Pairs a phone as the QR code says; the session, after the window took up the pairing.
    std::string pair() {
        const std::string link = form->remoteLink()->shownLink();
        const std::string path = link.substr(link.find("/P/"));
        const auto a =
            roundTrip(port(), "GET " + path + " HTTP/1.1\r\nHost: " + host_() + "\r\n\r\n");
        remoteHost.drain();
        const std::string cookie = a.header("Set-Cookie");
        return cookie.substr(9, cookie.find(';') - 9);
    }
    // A phone's command, with the window's thread running meanwhile; the answer's text.
    std::string command(const std::string& session, const std::string& name,
                        const std::string& body = {}) {
        return post(session, name, body).text;
    }
    Answer post(const std::string& session, const std::string& name, const std::string& body) {
        auto answer = std::async(std::launch::async, [&] {
            return roundTrip(
                port(), "POST /api/" + name + " HTTP/1.1\r\nHost: " + host_() +
                            "\r\nOrigin: http://" + host_() +
                            "\r\nX-Seatrush: 1\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nCookie: seatrush=" + session + "\r\n\r\n" + body);
        });
        while (answer.wait_for(1ms) != std::future_status::ready) {
            remoteHost.drain();
        }
        return answer.get();
    }
    std::string state(const std::string& session) {
        return roundTrip(port(), "GET /api/state HTTP/1.1\r\nHost: " + host_() +
                                     "\r\nCookie: seatrush=" + session + "\r\n\r\n")
            .text;
    }

    RecordingHost host;
    QueueHost remoteHost;
    RecordingPlayer player{host};
    Draws draws;
    std::unique_ptr<TForm1> form;
};

TEST(RemoteWindow, KeyRTurnsItOnWithThePanelAndOffAgain) {
    Window w;
    EXPECT_FALSE(w.link().on());
    EXPECT_FALSE(Window::wrote(w.painted(), "phones"));

    w.key(Key::r);
    ASSERT_TRUE(w.link().on());
    ASSERT_TRUE(w.link().panelShown());
    EXPECT_EQ(w.link().shownLink().rfind("HTTP://127.0.0.1:" + std::to_string(w.port()) + "/P/", 0),
              0u)
        << w.link().shownLink();
    RecordingCanvas c = w.painted();
    EXPECT_TRUE(Window::wrote(c, "http://127.0.0.1:"));
    EXPECT_TRUE(Window::wrote(c, "Scan with your phone's camera."));
    EXPECT_TRUE(Window::wrote(c, "same Wi-Fi."));
    const skin::Picture* code = c.lastPicture();
    ASSERT_NE(code, nullptr);
    // At least 3 pixels a module, the quiet zone light.
    EXPECT_GE(code->width, 37 * 3);
    EXPECT_EQ(code->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(w.remoteHost.afterMs, kRemotePanelMs);

    // Escape closes the panel; the remote stays on and says so quietly, and the code that was
    // on the screen pairs nobody.
    const std::string shown = w.link().shownLink();
    w.key(Key::escape);
    EXPECT_EQ(roundTrip(w.port(), "GET " + shown.substr(shown.find("/P/")) +
                                      " HTTP/1.1\r\nHost: " + w.host_() + "\r\n\r\n")
                  .status,
              403);
    EXPECT_FALSE(w.link().panelShown());
    EXPECT_TRUE(w.link().on());
    EXPECT_TRUE(Window::wrote(w.painted(), "phones: 0"));

    // R again shows a new code for another phone, and R while it shows turns the remote off.
    w.key(Key::r);
    EXPECT_TRUE(w.link().panelShown());
    const int port = w.port();
    w.key(Key::r);
    EXPECT_FALSE(w.link().on());
    EXPECT_FALSE(w.link().panelShown());
    EXPECT_FALSE(Connection(port).open());
    EXPECT_FALSE(Window::wrote(w.painted(), "phones"));
}

// The window's menu offers the same as the key: a checked item while the remote is on.
TEST(RemoteWindow, TheMenuTurnsItOnAndOff) {
    Window w;
    bool offered = false;
    bool checked = true;
    w.host.onMenu = [&](const std::vector<MenuItem>& menu) {
        for (const MenuItem& item : menu) {
            if (item.command == MenuCommand::remote) {
                offered = true;
                checked = item.checked;
                return item.id;
            }
        }
        return 0;
    };
    w.key(Key::menu);
    ASSERT_TRUE(offered);
    EXPECT_FALSE(checked);
    ASSERT_TRUE(w.link().on());
    EXPECT_TRUE(w.link().panelShown());
    const int port = w.port();
    w.key(Key::menu);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(w.link().on());
    EXPECT_FALSE(Connection(port).open());
}

TEST(RemoteWindow, PanelClosesAfterTwoMinutesAndNeverShowsOnTheRoomView) {
    Window w;
    w.key(Key::r);
    const RecordingCanvas small = w.painted();
    ASSERT_NE(small.lastPicture(), nullptr);
    const skin::Picture code = *small.lastPicture();
    w.key(Key::f11);
    ASSERT_EQ(w.host.calls("fullScreen"), (std::vector<std::string>{"fullScreen on"}));
    const RecordingCanvas room = w.painted();
    EXPECT_FALSE(Window::wrote(room, "Scan"));
    EXPECT_FALSE(Window::wrote(room, "http://"));
    for (const Drawn& d : room.drawn) {
        if (d.image != nullptr) {
            EXPECT_FALSE(*d.image == code) << "the pairing code on the room view";
        }
    }
    // Escape leaves the room view first; the panel is still there behind it.
    w.key(Key::escape);
    EXPECT_TRUE(w.link().panelShown());
    const std::string shown = w.link().shownLink();
    w.remoteHost.fireAfter();
    EXPECT_FALSE(w.link().panelShown());
    EXPECT_TRUE(w.link().on());
    EXPECT_EQ(roundTrip(w.port(), "GET " + shown.substr(shown.find("/P/")) +
                                      " HTTP/1.1\r\nHost: " + w.host_() + "\r\n\r\n")
                  .status,
              403);
}

TEST(RemoteWindow, PhoneRunsTheGameThroughTheKeysHandlers) {
    Window w;
    w.key(Key::r);
    const std::string session = w.pair();
    ASSERT_EQ(session.size(), 32u);
    EXPECT_FALSE(w.link().panelShown()) << "the panel closes when a phone pairs";
    EXPECT_TRUE(Window::wrote(w.painted(), "phones: 1"));
    EXPECT_NE(w.state(session).find("\"phones\":1"), std::string::npos);

    // What a phone's Start does is what the key's does.
    Window keys;
    keys.key(Key::space);

    EXPECT_NE(w.command(session, "start").find("\"phase\":\"playing\""), std::string::npos);
    EXPECT_EQ(w.player.commands, keys.player.commands);
    EXPECT_TRUE(w.form->btn_stop->Visible());

    // Hold while the music plays does nothing, as the key.
    EXPECT_NE(w.command(session, "hold").find("\"held\":false"), std::string::npos);

    // The tick that pauses the music publishes too, though it repaints nothing.
    for (int i = 0; i < 30 && w.player.commands.back() != Command::pause; ++i) {
        w.form->timerTick();
    }
    ASSERT_EQ(w.player.commands.back(), Command::pause);
    const std::string s = w.state(session);
    EXPECT_NE(s.find("\"phase\":\"paused\",\"held\":false,\"digit\":0"), std::string::npos) << s;
    // The first figure shows on the next tick, in the window as on the phone.
    w.form->timerTick();
    EXPECT_NE(w.state(session).find("\"digit\":9"), std::string::npos);

    // Two phones pressing Hold at once: held, not toggled back.
    w.command(session, "hold");
    EXPECT_NE(w.command(session, "hold").find("\"held\":true"), std::string::npos);
    EXPECT_TRUE(Window::wrote(w.painted(), "on hold"));
    w.command(session, "go");
    EXPECT_NE(w.command(session, "go").find("\"phase\":\"paused\",\"held\":false"),
              std::string::npos);
    EXPECT_FALSE(Window::wrote(w.painted(), "on hold"));

    const auto before = w.player.commands.size();
    EXPECT_NE(w.command(session, "stop").find("\"phase\":\"idle\""), std::string::npos);
    EXPECT_TRUE(w.form->btn_start->Visible());
    EXPECT_GT(w.player.commands.size(), before);
    // Stop with no game does nothing.
    const auto stopped = w.player.commands.size();
    w.command(session, "stop");
    EXPECT_EQ(w.player.commands.size(), stopped);
}

// The phone's settings are the menu's: the same quiet note in the window, the same checked
// items, and a change from the menu reaches the phone.
TEST(RemoteWindow, PhoneChangesTheSettingsAsTheMenuDoes) {
    Window w;
    w.key(Key::r);
    const std::string session = w.pair();
    ASSERT_EQ(session.size(), 32u);
    EXPECT_NE(w.state(session).find(R"("settings":{"music":[10,24],"countdown":9,"delay":0})"),
              std::string::npos);

    const Answer refused = w.post(session, "settings", "countdown=2");
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(menuChecks(*w.form, w.host, "From 9 (as usual)"));

    const std::string s = w.command(session, "settings", "music=3-5&countdown=5&delay=6");
    EXPECT_NE(s.find(R"("settings":{"music":[3,5],"countdown":5,"delay":6})"), std::string::npos)
        << s;
    EXPECT_TRUE(Window::wrote(w.painted(), "music 3-5 s, countdown from 5, first music after 6 s"));
    EXPECT_TRUE(menuChecks(*w.form, w.host, "From 5"));
    EXPECT_TRUE(menuChecks(*w.form, w.host, "After 6 s"));

    w.host.onMenu = [](const std::vector<MenuItem>& menu) {
        for (const MenuItem& item : menu) {
            for (const MenuItem& step : item.items) {
                if (step.text == "From 15") {
                    return step.id;
                }
            }
        }
        return 0;
    };
    w.key(Key::menu);
    EXPECT_NE(w.state(session).find(R"("countdown":15)"), std::string::npos);
    // The phone's Start then plays the game with them: "stop" at once, and no music before the
    // delay is over.
    w.command(session, "start");
    EXPECT_EQ(w.player.commands, (std::vector<Command>{Command::stop}));
    EXPECT_NE(w.state(session).find(R"("phase":"waiting","held":false,"digit":0,"wait":6)"),
              std::string::npos)
        << w.state(session);
}

TEST(RemoteWindow, OffWithAPhoneStreamingIsBoundedAndForgetsIt) {
    Window w;
    w.key(Key::r);
    const std::string session = w.pair();
    const int port = w.port();
    Connection stream(port);
    ASSERT_TRUE(stream.send("GET /api/events HTTP/1.1\r\nHost: " + w.host_() +
                            "\r\nCookie: seatrush=" + session + "\r\n\r\n"));
    ASSERT_NE(stream.readUntil("data: ", 3s).find("data: "), std::string::npos);

    w.key(Key::r);  // the panel for another phone
    const auto begin = std::chrono::steady_clock::now();
    w.key(Key::r);  // and off
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_FALSE(w.link().on());
    EXPECT_LT(took, 5s);
    std::printf("remote off with a phone streaming: %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    EXPECT_TRUE(stream.closedWithin(1s));

    // On again: the phone that paired before is forgotten.
    w.key(Key::r);
    ASSERT_TRUE(w.link().on());
    EXPECT_EQ(w.link().phones(), 0);
    EXPECT_EQ(roundTrip(w.port(), "GET /api/state HTTP/1.1\r\nHost: " + w.host_() +
                                      "\r\nCookie: seatrush=" + session + "\r\n\r\n")
                  .status,
              401);
}

TEST(RemoteWindow, NoNetworkSaysSoAndListensNowhere) {
    Window w(std::nullopt);
    w.key(Key::r);
    EXPECT_FALSE(w.link().on());
    ASSERT_TRUE(w.link().panelShown());
    EXPECT_TRUE(w.link().shownLink().empty());
    EXPECT_TRUE(Window::wrote(w.painted(), "No network"));
    w.key(Key::escape);
    EXPECT_FALSE(w.link().panelShown());
    EXPECT_FALSE(Window::wrote(w.painted(), "phones"));
}

TEST(RemoteWindow, TheSystemsQuestionIsAnnouncedBeforeTheFirstListen) {
    Window w;
    w.remoteHost.note = "Windows will ask whether Seatrush may accept your phone.";
    w.key(Key::r);
    EXPECT_TRUE(w.link().panelShown());
    EXPECT_FALSE(w.link().on()) << "listening before the line has shown";
    EXPECT_TRUE(Window::wrote(w.painted(), "Windows will ask"));
    EXPECT_EQ(w.remoteHost.afterMs, kNoteFirstMs);
    w.remoteHost.fireAfter();
    EXPECT_TRUE(w.link().on());
    EXPECT_FALSE(w.link().shownLink().empty());
    EXPECT_TRUE(Window::wrote(w.painted(), "Windows will ask"));
    // Once the first panel has closed, the line is not needed again.
    w.key(Key::escape);
    w.key(Key::r);
    EXPECT_FALSE(Window::wrote(w.painted(), "Windows will ask"));
}

}  // namespace
}  // namespace seatrush::ui::test
