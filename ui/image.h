#pragma once
// The picture control: one picture drawn opaque at its own size from the control's top-left
// corner, clipped to the control; with AutoSize on, the control's size follows the picture.

#include "control.h"
#include "picture.h"

namespace seatrush::ui {

class TImage : public TControl {
  public:
    using TControl::TControl;

    [[nodiscard]] const skin::Picture& Picture() const { return picture_; }
    void setPicture(skin::Picture picture);
    [[nodiscard]] bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    void draw(Canvas& canvas) const override;

  private:
    void fitPicture();

    skin::Picture picture_;
    bool autoSize_ = false;
};

}  // namespace seatrush::ui
