#include "application.h"

#include <exception>

#include "form.h"
#include "surface.h"

namespace seatrush {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QLatin1String(ui::kApplicationTitle));
    setApplicationDisplayName(QLatin1String(ui::kApplicationTitle));
    setDesktopFileName(QStringLiteral("seatrush"));
    // The icon comes with the window's first paint (QtSurface).
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showError(error.what());
    } catch (...) {
        // Something that is not an error object carries no message of its own.
        showError("Unknown error");
    }
    return false;
}

void Application::showError(std::string_view message) {
    if (windowIcon().isNull()) {
        setWindowIcon(ui::mainIcon());
    }
    ui::showErrorBox(nullptr, ui::errorBoxText(message));
}

}  // namespace seatrush
