#include "surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QWindow>

#include <cmath>
#include <vector>

#include "carriedfonts.h"
#include "placement.h"
#include "scaledart.h"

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

// Qt reports a device pixel as its logical place (device / ratio): the logical pixel it belongs
// to is the one its press hits, whatever the ratio.
Point pointOf(const QPointF& p) {
    return {toLogical(p.x()), toLogical(p.y())};
}

}  // namespace

// The frame's edges that a sizing target stands for; none for the title bar and nowhere.
Qt::Edges edgesOf(TClickTargets target) {
    switch (target) {
        case atBorderLeft:
            return Qt::LeftEdge;
        case atBorderRight:
            return Qt::RightEdge;
        case atBorderTop:
            return Qt::TopEdge;
        case atCornerTopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case atCornerTopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case atBorderBottom:
            return Qt::BottomEdge;
        case atCornerBottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case atCornerBottonRight:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

namespace {

// A Wayland compositor places every window itself and tells no client where it is, nor where
// the pointer is outside the client's own windows.
bool compositorPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The window's place moved inside the work area of the screen it lands on (in Qt's logical
// pixels, as the place is), so that no part of it opens off screen.
Rect onScreen(const Rect& bounds) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<Rect> monitors;
    monitors.reserve(static_cast<std::size_t>(screens.size()));
    for (const QScreen* screen : screens) {
        const QRect g = screen->geometry();
        monitors.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    const int at = monitorAt(bounds.topLeft(), monitors);
    if (at < 0) {
        return bounds;
    }
    QRect work = screens[at]->availableGeometry();
    // At a fractional scale Qt rounds the screen's logical size and the window's device place
    // each their own way: one logical pixel less keeps every device pixel of the window on it.
    const qreal ratio = screens[at]->devicePixelRatio();
    if (std::abs(ratio - std::round(ratio)) > 1e-9) {
        work.adjust(0, 0, -1, -1);
    }
    return placeInside(bounds, {work.x(), work.y(), work.width(), work.height()});
}

}  // namespace

std::optional<Key> keyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return std::nullopt;
    }
    switch (qtKey) {
        case Qt::Key_Space:
            return Key::space;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::enter;
        case Qt::Key_PageDown:
            return Key::pageDown;
        case Qt::Key_PageUp:
            return Key::pageUp;
        case Qt::Key_Right:
            return Key::right;
        case Qt::Key_Left:
            return Key::left;
        case Qt::Key_H:
            return Key::h;
        case Qt::Key_R:
            return Key::r;
        case Qt::Key_B:
            return Key::b;
        case Qt::Key_Period:
            return Key::period;
        case Qt::Key_F11:
            return Key::f11;
        case Qt::Key_Escape:
            return Key::escape;
        case Qt::Key_F1:
            return Key::f1;
        case Qt::Key_Menu:
            return Key::menu;
        case Qt::Key_F10:
            if ((modifiers & Qt::ShiftModifier) != 0) {
                return Key::menu;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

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
    // The keys of a party remote come to the window once it has the focus: it takes it when
    // shown and when clicked.
    setFocusPolicy(Qt::StrongFocus);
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

void QtSurface::useSkin(const skin::Skin& skin) {
    art_ = SkinArt(skin);
    // QtCanvas draws the stored sets where they lie.
    art_.drawStoredSetsInPlace();
    update();
}

QtSurface::Attachment QtSurface::attach(TForm& form) {
    form_ = &form;
    const Rect& bounds = form.bounds();
    // No border: the client area is the whole window, placed as it stands, not centred, where
    // the window system lets a client place itself.
    setFixedSize(bounds.width, bounds.height);
    if (!compositorPlacesWindows()) {
        const Rect place = onScreen(bounds);
        move(place.left, place.top);
    }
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
    followSize();
    QPainter painter(this);
    QtCanvas canvas(painter, masked_, fonts_, &art_);
    QRect r = event->rect();
    if (devicePixelRatioF() != 1.0) {
        // Qt repaints every device pixel that touches the area; some of them belong to the
        // logical pixels around it.
        r = r.adjusted(-1, -1, 1, 1).intersected(rect());
    }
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
void QtSurface::handPressToWindowSystem(TClickTargets target, bool) {
    QWindow* handle = windowHandle();
    if (target == atCaption) {
        // No window manager (or the offscreen platform) refuses: the surface then follows the
        // pointer itself until every button is up. Not on Wayland, where the pointer's global
        // place is only its place in the window: the compositor's move is all there is.
        const bool moving = handle != nullptr && handle->startSystemMove();
        if (!moving && !compositorPlacesWindows()) {
            handOffset_ = pos() - lastPressGlobal_;
        }
        return;
    }
    const Qt::Edges edges = edgesOf(target);
    // A refused resize is left at that: sizing by hand would fight the window's fixed size.
    if (edges != Qt::Edges{} && handle != nullptr) {
        handle->startSystemResize(edges);
    }
}

void QtSurface::setFullScreen(bool on) {
    if (on) {
        if (!normalPlace_) {
            normalPlace_ = QRect(pos(), size());
        }
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The screen the window is on; the window manager treats it as any full-screen window.
        showFullScreen();
        return;
    }
    if (!normalPlace_) {
        return;
    }
    const QRect place = *normalPlace_;
    normalPlace_.reset();
    showNormal();
    setFixedSize(place.size());
    move(place.topLeft());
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

// The form follows the window's size. Qt does not always send a resize when the window state
// changes the size back and forth (the offscreen platform's second full screen), so the size
// is also checked on every state change and paint.
void QtSurface::followSize() {
    const Size now{width(), height()};
    if (form_ != nullptr && form_->clientRect().size() != now) {
        form_->resized(now);
        update();
    }
}

void QtSurface::resizeEvent(QResizeEvent* event) {
    followSize();
    QWidget::resizeEvent(event);
}

void QtSurface::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        followSize();
    }
}

void QtSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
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
    setFocus(Qt::MouseFocusReason);
    press(event, false);
}

void QtSurface::keyPressEvent(QKeyEvent* event) {
    const std::optional<Key> key = keyOf(event->key(), event->modifiers());
    if (form_ == nullptr || !key) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    form_->keyDown(*key, event->isAutoRepeat());
}

// Qt reports a held key's repeats as releases too, flagged: only the last one is the key's. A
// key comes up whatever is held with it by then.
void QtSurface::keyReleaseEvent(QKeyEvent* event) {
    const std::optional<Key> key = keyOf(event->key(), Qt::NoModifier);
    if (form_ == nullptr || !key || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    form_->keyUp(*key);
}

// Qt's own focus handling repaints the whole widget on every change of the focus; the window
// shows no focus, so neither handler draws anything.
void QtSurface::focusInEvent(QFocusEvent* event) {
    event->accept();
}

void QtSurface::focusOutEvent(QFocusEvent* event) {
    event->accept();
    if (form_ != nullptr) {
        form_->focusLost();
    }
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
