#pragma once
// The main window: one borderless skinned window holding the game's controls, its one-second
// timer and the game itself, which it binds to those controls.

#include <QIcon>
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>

#include "controller.h"
#include "graphicbutton.h"
#include "htmlabel.h"
#include "picture.h"
#include "remote.h"
#include "skinwidget.h"
#include "wndactimg.h"

namespace seatrush {

// The program icon, from the program's own resources.
QIcon mainIcon();

// A timer with an on/off switch: switching it on while it runs leaves its rhythm alone,
// switching it on while it is off starts a fresh interval, switching it off stops the ticks.
class TTimer : public QObject {
    Q_OBJECT
  public:
    explicit TTimer(QObject* owner = nullptr);

    bool Enabled() const { return m_timer.isActive(); }
    void setEnabled(bool on);
    int Interval() const { return m_timer.interval(); }
    // A running timer starts its interval afresh.
    void setInterval(int ms);

  signals:
    void OnTimer();

  private:
    QTimer m_timer;
};

// A label that draws only its text, sizing itself to it with its left and top edges kept, and
// keeping the presses that land on it.
class TLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // How the program's process ends once the window is gone; it must not come back in the
    // program itself (std::exit), but a test's may.
    using ProcessEnd = std::function<void(int exitCode)>;

    // Creates the window with its controls and the game, runs the creation handler, and
    // leaves the window hidden at its place. draws defaults to a clock-seeded generator; both
    // references must outlive the window. The close button destroys the window with delete,
    // so it must have been created with new.
    TForm1(const skin::Skin& skin, PlayerChannel& channel, DrawSource* draws = nullptr,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in the order of their creation, which is also their drawing order: each
    // lies above those before it and gets the mouse first where they overlap.
    TWndActImage* WndActImage1;
    TglGraphicButton* btn_start;
    TglGraphicButton* btn_close;
    TTimer* Timer1;
    TglGraphicButton* glGraphicButton3;
    SkinWidget* Image1;
    TglGraphicButton* btn_stop;
    TLabel* ss;
    THTMLabel* HTMLabel1;

    // The event handlers, each taking the object that raised the event.
    void FormCreate(QObject* Sender);
    void btn_startClick(QObject* Sender);
    // Ends the program: does not return to the event loop.
    void btn_closeClick(QObject* Sender);
    void glGraphicButton3Click(QObject* Sender);
    void btn_stopClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);

    // The player remote.
    void controlwinamp(std::string_view word);

    const GameController& game() const { return game_; }
    void setProcessEnd(ProcessEnd end) { processEnd_ = std::move(end); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Effects;

    void doubleBuffer();

    std::unique_ptr<Effects> effects_;
    std::unique_ptr<DrawSource> ownDraws_;
    PlayerRemote remote_;
    GameController game_;
    ProcessEnd processEnd_;
};

}  // namespace seatrush
