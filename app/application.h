#pragma once
// The application object: the program's title and icon, and the last stop of every error raised
// inside an event handler outside the window's own (which shows its errors itself): it shows
// them in the error box before the event loop goes on.

#include <QApplication>
#include <string_view>

namespace seatrush {

class Application : public QApplication {
    Q_OBJECT
  public:
    // Qt reads the command line after the program has read its own options (options.h).
    Application(int& argc, char** argv);

    // Delivers every event; an error raised on the way is shown and the event counts as not
    // handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // The error box, with no window: the message with ui::errorBoxText.
    static void showError(std::string_view message);
};

}  // namespace seatrush
