/*
 * Runs the phone remote for the window: it starts and stops the server, keeps the pairing code and
 * the phones' count, and shows a timed panel with the pairing QR code and help text. Calls from
 * the server arrive through command, settings and paired, and each is posted to the window's
 * thread before it touches any state. Delayed and posted tasks carry a weak pointer to alive_, so
 * they do nothing once the link is destroyed. The timer tasks also carry the panel generation, so
 * any later open, close or turn-off makes them stale.
 */
#include "remotelink.h"

#include <algorithm>
#include <utility>

#include "mainform_unit.h"
#include "policy.h"
#include "qr.h"

namespace seatrush::ui {

namespace {

constexpr Colour kPanelPaper = 0xFFFFFF;
constexpr Colour kPanelInk = 0x000000;
// The height in pixels of one text line. It sets both the text layout and the room left for the
// code.
constexpr int kLine = 13;

// The text lines under the code; a long note is broken at spaces to fit the panel.
std::vector<std::string> wrapped(const std::string& text, WindowHost& window, const FontSpec& font,
                                 int width) {
    std::vector<std::string> out;
    std::string line;
    std::size_t at = 0;
    // The loop runs while at <= size so the last word is taken too. For "a b" it takes "a" with
    // space 1, then "b" with space set to 3, and stops at 4. Empty text yields no lines.
    while (at <= text.size()) {
        std::size_t space = text.find(' ', at);
        if (space == std::string::npos) {
            space = text.size();
        }
        const std::string word = text.substr(at, space - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word that overflows is never split, and the first word of a line is always kept, so
        // one long word can exceed the width.
        if (!line.empty() && window.measureText(longer, font).width > width) {
            out.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = space + 1;
    }
    if (!line.empty()) {
        out.push_back(line);
    }
    return out;
}

}  // namespace

std::optional<std::uint32_t> RemoteLink::lanAddress() {
    return remote::chooseAddress(remote::systemInterfaces());
}

RemoteLink::RemoteLink(RemoteHost& host, WindowHost& window, Apply apply,
                       ApplySettings applySettings, AddressSource address, int port)
    : host_(host),
      window_(window),
      apply_(std::move(apply)),
      applySettings_(std::move(applySettings)),
      address_(std::move(address)),
      port_(port),
      server_(hub_, pairing_, *this) {}

RemoteLink::~RemoteLink() {
    // Stopped in the body, while the hub and pairing it was built on still exist.
    server_.stop();
}

void RemoteLink::toggle() {
    // The panel, not the server, decides: with the panel closed and the server running, R shows
    // the panel again.
    if (panel_) {
        turnOff();
    } else {
        turnOn();
    }
}

void RemoteLink::turnOn() {
    if (!server_.running()) {
        const std::string note = host_.firstListenNote();
        // On the first listen where the platform has a note, only the note is shown. After
        // kNoteFirstMs the listen runs and the real panel appears, unless a close or turn-off has
        // bumped the generation in between.
        if (!listenedOnce_ && !note.empty() && !panel_) {
            // The line first, then the listen that makes the system ask.
            Panel p;
            p.lines = wrapped(note, window_, windowFont(), kRemotePanel.width - 12);
            panel_ = std::move(p);
            const unsigned generation = ++panelGeneration_;
            host_.callAfter(kNoteFirstMs, [this, generation, alive = std::weak_ptr<int>(alive_)] {
                if (alive.lock() && generation == panelGeneration_) {
                    listen();
                    showPanel();
                }
            });
            redraw();
            return;
        }
        listen();
    }
    showPanel();
}

// Without an address nothing starts, yet listenedOnce_ is still set, so the note is not repeated.
void RemoteLink::listen() {
    if (const auto address = address_()) {
        server_.start(*address, port_, remote::kPortTries);
    }
    listenedOnce_ = true;
    publish(last_);
}

void RemoteLink::turnOff() {
    server_.stop();
    pairing_.forgetAll();
    panel_.reset();
    ++panelGeneration_;
    redraw();
}

// Closing during the note-only phase leaves listenedOnce_ false, so the next R shows the note
// again.
void RemoteLink::closePanel() {
    if (!panel_) {
        return;
    }
    noteDone_ = listenedOnce_;
    panel_.reset();
    ++panelGeneration_;
    // A code that was on the screen may have been photographed: it pairs nobody once it is gone.
    pairing_.renew();
    if (!server_.running()) {
        // Nothing listened (no network, no free port): closing the panel is turning off.
        pairing_.forgetAll();
    }
    redraw();
}

void RemoteLink::showPanel() {
    Panel p;
    const FontSpec font = windowFont();
    const int width = kRemotePanel.width - 12;
    const auto add = [&](const std::string& text) {
        for (std::string& line : wrapped(text, window_, font, width)) {
            p.lines.push_back(std::move(line));
        }
    };
    if (server_.running()) {
        p.address = "http://" + server_.advertised();
        p.link = remote::pairingLink(server_.advertised(), pairing_.code());
        add("Scan with your phone's camera. Phone and computer on the same Wi-Fi.");
        // Until the first panel closes, the system's question may still be on the screen.
        if (!noteDone_) {
            const std::string note = host_.firstListenNote();
            if (!note.empty()) {
                add(note);
            }
        }
        // At least 3 pixels a module; 5 where the lines leave room, for a camera at arm's length.
        const int room = kRemotePanel.height - 12 - kLine * (1 + static_cast<int>(p.lines.size()));
        const int across = remote::qrModulesAcross(p.link);
        // For example, room 200 and 29 modules across give 200/29 = 6, capped at 5. Room 60 and 33
        // modules give 1, raised to 3.
        const int scale = across > 0 ? std::max(3, std::min(5, room / across)) : 3;
        p.code = remote::qrPicture(p.link, scale);
    } else if (!address_()) {
        // address_ is asked again, so "no network" is told apart from "no free port".
        add("No network: connect the computer to the Wi-Fi the phones use, then press R again.");
    } else {
        // With port 8080 and 10 tries, the text reads "8080 to 8089".
        add("The remote found no free port (" + std::to_string(port_) + " to " +
            std::to_string(port_ + remote::kPortTries - 1) + "). Press R to try again.");
    }
    panel_ = std::move(p);
    const unsigned generation = ++panelGeneration_;
    // The panel closes itself after kRemotePanelMs unless a newer panel or close has changed the
    // generation.
    host_.callAfter(kRemotePanelMs, [this, generation, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock() && generation == panelGeneration_) {
            closePanel();
        }
    });
    redraw();
}

void RemoteLink::publish(remote::Snapshot snapshot) {
    // The phone count is refreshed from the pairing on every publish, so last_ carries it for the
    // next republish.
    snapshot.phones = pairing_.phones();
    last_ = snapshot;
    hub_.publish(snapshot);
}

std::string RemoteLink::shownLink() const {
    return panel_ ? panel_->link : std::string();
}

void RemoteLink::command(remote::Command c) {
    // This runs on the caller's thread. The apply happens on the window's thread only while the
    // link lives and the server still runs, so a command that arrives after turn-off is dropped.
    host_.post([this, c, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock() && server_.running()) {
            apply_(c);
        }
    });
}

void RemoteLink::settings(const remote::SettingsChange& change) {
    host_.post([this, change, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock() && server_.running()) {
            applySettings_(change);
        }
    });
}

// It closes the panel without renewing the code, unlike closePanel, and republishes so the phone
// count shows at once.
void RemoteLink::paired() {
    host_.post([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock()) {
            noteDone_ = true;
            panel_.reset();
            ++panelGeneration_;
            publish(last_);
            redraw();
        }
    });
}

// Both areas are invalidated because the panel and the phone count take turns.
void RemoteLink::redraw() {
    window_.invalidate(kRemotePanel);
    window_.invalidate(kRemotePhones);
}

void RemoteLink::paint(Canvas& canvas, const Rect& area) const {
    // While the panel is open it hides the phone count. The code is centred, with the address and
    // lines below it.
    if (panel_) {
        const Rect clip = kRemotePanel.intersected(area);
        if (clip.empty()) {
            return;
        }
        canvas.setClip(clip);
        canvas.fillRect(kRemotePanel, kPanelPaper);
        int y = kRemotePanel.top + 6;
        if (!panel_->code.empty()) {
            canvas.drawPicture(
                {kRemotePanel.left + (kRemotePanel.width - panel_->code.width) / 2, y},
                panel_->code, false);
            y += panel_->code.height + 2;
        }
        FontSpec font = windowFont();
        if (!panel_->address.empty()) {
            font.bold = true;
            canvas.drawText({kRemotePanel.left + 6, y}, panel_->address, font, kPanelInk);
            font.bold = false;
            y += kLine;
        }
        for (const std::string& line : panel_->lines) {
            canvas.drawText({kRemotePanel.left + 6, y}, line, font, kPanelInk);
            y += kLine;
        }
        return;
    }
    // With no panel and a stopped server, nothing is drawn.
    if (!server_.running()) {
        return;
    }
    const Rect clip = kRemotePhones.intersected(area);
    if (clip.empty()) {
        return;
    }
    // Quiet: the remote is on, and how many phones hold it.
    canvas.setClip(clip);
    canvas.drawText(kRemotePhones.topLeft(), "phones: " + std::to_string(pairing_.phones()),
                    windowFont(), clWhite);
}

}  // namespace seatrush::ui
