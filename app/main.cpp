// Seatrush: musical chairs hosted on the user's own media player.
#include <exception>
#include <memory>

#include "application.h"
#include "channel.h"
#include "mainform_unit.h"
#include "picture.h"
#include "surface.h"

int main(int argc, char** argv) {
    seatrush::Application app(argc, argv);

    seatrush::skin::Skin skin;
    try {
        skin = seatrush::skin::loadSkin();
    } catch (const std::exception& error) {
        // The pictures are part of the program itself: without them there is no window to
        // show, and the failure must not pass for a normal end.
        seatrush::Application::showError(error.what());
        return 1;
    }

    const std::unique_ptr<seatrush::PlayerChannel> channel = seatrush::makePlatformChannel();
    // One owner for each: the surface, the form on it, and their attachment, which ends first.
    // Every close (the close button, the window manager, the taskbar) ends the loop with 0.
    seatrush::ui::QtSurface surface;
    seatrush::ui::TForm1 Form1(surface, skin, *channel);
    const seatrush::ui::QtSurface::Attachment attached = surface.attach(Form1);
    surface.show();
    return seatrush::Application::exec();
}
