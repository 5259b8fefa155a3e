// seatrush-driver: the game without a window. It runs the real controller on a real 1000 ms
// timer against the real player channel and prints every input and effect with the seconds
// since start. Type "start" and "stop" on standard input; it ends at the end of input or on
// SIGINT/SIGTERM, with exit code 0.

#include <iostream>

#include "channel.h"
#include "driver.h"
#include "loop.h"
#include "remote.h"

int main(int argc, char** argv) {
    // The loop first: the Qt player channel needs the application object the loop makes.
    const std::unique_ptr<seatrush::driver::Loop> loop = seatrush::driver::makeLoop(argc, argv);
    const std::unique_ptr<seatrush::PlayerChannel> channel = seatrush::makePlatformChannel();
    seatrush::PlayerRemote remote(*channel);
    seatrush::ClockSeededDraws draws;
    seatrush::driver::Driver driver(std::cout, std::cerr, *loop, remote, draws);
    return loop->run(driver);
}
