#pragma once
// The three-picture image button: passive at rest, active under the pointer, pushed while the
// left button holds it. Pixels of the key colour (the bottom-left pixel of the picture being
// drawn) are left out of the drawing and do not count as part of the button.

#include <QImage>
#include <QRgb>

#include "skinwidget.h"

namespace seatrush {

class TglGraphicButton : public SkinWidget {
    Q_OBJECT
    Q_PROPERTY(QImage GlyphPassive READ GlyphPassive WRITE setGlyphPassive)
    Q_PROPERTY(QImage GlyphActive READ GlyphActive WRITE setGlyphActive)
    Q_PROPERTY(QImage GlyphPushed READ GlyphPushed WRITE setGlyphPushed)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
  public:
    enum class State { passive, active, pushed };
    Q_ENUM(State)

    explicit TglGraphicButton(QWidget* parent = nullptr);

    const QImage& GlyphPassive() const { return m_glyphs[0]; }
    const QImage& GlyphActive() const { return m_glyphs[1]; }
    const QImage& GlyphPushed() const { return m_glyphs[2]; }
    void setGlyphPassive(const QImage& glyph);
    void setGlyphActive(const QImage& glyph);
    void setGlyphPushed(const QImage& glyph);

    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);

    State state() const { return m_state; }
    bool pressedFlag() const { return m_pressed; }
    bool clickPending() const { return m_clickPending; }

    // The picture of the current state.
    const QImage& currentGlyph() const;
    // Whether pos (own coordinates) lies on a pixel of the current picture that is not
    // key-coloured.
    bool isOver(QPoint pos) const;
    // The bottom-left pixel of a picture; 0 for an empty one.
    static QRgb keyColour(const QImage& picture);

  signals:
    void OnClick();

  protected:
    void press(Qt::MouseButton button, QPoint pos, bool doubleClickSecondPress) override;
    void release(Qt::MouseButton button, QPoint pos) override;
    void pointerMove(QPoint pos, Qt::MouseButtons buttons) override;
    void leave() override;
    void draw(QPainter& painter) override;

  private:
    void setGlyph(int index, const QImage& glyph);
    void drawNow();

    QImage m_glyphs[3];
    bool m_transparent = true;
    State m_state = State::passive;
    bool m_pressed = false;
    bool m_clickPending = false;

    // Each state's picture with its key-coloured pixels made see-through, for the picture it
    // was made from (by cache key): a replaced picture gets its own key colour, and hovering
    // back and forth does not mask anew.
    mutable QImage m_masked[3];
    mutable qint64 m_maskedKey[3] = {-1, -1, -1};
};

}  // namespace seatrush
