// seatrush-driver: the game without a window. It runs the real controller on a real 1000 ms
// timer against the real player and prints every input and effect with the seconds
// since start. Type "start" and "stop" on standard input; it ends at the end of input or on
// SIGINT/SIGTERM, with exit code 0.

#include <iostream>

#include "driver.h"
#include "loop.h"
#include "player.h"

int main(int argc, char** argv) {
    // The loop first: the Linux player needs the application object the loop makes.
    const std::unique_ptr<seatrush::driver::Loop> loop = seatrush::driver::makeLoop(argc, argv);
    const std::unique_ptr<seatrush::player::Player> player = seatrush::player::makePlatformPlayer();
    seatrush::ClockSeededDraws draws;
    seatrush::driver::Driver driver(std::cout, std::cerr, *loop, *player, draws);
    return loop->run(driver);
}
