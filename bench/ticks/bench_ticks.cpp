// The game window's one-second tick, as the program builds it (the application object, the
// skin, the platform's player, TForm1 on the Qt surface), with one watcher added: it
// prints when each tick of Timer1 has been handled, and whether a game runs (Stop shown). Start
// the game by clicking Start (xdotool); after COUNT ticks in a game it ends.
//   bench_ticks COUNT
// Output: "tick <ms since start> game=<0|1>" per tick.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "application.h"
#include "mainform_unit.h"
#include "picture.h"
#include "player.h"
#include "surface.h"

int main(int argc, char** argv) {
    seatrush::Application app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const seatrush::skin::Skin skin = seatrush::skin::loadSkin();
    const std::unique_ptr<seatrush::player::Player> player = seatrush::player::makePlatformPlayer();
    seatrush::ui::QtSurface surface;
    seatrush::ui::TForm1 form(surface, skin, *player);
    const seatrush::ui::QtSurface::Attachment attached = surface.attach(form);

    const auto t0 = std::chrono::steady_clock::now();
    int inGame = 0;
    // Wrapped around the window's own handler, so this runs once the tick has been handled.
    const auto own = form.Timer1->OnTimer;
    form.Timer1->OnTimer = [&, own](seatrush::ui::TObject* sender) {
        own(sender);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        const bool game = form.btn_stop->Visible();
        std::printf("tick %.3f game=%d\n", ms, game ? 1 : 0);
        std::fflush(stdout);
        if (game && ++inGame >= count) {
            QCoreApplication::quit();
        }
    };
    surface.show();
    return seatrush::Application::exec();
}
