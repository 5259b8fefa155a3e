/*
 * Keeps three pictures indexed by State and picks the one to show from the mouse events SkinWidget
 * forwards. pointerMove and leave switch between passive and active, while press and release move
 * to pushed and back and fire OnClick. Each change repaints at once through drawNow. When
 * Transparent is on, draw masks the key-coloured pixels and caches the masked picture per state.
 */
#include "graphicbutton.h"

#include <QPainter>
#include <QPointer>

namespace seatrush {

TglGraphicButton::TglGraphicButton(QWidget* parent) : SkinWidget(parent) {}

void TglGraphicButton::setGlyph(int index, const QImage& glyph) {
    // Indexes 0, 1 and 2 follow State's order (passive, active, pushed), which currentGlyph relies
    // on when it casts the state to an index.
    m_glyphs[index] = glyph;
    update();
}

void TglGraphicButton::setGlyphPassive(const QImage& glyph) {
    setGlyph(0, glyph);
}
void TglGraphicButton::setGlyphActive(const QImage& glyph) {
    setGlyph(1, glyph);
}
void TglGraphicButton::setGlyphPushed(const QImage& glyph) {
    setGlyph(2, glyph);
}

void TglGraphicButton::setTransparent(bool on) {
    m_transparent = on;
    update();
}

const QImage& TglGraphicButton::currentGlyph() const {
    return m_glyphs[static_cast<int>(m_state)];
}

QRgb TglGraphicButton::keyColour(const QImage& picture) {
    if (picture.isNull()) {
        return 0;
    }
    // pixel counts y from the top, so height() - 1 is the bottom row.
    return picture.pixel(0, picture.height() - 1);
}

bool TglGraphicButton::isOver(QPoint pos) const {
    const QImage& glyph = currentGlyph();
    if (!glyph.rect().contains(pos)) {
        return false;
    }
    // Both the test and the key colour come from the current state's picture, so the hit area can
    // differ between states.
    return glyph.pixel(pos) != keyColour(glyph);
}

void TglGraphicButton::drawNow() {
    // Hidden, it draws nothing; Qt's repaint() does nothing then.
    repaint();
}

void TglGraphicButton::draw(QPainter& painter) {
    const QImage& glyph = currentGlyph();
    if (glyph.isNull()) {
        return;
    }
    if (!m_transparent) {
        painter.drawImage(QPoint(0, 0), glyph);
        return;
    }
    // The mask follows the picture: a replaced picture (new cache key) gets its own key colour.
    const int slot = static_cast<int>(m_state);
    if (m_maskedKey[slot] != glyph.cacheKey()) {
        const QRgb key = keyColour(glyph);
        QImage masked = glyph.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < masked.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x) {
                if (line[x] == key) {
                    // 0 in ARGB32 is a fully transparent pixel.
                    line[x] = 0;
                }
            }
        }
        m_masked[slot] = masked;
        m_maskedKey[slot] = glyph.cacheKey();
    }
    painter.drawImage(QPoint(0, 0), m_masked[slot]);
}

void TglGraphicButton::press(Qt::MouseButton button, QPoint, bool doubleClickSecondPress) {
    if (button != Qt::LeftButton) {
        return;
    }
    // A double-click's second press pushes like any press but starts no click of its own.
    if (!doubleClickSecondPress) {
        // This is set even on a passive button, so a press with no move before it can still click;
        // the state then stays passive.
        m_clickPending = true;
    }
    if (m_state == State::passive) {
        return;
    }
    m_state = State::pushed;
    m_pressed = true;
    drawNow();
}

void TglGraphicButton::release(Qt::MouseButton button, QPoint pos) {
    if (button == Qt::LeftButton) {
        const bool pending = m_clickPending;
        m_clickPending = false;
        // A click needs the press to have started one, and the release to land anywhere in the
        // widget's rectangle, key-coloured pixels included.
        if (pending && rect().contains(pos)) {
            // The handler may take the button away (the close button ends the program).
            QPointer<TglGraphicButton> self(this);
            emit OnClick();
            if (!self) {
                return;
            }
        }
    }
    // This runs for any button's release: pushed becomes active, and every other state becomes
    // passive.
    m_state = m_state == State::pushed ? State::active : State::passive;
    m_pressed = false;
    drawNow();
}

void TglGraphicButton::pointerMove(QPoint pos, Qt::MouseButtons) {
    if (!isOver(pos)) {
        m_state = State::passive;
    } else {
        // A press held while sliding off and back shows pushed again.
        m_state = m_pressed ? State::pushed : State::active;
    }
    drawNow();
}

void TglGraphicButton::leave() {
    if (m_state == State::passive) {
        return;
    }
    m_state = State::passive;
    drawNow();
}

}  // namespace seatrush
