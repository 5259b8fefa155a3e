#pragma once
// The pictures the room view stretches over a screen, made once from the window's own: the 2x
// set where the program carries it, the Start and Stop buttons cut from the background.

#include "graphicbutton.h"
#include "picture.h"
#include "roomview.h"
#include "wndactimg.h"

namespace seatrush::ui {

class RoomPictures {
  public:
    void make(const TWndActImage& background, const TglGraphicButton& start,
              const TglGraphicButton& stop);
    [[nodiscard]] bool made() const { return !background_.empty(); }
    [[nodiscard]] RoomArt art() const { return {&background_, &start_, &stop_}; }

  private:
    skin::Picture background_;
    skin::Picture start_;
    skin::Picture stop_;
};

}  // namespace seatrush::ui
