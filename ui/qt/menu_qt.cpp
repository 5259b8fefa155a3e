// The window's menu as a QMenu, and Qt's own file dialog and message box for what it offers.
#include <QActionGroup>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include "surface.h"

namespace seatrush::ui {

namespace {

void fill(QMenu& menu, const std::vector<MenuItem>& items) {
    QActionGroup* group = nullptr;  // the radio items in a row choose one of them
    for (const MenuItem& item : items) {
        // Any item that is not a radio, separators and submenus included, ends the current run, so
        // the next radio starts a new exclusive group: radio, radio, separator, radio gives two
        // groups.
        if (item.kind != MenuItem::Kind::radio) {
            group = nullptr;
        }
        const QString text = QString::fromStdString(item.text);
        switch (item.kind) {
            case MenuItem::Kind::separator:
                menu.addSeparator();
                continue;
            case MenuItem::Kind::submenu:
                fill(*menu.addMenu(text), item.items);
                continue;
            default:
                break;
        }
        QAction* action = menu.addAction(text);
        // The item's id rides on the action so that showMenu can return it once the menu closes.
        action->setData(item.id);
        if (item.kind == MenuItem::Kind::check || item.kind == MenuItem::Kind::radio) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (item.kind == MenuItem::Kind::radio) {
            if (group == nullptr) {
                // Parented to the menu, so the group is destroyed with it.
                group = new QActionGroup(&menu);
            }
            group->addAction(action);
        }
    }
}

}  // namespace

// Builds a fresh menu on each call and blocks in exec until an action is chosen or the menu is
// dismissed; dismissal returns 0.
int QtSurface::showMenu(const std::vector<MenuItem>& items, Point at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("seatrushMenu"));
    fill(menu, items);
    // `at` is in this widget's coordinates, while exec expects global screen coordinates.
    const QAction* chosen = menu.exec(mapToGlobal(QPoint(at.x, at.y)));
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

std::string QtSurface::chooseTextFile(const std::string& title) {
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromStdString(title), QString(), tr("Text files (*.txt);;All files (*)"));
    // A cancelled dialog gives an empty path, so the caller receives an empty string.
    return path.toStdString();
}

void QtSurface::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QLatin1String(kApplicationTitle),
                    QString::fromStdString(text), QMessageBox::Ok, this);
    box.exec();
}

}  // namespace seatrush::ui
