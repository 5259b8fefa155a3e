#pragma once
// Doubles for the window core's platform: a host that writes down every request in order and
// paints the form when asked to, and a canvas that writes down what is drawn.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "form.h"
#include "host.h"
#include "picture.h"
#include "player.h"
#include "remote.h"

namespace seatrush::player {

// Commands by their words in the test's messages.
inline void PrintTo(Command c, std::ostream* os) {
    *os << wordFor(c);
}

}  // namespace seatrush::player

namespace seatrush::ui::test {

std::string str(const Rect& r);  // "L,T WxH"
std::string str(Point p);        // "X,Y"

// One drawing call.
struct Drawn {
    enum class Kind { clip, picture, text, scaled, fill } kind = Kind::clip;
    Rect clipRect;  // also the target of a scaled picture and the area of a fill
    Point at;
    const skin::Picture* image = nullptr;
    bool leaveOutKey = false;
    std::string text;
    FontSpec font;
    Colour colour = 0;
};

class RecordingCanvas final : public Canvas {
  public:
    void setClip(const Rect& clip) override;
    void drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) override;
    void drawPictureScaled(const Rect& to, const skin::Picture& picture, bool leaveOutKey) override;
    void fillRect(const Rect& area, Colour colour) override;
    void drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) override;

    [[nodiscard]] std::vector<Drawn> of(Drawn::Kind kind) const;
    // The last picture drawn, or null.
    [[nodiscard]] const skin::Picture* lastPicture() const;
    // Whether the picture was drawn at all.
    [[nodiscard]] bool drew(const skin::Picture& picture) const;

    std::vector<Drawn> drawn;
};

// Requests are written as "invalidate L,T WxH", "repaintNow L,T WxH", "setTimer on|off MS",
// "cursor arrow|hand", "capture on|off", "openUrl TARGET", "handPress TARGET true|false",
// "showError TEXT", "endProgram CODE", "fullScreen on|off". Text is measured as 6 pixels a byte by
// 13 unless measure is set.
class RecordingHost final : public WindowHost {
  public:
    void invalidate(const Rect& area) override;
    void repaintNow(const Rect& area) override;
    void setTimer(bool running, int intervalMs) override;
    void setCursor(Cursor cursor) override;
    void setMouseCapture(bool on) override;
    void openUrl(const std::string& target) override;
    void handPressToWindowSystem(TClickTargets target, bool showWndContent) override;
    void showError(const std::string& text) override;
    void endProgram(int exitCode) override;
    void setFullScreen(bool on) override;
    Size measureText(std::string_view text, const FontSpec& font) override;
    // "menu X,Y", then the id onMenu gives (0: closed without a choice); "chooseTextFile", then
    // fileToChoose; "showMessage TEXT".
    int showMenu(const std::vector<MenuItem>& menu, Point at) override;
    std::string chooseTextFile(const std::string& title) override;
    void showMessage(const std::string& text) override;

    // Lines of the log that start with prefix, in order.
    [[nodiscard]] std::vector<std::string> calls(std::string_view prefix) const;
    // Lines written since the mark (an index into log).
    [[nodiscard]] std::vector<std::string> since(std::size_t mark) const;
    // Paints what was invalidated since the last paint, as the window system's next paint would.
    void flush();
    // An entry of the test's own, to order other events among the requests.
    void note(std::string line) { log.push_back(std::move(line)); }

    // The form that repaintNow and flush paint into canvas; none: nothing is painted.
    const TForm* form = nullptr;
    RecordingCanvas canvas;
    std::function<Size(std::string_view, const FontSpec&)> measure;
    // Called with each full-screen request, as the system would take it up.
    std::function<void(bool)> onFullScreen;
    // Called after a repaint has been drawn into canvas.
    std::function<void(const Rect&)> onPainted;
    std::function<int(const std::vector<MenuItem>&)> onMenu;
    std::string fileToChoose;
    std::vector<std::string> log;
    Rect invalid;
};

// A one-colour picture, 0xFFRRGGBB pixels.
skin::Picture filled(int width, int height, std::uint32_t colour);
void paint(skin::Picture& picture, Rect area, std::uint32_t colour);

// A form whose protected ending is open to the tests.
class TestForm final : public TForm {
  public:
    using TForm::endProgram;
    using TForm::TForm;
    std::function<void()> onTimer;

  protected:
    void timerTicked() override {
        if (onTimer) {
            onTimer();
        }
    }
};

using player::Command;
using Commands = std::vector<Command>;

// The player writes into the host's log, so that commands and paints are in one order.
class RecordingPlayer final : public player::Player {
  public:
    explicit RecordingPlayer(RecordingHost& host) : host_(host) {}
    void perform(Command command) override {
        commands.push_back(command);
        host_.note("perform " + std::string(wordFor(command)));
    }
    void gameBegins() override { host_.note("gameBegins"); }
    void gameEnds() override { host_.note("gameEnds"); }
    Commands commands;

  private:
    RecordingHost& host_;
};

}  // namespace seatrush::ui::test
