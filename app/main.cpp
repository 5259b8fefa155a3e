// Seatrush: musical chairs hosted on the user's own media player.
#include <exception>
#include <memory>

#include "application.h"
#include "channel.h"
#include "mainform_unit.h"
#include "picture.h"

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
    // Created with new: the close button destroys the window itself and ends the process there.
    // Any other close (the window manager's, the taskbar's) ends the loop, and the window goes
    // here.
    const std::unique_ptr<seatrush::TForm1> Form1 =
        std::make_unique<seatrush::TForm1>(skin, *channel);
    Form1->show();
    seatrush::Application::exec();
    return 0;
}
