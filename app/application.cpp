#include "application.h"

#include <QMessageBox>
#include <exception>

#include "mainform_unit.h"

namespace seatrush {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QLatin1String(kApplicationTitle));
    setApplicationDisplayName(QLatin1String(kApplicationTitle));
    setDesktopFileName(QStringLiteral("seatrush"));
    setWindowIcon(mainIcon());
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
    QMessageBox box(QMessageBox::Critical, QLatin1String(kApplicationTitle),
                    QString::fromUtf8(errorBoxText(message)), QMessageBox::Ok);
    box.exec();
}

}  // namespace seatrush
