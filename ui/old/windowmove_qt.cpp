// Qt platforms: the window manager's own move or size, or, where it refuses (no window manager,
// the offscreen platform), a move by hand that follows the pointer until the release.
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "clicktarget.h"
#include "windowmove.h"

namespace seatrush {

namespace {

// Follows the pointer from the press to the release of every button, keeping the window's
// offset to the pointer. It watches the whole application: the implicit grab of the press sends
// the moves to the picture, but the window's own event comes first and is enough.
class HandMove final : public QObject {
  public:
    HandMove(QWidget& window, QPoint globalPress)
        : QObject(&window),
          window_(&window),
          offset_(window.pos() - globalPress),
          target_(window.pos()) {
        qApp->installEventFilter(this);
    }

    static void begin(QWidget& window, QPoint globalPress) {
        // A follower whose release never arrived gives way to the new press.
        delete current_.data();
        current_ = new HandMove(window, globalPress);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove: {
                const auto* me = static_cast<QMouseEvent*>(event);
                if (me->buttons() == Qt::NoButton) {
                    finish();
                } else {
                    follow(me->globalPosition().toPoint());
                }
                break;
            }
            case QEvent::MouseButtonRelease: {
                const auto* me = static_cast<QMouseEvent*>(event);
                follow(me->globalPosition().toPoint());
                if (me->buttons() == Qt::NoButton) {
                    finish();
                }
                break;
            }
            default:
                break;
        }
        return false;
    }

  private:
    // Each event is seen more than once on its way (window, then widget): the target is computed
    // from the pointer's absolute position, so seeing it again changes nothing.
    void follow(QPoint globalPointer) {
        const QPoint target = globalPointer + offset_;
        if (window_ && target != target_) {
            target_ = target;
            window_->move(target);
        }
    }

    void finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPoint offset_;
    QPoint target_;
    static inline QPointer<HandMove> current_;
};

Qt::Edges edgesOf(std::uint8_t clickTarget) {
    switch (clickTarget) {
        case atBorderTop:
            return Qt::TopEdge;
        case atBorderRight:
            return Qt::RightEdge;
        case atBorderBottom:
            return Qt::BottomEdge;
        case atBorderLeft:
            return Qt::LeftEdge;
        case atCornerTopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case atCornerTopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case atCornerBottonRight:
            return Qt::BottomEdge | Qt::RightEdge;
        case atCornerBottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        default:
            return {};
    }
}

}  // namespace

// Qt has no drag-full-windows setting of its own: the window manager decides how a move looks.
void handPressToWindow(QWidget& picture, QPoint globalPress, std::uint8_t clickTarget, bool) {
    QWidget* window = picture.window();
    QWindow* handle = window->windowHandle();
    if (clickTarget == atCaption) {
        if (handle == nullptr || !handle->startSystemMove()) {
            HandMove::begin(*window, globalPress);
        }
        return;
    }
    const Qt::Edges edges = edgesOf(clickTarget);
    // A refused resize is left at that: sizing by hand would fight the window's fixed size.
    if (edges != Qt::Edges{} && handle != nullptr) {
        handle->startSystemResize(edges);
    }
}

}  // namespace seatrush
