// Seatrush: musical chairs hosted on the user's own media player.
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "application.h"
#include "carriedfonts.h"
#include "deferredplayer.h"
#include "mainform_unit.h"
#include "options.h"
#include "picture.h"
#include "player.h"
#include "remotehost_qt.h"
#include "surface.h"
#include "taskfile.h"

int main(int argc, char** argv) {
    // The command line first: help, the version and a bad option need no display.
    const seatrush::ParsedOptions parsed =
        seatrush::parseOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                               seatrush::ToolkitOptions::singleDash);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return seatrush::kBadCommandLine;
    }
    const seatrush::Options& options = parsed.options;
    if (options.help || options.version) {
        const std::string text =
            options.help ? seatrush::helpText() : seatrush::versionText(SEATRUSH_VERSION);
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    seatrush::TaskFile ownTasks;
    if (options.tasksFile) {
        ownTasks = seatrush::readTaskFile(*options.tasksFile);
        if (!ownTasks.ok()) {
            std::fprintf(stderr, "seatrush: --tasks-file: %s\n", ownTasks.error.c_str());
            return seatrush::kBadCommandLine;
        }
    }

    // What needs no display is done beside Qt's connection to the window system, which is most
    // of the wait for the first paint: the carried faces are read and the pictures decoded.
    std::future<seatrush::skin::Skin> pictures = std::async(std::launch::async, [] {
        seatrush::ui::CarriedFonts::preload();
        return seatrush::skin::loadSkin();
    });
    seatrush::Application app(argc, argv);
    seatrush::skin::Skin skin;
    try {
        skin = pictures.get();
    } catch (const std::exception& error) {
        // The pictures are part of the program itself: without them there is no window to
        // show, and the failure must not pass for a normal end.
        seatrush::Application::showError(error.what());
        return 1;
    }

    seatrush::DeferredPlayer player(seatrush::player::makePlatformPlayer);
    // One owner for each: the surface, the form on it, and their attachment, which ends first.
    // Every close (the close button, the window manager, the taskbar) ends the loop with 0.
    seatrush::ui::QtSurface surface;
    QObject::connect(&surface, &seatrush::ui::QtSurface::firstPainted, &surface,
                     [&player] { player.makeNow(); });
    // Before the form takes the pictures: on a scaled screen the surface draws each from its
    // larger set.
    surface.useSkin(skin);
    // The phone remote's way into the window's thread; it outlives the form, which stops the
    // remote's server when it goes.
    seatrush::ui::QtRemoteHost remoteHost(surface);
    seatrush::ui::TForm1 Form1(surface, std::move(skin), player);
    Form1.setLanguage(QLocale::system().uiLanguages().value(0).toStdString());
    if (options.tasksFile) {
        Form1.useTasks(std::move(ownTasks.tasks), true);
    }
    // Only what was asked for: with no options the game is the usual one.
    if (options.settings != seatrush::GameSettings{}) {
        Form1.applySettings(options.settings);
    }
    Form1.attachRemote(remoteHost);
    const seatrush::ui::QtSurface::Attachment attached = surface.attach(Form1);
    surface.show();
    if (options.roomView) {
        Form1.setRoomView(true);
    }
    if (options.remote) {
        Form1.remoteLink()->turnOn();
    }
    return seatrush::Application::exec();
}
