#pragma once
// Mouse input fed in where the window system feeds it, so Qt's own routing applies: the
// implicit grab, enter/leave, and double-click detection from the timestamps.

#include <QtTest/qtestmouse.h>
#include <QCoreApplication>
#include <QPoint>
#include <QWindow>

struct MouseDriver {
    QWindow* window = nullptr;
    Qt::MouseButtons held;
    int timestamp = 100000;

    void send(QPoint pos, Qt::MouseButton button, QEvent::Type type) {
        qt_handleMouseEvent(window, pos, window->mapToGlobal(pos), held, button, type, {},
                            timestamp);
        QCoreApplication::processEvents();
    }
    // Qt drops a move to where the pointer already is, and a new window may open under the
    // place where the last test left it: start every test from a corner.
    void park() { move(QPoint(window->width() - 1, window->height() - 1)); }
    void move(QPoint pos) {
        timestamp += 1000;
        send(pos, Qt::NoButton, QEvent::MouseMove);
    }
    // Far apart in time from the previous press, so never a double-click.
    void press(QPoint pos, Qt::MouseButton button) {
        timestamp += 1000;
        held |= button;
        send(pos, button, QEvent::MouseButtonPress);
    }
    // Right after the previous press and release at the same place: Qt reports it as the
    // second press of a double-click.
    void doublePress(QPoint pos, Qt::MouseButton button) {
        timestamp += 10;
        held |= button;
        send(pos, button, QEvent::MouseButtonPress);
    }
    void release(QPoint pos, Qt::MouseButton button) {
        timestamp += 10;
        held &= ~Qt::MouseButtons(button);
        send(pos, button, QEvent::MouseButtonRelease);
    }
};
