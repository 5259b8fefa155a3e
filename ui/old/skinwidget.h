#pragma once
// The base of the window's own controls: a plain QWidget whose Qt events are funnelled into a
// few narrow virtuals, with the enter/leave and capture rules the window relies on, and an
// optional picture drawn opaque at its own size from the top-left corner.

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace seatrush {

class SkinWidget : public QWidget {
    Q_OBJECT
  public:
    explicit SkinWidget(QWidget* parent = nullptr);
    ~SkinWidget() override;

    // The picture drawn by the default draw(): opaque, own size, no stretch, from (0, 0).
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    // When on, the control's size follows its picture (also when the picture is set later).
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // Whether the control is the one the pointer is on, as its enter/leave notices left it.
    bool pointerInside() const { return m_mouseIn; }

    // The control that holds the mouse since a left press on it, until the left release.
    static SkinWidget* captureControl() { return s_capture; }

  protected:
    // A press of any button; doubleClickSecondPress is set for the second press of a
    // double-click. pos is in the control's own coordinates.
    virtual void press(Qt::MouseButton button, QPoint pos, bool doubleClickSecondPress);
    virtual void release(Qt::MouseButton button, QPoint pos);
    // Named so as not to hide QWidget::move(); while the control holds the mouse, pos may lie
    // outside the control.
    virtual void pointerMove(QPoint pos, Qt::MouseButtons buttons);
    virtual void enter();
    virtual void leave();
    virtual void draw(QPainter& painter);

    // Gives up the mouse held since a left press, for a control that hands the press on (the
    // window system's move loop then takes the release).
    void releaseCapture();

    void paintEvent(QPaintEvent* event) final;
    void mousePressEvent(QMouseEvent* event) final;
    void mouseDoubleClickEvent(QMouseEvent* event) final;
    void mouseReleaseEvent(QMouseEvent* event) final;
    void mouseMoveEvent(QMouseEvent* event) final;
    void enterEvent(QEnterEvent* event) final;
    void leaveEvent(QEvent* event) final;
    void hideEvent(QHideEvent* event) override;

  private:
    void pressEvent(QMouseEvent* event, bool second);
    void setPointerInside(bool inside);
    void finishHandler();
    void dropStaleGrab();

    // Closes a handler's scope also when the handler throws (the application shows the error
    // and goes on), so that a leave held back during the handler is not lost for good.
    class HandlerScope {
      public:
        explicit HandlerScope(SkinWidget* w) : m_widget(w) { ++w->m_handlerDepth; }
        ~HandlerScope() {
            if (m_widget) {
                m_widget->finishHandler();
            }
        }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
        [[nodiscard]] bool alive() const { return !m_widget.isNull(); }

      private:
        QPointer<SkinWidget> m_widget;
    };
    bool notices() const;

    QImage m_picture;
    bool m_autoSize = false;
    bool m_mouseIn = false;
    bool m_qtGrab = false;
    int m_handlerDepth = 0;
    bool m_leaveAfterHandler = false;

    static SkinWidget* s_capture;
};

}  // namespace seatrush
