#include "surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QUrl>
#include <QWindow>

#include "carriedfonts.h"

namespace seatrush::ui {

namespace {

QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

TShiftState shiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    shift |= keys.testFlag(Qt::ShiftModifier) ? ssShift : 0;
    shift |= keys.testFlag(Qt::AltModifier) ? ssAlt : 0;
    shift |= keys.testFlag(Qt::ControlModifier) ? ssCtrl : 0;
    shift |= buttons.testFlag(Qt::LeftButton) ? ssLeft : 0;
    shift |= buttons.testFlag(Qt::RightButton) ? ssRight : 0;
    shift |= buttons.testFlag(Qt::MiddleButton) ? ssMiddle : 0;
    return shift;
}

std::optional<MouseButton> buttonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::left;
        case Qt::RightButton:
            return MouseButton::right;
        case Qt::MiddleButton:
            return MouseButton::middle;
        default:
            return std::nullopt;  // the window knows no other buttons
    }
}

Point pointOf(const QPointF& p) {
    const QPoint q = p.toPoint();
    return {q.x(), q.y()};
}

// The frame's edges that a sizing hit-test code stands for; none for the others.
Qt::Edges edgesOf(int hitTestCode) {
    switch (hitTestCode) {
        case 10:
            return Qt::LeftEdge;
        case 11:
            return Qt::RightEdge;
        case 12:
            return Qt::TopEdge;
        case 13:
            return Qt::TopEdge | Qt::LeftEdge;
        case 14:
            return Qt::TopEdge | Qt::RightEdge;
        case 15:
            return Qt::BottomEdge;
        case 16:
            return Qt::BottomEdge | Qt::LeftEdge;
        case 17:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

constexpr int kHtCaption = 2;

}  // namespace

// The pixels, compiled in (iconpng.cpp): no image plugin has to be loaded to show them.
extern const unsigned char kMainIconRgba[32 * 32 * 4];

QIcon mainIcon() {
    return QIcon(
        QPixmap::fromImage(QImage(kMainIconRgba, 32, 32, 32 * 4, QImage::Format_RGBA8888)));
}

void showErrorBox(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QLatin1String(kApplicationTitle),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.exec();
}

QtSurface::QtSurface() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    // The taskbar and the window lists show the application's title, not the form's caption.
    setWindowTitle(QLatin1String(kApplicationTitle));
    // Moves with no button held reach a widget only with tracking on.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    {
        // clBtnFace, wherever the form's controls leave the window bare.
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Button));
        setPalette(pal);
    }
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (form_ != nullptr) {
            form_->timerTick();
        }
    });
}

QtSurface::~QtSurface() = default;

QtSurface::Attachment QtSurface::attach(TForm& form) {
    form_ = &form;
    const Rect& bounds = form.bounds();
    // No border: the client area is the whole window, placed as it stands, not centred.
    setFixedSize(bounds.width, bounds.height);
    move(bounds.left, bounds.top);
    update();
    return Attachment(*this);
}

void QtSurface::detach() {
    form_ = nullptr;
    timer_.stop();
}

// --- painting ---------------------------------------------------------------------------------

void QtSurface::paintEvent(QPaintEvent* event) {
    if (form_ == nullptr) {
        return;
    }
    QPainter painter(this);
    QtCanvas canvas(painter, masked_, fonts_);
    const QRect r = event->rect();
    form_->paint(canvas, {r.x(), r.y(), r.width(), r.height()});
    if (!painted_) {
        // Once the window is on the screen: the icon (the program's, for its error boxes too),
        // and whatever else the first paint need not wait for.
        painted_ = true;
        QTimer::singleShot(0, this, [this] {
            const QIcon icon = mainIcon();
            QApplication::setWindowIcon(icon);
            setWindowIcon(icon);
            emit firstPainted();
        });
    }
}

void QtSurface::invalidate(const Rect& area) {
    update(toQRect(area));
}

// Qt's backing store takes the drawing and puts it on the screen in one step, before repaint()
// returns.
void QtSurface::repaintNow(const Rect& area) {
    repaint(toQRect(area));
}

Size QtSurface::measureText(std::string_view text, const FontSpec& font) {
    CarriedFonts& carried = CarriedFonts::instance();
    if (carried.draws(font, text)) {
        return carried.measure(font, text);
    }
    const QFontMetrics metrics(fonts_.font(font));
    return {metrics.horizontalAdvance(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
            metrics.height()};
}

// --- services ---------------------------------------------------------------------------------

void QtSurface::setTimer(bool running, int intervalMs) {
    if (running) {
        timer_.start(intervalMs);
    } else {
        timer_.stop();
    }
}

void QtSurface::setCursor(Cursor cursor) {
    QWidget::setCursor(cursor == Cursor::hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Qt already sends every mouse event to the surface from a press to the last release, also
// from outside it, and the core takes the capture only with a left press: nothing to add.
void QtSurface::setMouseCapture(bool) {}

void QtSurface::openUrl(const std::string& target) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(target)));
}

// Qt has no setting for whether the contents follow a move: the window manager decides.
void QtSurface::handPressToWindowSystem(int hitTestCode, bool) {
    QWindow* handle = windowHandle();
    if (hitTestCode == kHtCaption) {
        // No window manager (or the offscreen platform) refuses: the surface then follows the
        // pointer itself until every button is up.
        if (handle == nullptr || !handle->startSystemMove()) {
            handOffset_ = pos() - lastPressGlobal_;
        }
        return;
    }
    const Qt::Edges edges = edgesOf(hitTestCode);
    // A refused resize is left at that: sizing by hand would fight the window's fixed size.
    if (edges != Qt::Edges{} && handle != nullptr) {
        handle->startSystemResize(edges);
    }
}

void QtSurface::showError(const std::string& text) {
    showErrorBox(this, text);
}

// The window goes at once; the event loop ends with the code once control returns to it, and
// main, which owns the form and the surface, returns it.
void QtSurface::endProgram(int exitCode) {
    hide();
    timer_.stop();
    handOffset_.reset();
    QCoreApplication::exit(exitCode);
}

// --- input ------------------------------------------------------------------------------------

bool QtSurface::followByHand(const QMouseEvent* event) {
    if (!handOffset_) {
        return false;
    }
    const QPoint target = event->globalPosition().toPoint() + *handOffset_;
    if (target != pos()) {
        move(target);
    }
    if (event->buttons() == Qt::NoButton) {
        handOffset_.reset();
    }
    return true;
}

// A move to where the last one left the pointer, with the same buttons and keys, tells the
// form nothing new: Qt sends one after the enter that was already handed on as a move.
void QtSurface::forwardMove(TShiftState shift, Point pos) {
    const Move move{shift, pos};
    if (form_ == nullptr || lastMove_ == move) {
        return;
    }
    lastMove_ = move;
    form_->mouseMove(shift, pos);
}

void QtSurface::press(QMouseEvent* event, bool secondOfDouble) {
    event->accept();
    lastMove_.reset();
    lastPressGlobal_ = event->globalPosition().toPoint();
    const std::optional<MouseButton> button = buttonOf(event->button());
    if (form_ == nullptr || !button) {
        return;
    }
    TShiftState shift = shiftOf(event->modifiers(), event->buttons());
    if (secondOfDouble) {
        shift |= ssDouble;
    }
    form_->mouseDown(*button, shift, pointOf(event->position()));
}

void QtSurface::mousePressEvent(QMouseEvent* event) {
    press(event, false);
}

// Qt reports the second press of a double-click only as this event.
void QtSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event, true);
}

// A move by hand takes the rest of the press, the release included, as the window system's
// move loop would.
void QtSurface::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    lastMove_.reset();
    if (followByHand(event)) {
        return;
    }
    const std::optional<MouseButton> button = buttonOf(event->button());
    if (form_ != nullptr && button) {
        form_->mouseUp(*button, shiftOf(event->modifiers(), event->buttons()),
                       pointOf(event->position()));
    }
}

void QtSurface::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (followByHand(event)) {
        return;
    }
    forwardMove(shiftOf(event->modifiers(), event->buttons()), pointOf(event->position()));
}

// Coming in is a move to where the pointer came in: a window system may send no move of its own.
void QtSurface::enterEvent(QEnterEvent* event) {
    if (!handOffset_) {
        forwardMove(shiftOf(event->modifiers(), event->buttons()), pointOf(event->position()));
    }
}

void QtSurface::leaveEvent(QEvent*) {
    lastMove_.reset();
    if (form_ != nullptr && !handOffset_) {
        form_->mouseLeftWindow();
    }
}

// Every other close (the window manager's, the taskbar's, Alt+F4) ends the program as the
// close button does.
void QtSurface::closeEvent(QCloseEvent* event) {
    if (form_ != nullptr && !form_->closing()) {
        form_->closeRequested();
    }
    event->accept();
}

}  // namespace seatrush::ui
