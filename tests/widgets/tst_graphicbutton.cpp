// The image button's states, clicks and drawing, with small synthetic pictures on a host.
//
// The host shows a plain background. The button stands at (10, 10) and is 30 x 10; its
// pictures are 20 x 14, so columns 20-29 of the button lie beside the picture and the
// picture's rows 10-13 lie below the button. Each picture is one colour, with a key-coloured
// 3 x 3 block at (2..4, 2..4) and the bottom-left corner (row 13, columns 0-4) in the colour
// that the picture's bottom-left pixel gives.

#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <vector>

#include "graphicbutton.h"
#include "mousedriver.h"

using seatrush::TglGraphicButton;
using State = TglGraphicButton::State;

namespace {

const QColor kBackground(0x20, 0x30, 0x40);
const QColor kKey(0xff, 0x00, 0xff);
const QColor kPassive(0xc0, 0x00, 0x00);
const QColor kActive(0x00, 0xc0, 0x00);
const QColor kPushed(0x00, 0x00, 0xc0);
const QPoint kButtonPos(10, 10);

QImage glyph(const QColor& fill, const QColor& corner = kKey) {
    QImage image(20, 14, QImage::Format_RGB32);
    image.fill(fill);
    for (int y = 2; y <= 4; ++y) {
        for (int x = 2; x <= 4; ++x) {
            image.setPixelColor(x, y, kKey);
        }
    }
    for (int x = 0; x <= 4; ++x) {
        image.setPixelColor(x, 13, corner);
    }
    return image;
}

struct Host {
    QWidget widget;
    TglGraphicButton* button;
    MouseDriver mouse;

    Host() {
        widget.setFixedSize(200, 100);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, kBackground);
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
        button = new TglGraphicButton(&widget);
        button->setGeometry(QRect(kButtonPos, QSize(30, 10)));
        button->setGlyphPassive(glyph(kPassive));
        button->setGlyphActive(glyph(kActive));
        button->setGlyphPushed(glyph(kPushed));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        mouse.window = widget.windowHandle();
        mouse.park();
    }
    // Button coordinates to host coordinates.
    static QPoint at(QPoint p) { return kButtonPos + p; }
    QColor shown(QPoint p) { return widget.grab().toImage().pixelColor(at(p)); }
};

enum Op { Move, Press, Release, DoublePress, PressRight, ReleaseRight, PressMiddle, ReleaseMiddle };

struct Step {
    Op op;
    QPoint pos;  // button coordinates
    State state;
    bool pressed;
    int clicks;  // clicks so far
};

using Script = std::vector<Step>;

constexpr State P = State::passive;
constexpr State A = State::active;
constexpr State U = State::pushed;

const QPoint kOn(5, 5);        // a picture pixel inside the button
const QPoint kOnKey(3, 3);     // a key-coloured pixel inside the button
const QPoint kBeside(25, 5);   // inside the button, right of the picture
const QPoint kBelow(10, 11);   // below the button, on the picture
const QPoint kBelow2(11, 12);  // the same band
const QPoint kAway(140, 70);   // on the host, far from the button

}  // namespace

Q_DECLARE_METATYPE(Script)

class TestGraphicButton : public QObject {
    Q_OBJECT
  private slots:
    void scripts_data();
    void scripts();
    void drawing();
    void keyColourTakenFromThePictureDrawn();
    void opaqueWhenNotTransparent();
    void clickThatSwapsButtons();
};

void TestGraphicButton::scripts_data() {
    QTest::addColumn<Script>("script");
    // clang-format off
    QTest::newRow("hover, click, leave") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Release, kOn, A, false, 1},
        {Move, kAway, P, false, 1}};
    QTest::newRow("key pixel is not over; a press there still clicks") << Script{
        {Move, kOnKey, P, false, 0}, {Press, kOnKey, P, false, 0},
        {Release, kOnKey, P, false, 1}};
    QTest::newRow("beside the picture: no pushed picture, the release clicks") << Script{
        {Move, kOn, A, false, 0}, {Move, kBeside, P, false, 0}, {Press, kBeside, P, false, 0},
        {Release, kBeside, P, false, 1}};
    QTest::newRow("passive press, then over: active, not pushed") << Script{
        {Move, kOnKey, P, false, 0}, {Press, kOnKey, P, false, 0}, {Move, kOn, A, false, 0},
        {Release, kOn, P, false, 1}};
    // Leaving the rectangle gives a leave after the move; held there, it shows pushed again.
    QTest::newRow("band below the button: pushed while held, no click") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, kBelow, P, true, 0},
        {Move, kBelow2, U, true, 0}, {Release, kBelow2, A, false, 0}};
    QTest::newRow("press, move out, release outside: no click") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, kBeside, P, true, 0},
        {Move, kAway, P, true, 0}, {Release, kAway, P, false, 0}, {Move, kOn, A, false, 0}};
    QTest::newRow("move back in before the release: pushed, clicks") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, kAway, P, true, 0},
        {Move, kOn, U, true, 0}, {Release, kOn, A, false, 1}};
    QTest::newRow("drag off to the left and above") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Move, {-3, 5}, P, true, 0},
        {Move, {5, -2}, P, true, 0}, {Release, {5, -2}, P, false, 0}};
    QTest::newRow("double-click gives one click") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {Release, kOn, A, false, 1},
        {DoublePress, kOn, U, true, 1}, {Release, kOn, A, false, 1}};
    QTest::newRow("right button over active: passive until the next move") << Script{
        {Move, kOn, A, false, 0}, {PressRight, kOn, A, false, 0},
        {ReleaseRight, kOn, P, false, 0}, {Move, {6, 5}, A, false, 0}};
    QTest::newRow("right button while passive") << Script{
        {Move, kOnKey, P, false, 0}, {PressRight, kOnKey, P, false, 0},
        {ReleaseRight, kOnKey, P, false, 0}};
    // Any release clears the flag; the left release still clicks.
    QTest::newRow("middle release while pushed") << Script{
        {Move, kOn, A, false, 0}, {Press, kOn, U, true, 0}, {PressMiddle, kOn, U, true, 0},
        {ReleaseMiddle, kOn, A, false, 0}, {Move, {6, 5}, A, false, 0},
        {Release, {6, 5}, P, false, 1}};
    // clang-format on
}

void TestGraphicButton::scripts() {
    QFETCH(Script, script);
    Host host;
    QSignalSpy clicks(host.button, &TglGraphicButton::OnClick);
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Step& step = script[i];
        const QPoint p = Host::at(step.pos);
        switch (step.op) {
            case Move:
                host.mouse.move(p);
                break;
            case Press:
                host.mouse.press(p, Qt::LeftButton);
                break;
            case DoublePress:
                host.mouse.doublePress(p, Qt::LeftButton);
                break;
            case Release:
                host.mouse.release(p, Qt::LeftButton);
                break;
            case PressRight:
                host.mouse.press(p, Qt::RightButton);
                break;
            case ReleaseRight:
                host.mouse.release(p, Qt::RightButton);
                break;
            case PressMiddle:
                host.mouse.press(p, Qt::MiddleButton);
                break;
            case ReleaseMiddle:
                host.mouse.release(p, Qt::MiddleButton);
                break;
        }
        const QByteArray where = "step " + QByteArray::number(int(i) + 1);
        QVERIFY2(host.button->state() == step.state,
                 where + ": state " + QByteArray::number(int(host.button->state())));
        QVERIFY2(host.button->pressedFlag() == step.pressed, where + ": pressed flag");
        QVERIFY2(clicks.count() == step.clicks,
                 where + ": clicks " + QByteArray::number(clicks.count()));
    }
}

void TestGraphicButton::drawing() {
    Host host;
    // Passive: the picture where it is not key-coloured, the host elsewhere; clipped to the
    // button, so the picture's rows below it do not show.
    QCOMPARE(host.shown(kOn), kPassive);
    QCOMPARE(host.shown({19, 9}), kPassive);
    QCOMPARE(host.shown(kOnKey), kBackground);
    QCOMPARE(host.shown(kBeside), kBackground);
    QCOMPARE(host.shown(kBelow), kBackground);

    host.mouse.move(Host::at(kOn));
    QCOMPARE(host.shown(kOn), kActive);
    QCOMPARE(host.shown(kOnKey), kBackground);
    host.mouse.press(Host::at(kOn), Qt::LeftButton);
    QCOMPARE(host.shown(kOn), kPushed);
    QCOMPARE(host.shown(kOnKey), kBackground);
}

void TestGraphicButton::keyColourTakenFromThePictureDrawn() {
    Host host;
    const QColor other(0x10, 0x90, 0x90);
    host.button->setGlyphPassive(glyph(kPassive, other));
    // The 3 x 3 block is no longer the key colour: drawn, and over the button.
    QCOMPARE(host.shown(kOnKey), kKey);
    host.mouse.move(Host::at(kOnKey));
    QCOMPARE(host.button->state(), State::active);
    // The active picture keeps magenta as its key: the block is not over it.
    host.mouse.move(Host::at({4, 4}));
    QCOMPARE(host.button->state(), State::passive);

    host.button->setGlyphPassive(glyph(kPassive));
    QCOMPARE(host.shown(kOnKey), kBackground);
}

void TestGraphicButton::opaqueWhenNotTransparent() {
    Host host;
    host.button->setTransparent(false);
    QCOMPARE(host.shown(kOnKey), kKey);
    QCOMPARE(host.shown(kBeside), kBackground);
    // The over test still leaves the key colour out.
    host.mouse.move(Host::at(kOnKey));
    QCOMPARE(host.button->state(), State::passive);
}

// Two buttons on one rectangle, each hiding itself and showing the other when clicked, as
// the window's Start and Stop do.
void TestGraphicButton::clickThatSwapsButtons() {
    Host host;
    TglGraphicButton* first = host.button;
    auto* second = new TglGraphicButton(&host.widget);
    second->setGeometry(first->geometry());
    const QColor secondPassive(0x80, 0x80, 0x00);
    second->setGlyphPassive(glyph(secondPassive));
    second->setGlyphActive(glyph(kActive));
    second->setGlyphPushed(glyph(kPushed));
    second->hide();
    int firstClicks = 0;
    int secondClicks = 0;
    connect(first, &TglGraphicButton::OnClick, this, [&] {
        ++firstClicks;
        first->hide();
        second->show();
    });
    connect(second, &TglGraphicButton::OnClick, this, [&] {
        ++secondClicks;
        second->hide();
        first->show();
    });

    // A double-click: the first click swaps, the second press lands on the other button and
    // clicks nothing.
    const QPoint p = Host::at(kOn);
    host.mouse.move(p);
    host.mouse.press(p, Qt::LeftButton);
    host.mouse.release(p, Qt::LeftButton);
    host.mouse.doublePress(p, Qt::LeftButton);
    host.mouse.release(p, Qt::LeftButton);
    QCOMPARE(firstClicks, 1);
    QCOMPARE(secondClicks, 0);
    QVERIFY(!first->isVisible());
    QVERIFY(second->isVisible());
    // Hidden by its own click, the first button went back to rest after the release.
    QCOMPARE(first->state(), State::passive);
    QCOMPARE(host.shown(kOn), secondPassive);

    host.mouse.move(p + QPoint(1, 0));
    QCOMPARE(second->state(), State::active);
    host.mouse.press(p, Qt::LeftButton);
    host.mouse.release(p, Qt::LeftButton);
    QCOMPARE(secondClicks, 1);
    QVERIFY(first->isVisible());
    QCOMPARE(second->state(), State::passive);
    // Shown again, it draws the state it has.
    QCOMPARE(host.shown(kOn), kPassive);
}

QTEST_MAIN(TestGraphicButton)
#include "tst_graphicbutton.moc"
