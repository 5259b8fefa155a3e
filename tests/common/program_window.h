#pragma once
// The window as the program builds it (app/main.cpp): the surface told of the skin first, so
// that a scaled screen gets the larger pictures, then the form on it, then their attachment,
// which ends first. The player writes down the words it gets; the draws always give the
// shortest stretch.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <functional>
#include <vector>

#include "mainform_unit.h"
#include "picture.h"
#include "player.h"
#include "surface.h"

namespace seatrush::test {

class RecordingPlayer final : public player::Player {
  public:
    void perform(player::Command command) override {
        commands.push_back(command);
        if (onPerform) {
            onPerform(command);
        }
    }
    std::vector<player::Command> commands;
    std::function<void(player::Command)> onPerform;
};

class FixedDraws final : public DrawSource {
  public:
    void seed() override {}
    int draw(int /*count*/) override { return 0; }  // the shortest stretch: 10 ticks
};

struct ProgramWindow {
    RecordingPlayer player;
    FixedDraws draws;
    ui::QtSurface surface;
    ui::TForm1 form;
    ui::QtSurface::Attachment attached;

    explicit ProgramWindow(const skin::Skin& skin)
        : form((surface.useSkin(skin), surface), skin, player, &draws),
          attached(surface.attach(form)) {}
    QWindow* win() { return surface.windowHandle(); }
    bool show() {
        surface.show();
        return QTest::qWaitForWindowExposed(&surface);
    }
    // The window as the screen shows it.
    QImage onScreen() { return surface.screen()->grabWindow(surface.winId()).toImage(); }
    // Before a second click where a double-click would be taken: the platform's double-click
    // time, and a margin.
    static void waitOutDoubleClick() {
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    }
    // The window's own drawing, in device pixels.
    QImage shot() { return surface.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

}  // namespace seatrush::test
