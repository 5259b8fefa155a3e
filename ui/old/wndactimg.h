#pragma once
// The window-moving picture: a picture control on which every mouse press is handed to the
// window system as a press on the title bar (or, by choice, a sizing border or corner) of the
// window that holds it, so that dragging the picture moves the window.

#include <QObject>
#include <functional>

#include "clicktarget.h"
#include "skinwidget.h"

namespace seatrush {

class TWndActImage : public SkinWidget {
    Q_OBJECT
  public:
    // The shape of the picture control's mouse events: sender, button, modifiers, x, y (in the
    // control's coordinates).
    using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;

    // Installs the control's own mouse-down handler as OnMouseDown.
    explicit TWndActImage(QWidget* owner = nullptr);

    // Plain stored values, read afresh at every press.
    TClickTargets ClickTarget() const { return m_clickTarget; }
    void setClickTarget(TClickTargets target) { m_clickTarget = target; }
    bool ShowWndContent() const { return m_showWndContent; }
    void setShowWndContent(bool on) { m_showWndContent = on; }

    // Raised for every press: left, right and middle, and the second press of a double-click.
    // Assigning another handler replaces the moving behaviour.
    TMouseEvent OnMouseDown;

  protected:
    void press(Qt::MouseButton button, QPoint pos, bool doubleClickSecondPress) override;

  private:
    void WndActImageMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                              int X, int Y);

    TClickTargets m_clickTarget = atCaption;
    bool m_showWndContent = false;
    TMouseEvent m_ownMouseDown;
};

}  // namespace seatrush
