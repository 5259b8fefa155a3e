/*
 * Draws the fixed prefix and the link, and tracks the pointer over the link. The link's rectangle
 * is measured again through the host each time it is needed. Hover changes repaint at once only
 * the link's area, in window coordinates. A press on the link goes either to openUrl or to
 * OnAnchorClick.
 */
#include "htmlabel.h"

#include <utility>

namespace seatrush::ui {

THTMLabel::THTMLabel(TForm& owner, std::string linkTarget, std::string linkText)
    : TControl(owner), target_(std::move(linkTarget)), text_(std::move(linkText)) {}

void THTMLabel::setFont(FontSpec font) {
    font_ = std::move(font);
    // These setters invalidate whether or not the label is visible.
    host().invalidate(boundsRect());
}

void THTMLabel::setURLColor(Colour colour) {
    urlColour_ = colour;
    host().invalidate(boundsRect());
}

void THTMLabel::setHoverFontColor(Colour colour) {
    hoverColour_ = colour;
    host().invalidate(boundsRect());
}

Rect THTMLabel::linkRect() const {
    const Size prefix = host().measureText(kPrefix, font_);
    const Size link = host().measureText(text_, font_);
    // Example: a prefix 70 wide and a link 120×14 in a 177×17 control give {70,0,120,14}, clipped
    // to {70,0,107,14}.
    return Rect{prefix.width, 0, link.width, link.height}.intersected({0, 0, Width(), Height()});
}

void THTMLabel::draw(Canvas& canvas) const {
    // No background: what lies beneath shows around the text.
    const Point at = boundsRect().topLeft();
    canvas.drawText(at, kPrefix, font_, textColour_);
    FontSpec linkFont = font_;
    linkFont.underline = hover_;
    // The offset is measured in the plain font, as in linkRect, so the hit area matches the drawn
    // text.
    const Size prefix = host().measureText(kPrefix, font_);
    canvas.drawText({at.x + prefix.width, at.y}, text_, linkFont,
                    hover_ ? hoverColour_ : urlColour_);
}

Cursor THTMLabel::cursorAt(Point pos) const {
    return linkRect().contains(pos) ? Cursor::hand : Cursor::arrow;
}

// Every move over the link, and the move that leaves it, redraws the link's area.
void THTMLabel::mouseMove(TShiftState, Point pos) {
    const Rect link = linkRect();
    const bool wasOn = hover_;
    hover_ = link.contains(pos);
    if (hover_ || wasOn) {
        // linkRect is in own coordinates; translating it by the control's corner gives the window
        // area for repaintNow.
        host().repaintNow(link.translated(boundsRect().topLeft()));
    }
}

void THTMLabel::mouseLeave() {
    if (hover_) {
        hover_ = false;
        host().repaintNow(linkRect().translated(boundsRect().topLeft()));
    }
}

void THTMLabel::mouseDown(MouseButton, TShiftState, Point pos) {
    if (!linkRect().contains(pos)) {
        return;
    }
    // Either marker may appear anywhere in the target, not only at its start.
    if (target_.find("://") != std::string::npos || target_.find("mailto:") != std::string::npos) {
        // What the desktop makes of the address is not looked at.
        host().openUrl(target_);
    } else if (OnAnchorClick) {
        // With no handler set, a press on such a link does nothing.
        OnAnchorClick(this, target_);
    }
}

}  // namespace seatrush::ui
