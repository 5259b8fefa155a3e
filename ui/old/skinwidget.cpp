#include "skinwidget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace seatrush {

SkinWidget* SkinWidget::s_capture = nullptr;

SkinWidget::SkinWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Moves with no button held reach a widget only with tracking on.
    setMouseTracking(true);
}

SkinWidget::~SkinWidget() {
    if (s_capture == this) {
        s_capture = nullptr;
    }
}

void SkinWidget::setPicture(const QImage& picture) {
    m_picture = picture;
    if (m_autoSize && !m_picture.isNull()) {
        resize(m_picture.size());
    }
    update();
}

void SkinWidget::setAutoSize(bool on) {
    m_autoSize = on;
    if (m_autoSize && !m_picture.isNull()) {
        resize(m_picture.size());
    }
}

void SkinWidget::press(Qt::MouseButton, QPoint, bool) {}
void SkinWidget::release(Qt::MouseButton, QPoint) {}
void SkinWidget::pointerMove(QPoint, Qt::MouseButtons) {}
void SkinWidget::enter() {}
void SkinWidget::leave() {}

void SkinWidget::draw(QPainter& painter) {
    if (!m_picture.isNull()) {
        painter.drawImage(QPoint(0, 0), m_picture);
    }
}

void SkinWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter);
}

void SkinWidget::finishHandler() {
    if (--m_handlerDepth == 0 && m_leaveAfterHandler) {
        m_leaveAfterHandler = false;
        leave();
    }
}

void SkinWidget::pressEvent(QMouseEvent* event, bool second) {
    event->accept();
    const HandlerScope scope(this);
    // A press with no other button held lands on the control under the pointer, which Qt may
    // not have announced (one shown under the pointer while another held the mouse).
    if (event->buttons() == event->button()) {
        setPointerInside(true);
    }
    m_qtGrab = true;
    if (event->button() == Qt::LeftButton) {
        s_capture = this;
    }
    press(event->button(), event->position().toPoint(), second);
}

void SkinWidget::mousePressEvent(QMouseEvent* event) {
    pressEvent(event, false);
}

// Qt reports the second press of a double-click only as this event.
void SkinWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    pressEvent(event, true);
}

void SkinWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const HandlerScope scope(this);
    if (event->buttons() == Qt::NoButton) {
        m_qtGrab = false;
    }
    if (event->button() == Qt::LeftButton && s_capture == this) {
        s_capture = nullptr;
    }
    release(event->button(), event->position().toPoint());
}

void SkinWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const HandlerScope scope(this);
    if (event->buttons() == Qt::NoButton) {
        dropStaleGrab();
    }
    pointerMove(event->position().toPoint(), event->buttons());
    if (!scope.alive()) {
        return;
    }
    // While a button is held Qt sends every move here and holds back enter/leave until the
    // release; the pointer's control is looked up after each move instead.
    if (m_qtGrab) {
        QWidget* top = window();
        QWidget* under = top->childAt(top->mapFromGlobal(event->globalPosition().toPoint()));
        setPointerInside(under == this);
    } else if (event->buttons() == Qt::NoButton) {
        setPointerInside(true);
    }
}

void SkinWidget::releaseCapture() {
    if (s_capture == this) {
        s_capture = nullptr;
    }
    m_qtGrab = false;
}

// A grab whose release never came here (the window system took it) ends once no button is
// held any more.
void SkinWidget::dropStaleGrab() {
    if (m_qtGrab && QGuiApplication::mouseButtons() == Qt::NoButton) {
        releaseCapture();
    }
}

// While a control holds the mouse only it gets enter and leave notices. A capture whose left
// release went elsewhere no longer counts once the left button is up.
bool SkinWidget::notices() const {
    if (s_capture != nullptr && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        s_capture->m_qtGrab = false;
        s_capture = nullptr;
    }
    return s_capture == nullptr || s_capture == this;
}

// A leave that comes up inside a handler (hiding the control from its own click) is given
// after the handler, as the idle-time lookup of the pointer's control would.
void SkinWidget::setPointerInside(bool inside) {
    if (inside == m_mouseIn) {
        return;
    }
    m_mouseIn = inside;
    if (!notices()) {
        return;
    }
    if (inside) {
        if (m_leaveAfterHandler) {
            m_leaveAfterHandler = false;
            leave();
        }
        enter();
    } else if (m_handlerDepth > 0) {
        m_leaveAfterHandler = true;
    } else {
        leave();
    }
}

void SkinWidget::enterEvent(QEnterEvent*) {
    dropStaleGrab();
    if (!m_qtGrab) {
        setPointerInside(true);
    }
}

void SkinWidget::leaveEvent(QEvent*) {
    dropStaleGrab();
    if (!m_qtGrab) {
        setPointerInside(false);
    }
}

void SkinWidget::hideEvent(QHideEvent*) {
    setPointerInside(false);
}

}  // namespace seatrush
