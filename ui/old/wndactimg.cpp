#include "wndactimg.h"

#include <QGuiApplication>

#include "windowmove.h"

namespace seatrush {

TWndActImage::TWndActImage(QWidget* owner) : SkinWidget(owner) {
    m_ownMouseDown = [this](QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                            int X, int Y) { WndActImageMouseDown(Sender, Button, Shift, X, Y); };
    OnMouseDown = m_ownMouseDown;
}

void TWndActImage::press(Qt::MouseButton button, QPoint pos, bool) {
    if (OnMouseDown) {
        // A copy: the handler may replace itself.
        const TMouseEvent handler = OnMouseDown;
        handler(this, button, QGuiApplication::keyboardModifiers(), pos.x(), pos.y());
    }
}

// Which button, where, and with which keys makes no difference: every press moves the window.
void TWndActImage::WndActImageMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X,
                                        int Y) {
    // The window system's move takes the release; this control must not wait for it.
    releaseCapture();
    handPressToWindow(*this, mapToGlobal(QPoint(X, Y)), m_clickTarget, m_showWndContent);
}

}  // namespace seatrush
