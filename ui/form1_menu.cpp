// The main window's menu: what each of its items does.
#include <string>
#include <utility>
#include <vector>

#include "mainform_unit.h"
#include "taskfile.h"

#ifndef SEATRUSH_VERSION
#error "SEATRUSH_VERSION must be defined by the build"
#endif

namespace seatrush::ui {

void TForm1::openMenu(Point at) {
    const std::vector<MenuItem> menu =
        form1Menu({game_.settings(), roomView_, ownTasks_, SEATRUSH_VERSION, link_ != nullptr,
                   link_ && link_->on()});
    // The menu takes the pointer and the keyboard: a press under way on a control ends here,
    // and the key that opened it comes up in the menu, unheard by the window.
    releaseCapture();
    focusLost();
    const int chosen = host().showMenu(menu, at);
    pointerMayHaveChanged();
    if (const MenuItem* item = findMenuItem(menu, chosen)) {
        menuChosen(*item);
    }
}

void TForm1::menuChosen(const MenuItem& item) {
    switch (item.command) {
        case MenuCommand::music:
        case MenuCommand::countdown:
        case MenuCommand::delay:
        case MenuCommand::waitAfterCountdown:
        case MenuCommand::tasks:
            applySettings(settingsAfter(item, game_.settings()));
            break;
        case MenuCommand::loadTasks:
            loadTasks();
            break;
        case MenuCommand::builtInTasks:
            useTasks(builtInTasks(language_), false);
            break;
        case MenuCommand::roomView:
            setRoomView(!roomView_);
            break;
        case MenuCommand::remote:
            if (link_) {
                if (link_->on()) {
                    link_->turnOff();
                } else {
                    link_->turnOn();
                }
            }
            break;
        case MenuCommand::help:
            host().showMessage(helpMessage());
            break;
        case MenuCommand::about:
            host().showMessage(std::string("Seatrush ") + SEATRUSH_VERSION +
                               "\nMusical chairs with your own media player.");
            break;
        case MenuCommand::exit:
            btn_closeClick(btn_close);
            break;
        case MenuCommand::none:
            break;
    }
}

void TForm1::loadTasks() {
    const std::string path = host().chooseTextFile("Load tasks");
    if (path.empty()) {
        return;
    }
    TaskFile file = readTaskFile(path);
    if (!file.ok()) {
        // The list in use stays.
        showError(file.error);
        return;
    }
    useTasks(std::move(file.tasks), true);
    GameSettings settings = game_.settings();
    settings.tasks = true;  // a list just chosen is meant to be shown
    applySettings(settings);
}

}  // namespace seatrush::ui
