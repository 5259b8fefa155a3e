// Seatrush: musical chairs hosted on the user's own media player.
#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "application.h"
#include "carriedfonts.h"
#include "deferredplayer.h"
#include "mainform_unit.h"
#include "picture.h"
#include "player.h"
#include "remote_option.h"
#include "remotehost_qt.h"
#include "surface.h"

int main(int argc, char** argv) {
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
    Form1.attachRemote(remoteHost);
    const seatrush::ui::QtSurface::Attachment attached = surface.attach(Form1);
    surface.show();
    if (seatrush::remoteAsked(argc, argv)) {
        Form1.remoteLink()->turnOn();
    }
    return seatrush::Application::exec();
}
