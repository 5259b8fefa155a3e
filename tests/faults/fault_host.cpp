// seatrush_fault_host: the headless driver (its real loop, controller, remote and player) with one
// difference for the fault tests: every draw is the number given as the first argument (default 0),
// so each stretch of music has a known length and a whole cycle fits in about twenty seconds of
// real ticks.

#include <cstdlib>
#include <iostream>

#include "controller.h"
#include "driver.h"
#include "loop.h"
#include "player.h"

namespace {

class FixedDraws final : public seatrush::DrawSource {
  public:
    explicit FixedDraws(int n) : n_(n < 0 ? 0 : n > 14 ? 14 : n) {}
    void seed() override {}
    int draw(int /*count*/) override { return n_; }

  private:
    int n_;
};

}  // namespace

int main(int argc, char** argv) {
    const int draw = argc > 1 ? std::atoi(argv[1]) : 0;
    const std::unique_ptr<seatrush::driver::Loop> loop = seatrush::driver::makeLoop(argc, argv);
    const std::unique_ptr<seatrush::player::Player> player = seatrush::player::makePlatformPlayer();
    FixedDraws draws(draw);
    seatrush::driver::Driver driver(std::cout, std::cerr, *loop, *player, draws);
    return loop->run(driver);
}
