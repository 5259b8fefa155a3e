#pragma once
// The Linux host of the window core: one frameless top-level QWidget that hands Qt's mouse,
// timer and close events to a TForm and paints it through a QPainter canvas. Everything the
// form asks of the platform (WindowHost) it does with Qt.
//
// The surface is made first, then the form on it (the form's constructor already measures
// text and starts its timer through the host), then the two are attached. Both belong to
// their maker; the attachment must end before the form goes.

#include <QIcon>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "form.h"
#include "host.h"
#include "picture.h"
#include "qtcanvas.h"
#include "skinart.h"

namespace seatrush::ui {

// The frame's edges that a sizing click target stands for; none for the title bar and nowhere.
Qt::Edges edgesOf(TClickTargets target);

// The window's key for a Qt key with its modifiers; none for every other key, and for any key
// with Ctrl, Alt or Meta held (those belong to the desktop's shortcuts).
std::optional<Key> keyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The program icon (MAINICON), from the host's resources.
QIcon mainIcon();

// The application's error box: captioned with the application's title, the error icon, the
// text as given, one OK button. Returns when the user has closed it.
void showErrorBox(QWidget* parent, const std::string& text);

class QtSurface final : public QWidget, public WindowHost {
    Q_OBJECT
  public:
    QtSurface();
    ~QtSurface() override;

    // While it lives, the surface takes the form's place and size and feeds it.
    class Attachment {
      public:
        explicit Attachment(QtSurface& surface) : surface_(&surface) {}
        Attachment(Attachment&& other) noexcept : surface_(other.surface_) {
            other.surface_ = nullptr;
        }
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;
        Attachment& operator=(Attachment&&) = delete;
        ~Attachment() {
            if (surface_ != nullptr) {
                surface_->detach();
            }
        }

      private:
        QtSurface* surface_;
    };
    [[nodiscard]] Attachment attach(TForm& form);
    [[nodiscard]] TForm* form() const { return form_; }

    // The one timer, for tests that tick it themselves.
    [[nodiscard]] const QTimer& timer() const { return timer_; }
    // Whether a move by hand is under way (the window system would not move the window).
    [[nodiscard]] bool movingByHand() const { return handOffset_.has_value(); }
    [[nodiscard]] std::size_t maskedPictureCount() const { return masked_.size(); }

    // The skin the form is made with, so that at a device pixel ratio above 1 its pictures are
    // drawn from the larger sets the program carries. Without it they are made from the 1x
    // pixels alone.
    void useSkin(const skin::Skin& skin);
    [[nodiscard]] const SkinArt& skinArt() const { return art_; }

  signals:
    // Once, right after the first paint: for what the first paint need not wait for.
    void firstPainted();

  public:
    // --- WindowHost ---
    void invalidate(const Rect& area) override;
    void repaintNow(const Rect& area) override;
    void setTimer(bool running, int intervalMs) override;
    void setCursor(Cursor cursor) override;
    void setMouseCapture(bool on) override;
    void openUrl(const std::string& target) override;
    void handPressToWindowSystem(TClickTargets target, bool showWndContent) override;
    void showError(const std::string& text) override;
    void endProgram(int exitCode) override;
    void setFullScreen(bool on) override;
    Size measureText(std::string_view text, const FontSpec& font) override;
    // menu_qt.cpp: a QMenu, and Qt's own dialogs.
    int showMenu(const std::vector<MenuItem>& menu, Point at) override;
    std::string chooseTextFile(const std::string& title) override;
    void showMessage(const std::string& text) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void detach();
    void followSize();
    void press(QMouseEvent* event, bool secondOfDouble);
    // Follows the pointer during a move by hand; false when none is under way.
    bool followByHand(const QMouseEvent* event);
    void forwardMove(TShiftState shift, Point pos);

    TForm* form_ = nullptr;
    QTimer timer_;
    MaskedPictures masked_;
    SkinArt art_{skin::Skin{}};
    Fonts fonts_;
    QPoint lastPressGlobal_;
    std::optional<QPoint> handOffset_;  // window position minus pointer, while moving by hand
    // The last move handed on, until the next press, release or leave.
    struct Move {
        TShiftState shift;
        Point pos;
        friend bool operator==(const Move&, const Move&) = default;
    };
    std::optional<Move> lastMove_;
    bool painted_ = false;
    // The window's place and size before the room view, to go back to exactly.
    std::optional<QRect> normalPlace_;
};

}  // namespace seatrush::ui
