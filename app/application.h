#pragma once
// The application object: the program's title and icon, and the last stop of every error raised
// inside an event handler, which it shows in a message box before the event loop goes on.

#include <QApplication>
#include <QString>
#include <string>
#include <string_view>

namespace seatrush {

// The program's title: the caption of its error boxes and the name the desktop shows.
inline constexpr const char* kApplicationTitle = "Seatrush";

// The text an error box shows for a message: a full stop is added when the message's last
// byte sorts after "." (as an unsigned byte, so any non-ASCII character counts as after).
std::string errorBoxText(std::string_view message);

class Application : public QApplication {
    Q_OBJECT
  public:
    // Qt takes its own arguments from the command line; the program reads no other.
    Application(int& argc, char** argv);

    // Delivers every event; an error raised on the way is shown and the event counts as not
    // handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // The error box: captioned with the title, the error icon, the message with errorBoxText.
    static void showError(std::string_view message);
};

}  // namespace seatrush
