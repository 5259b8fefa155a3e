// The credit line: its look with and without the pointer on the link, the pointer shape, and
// which presses open the link.

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "htmlabel.h"
#include "mousedriver.h"

using seatrush::THTMLabel;

namespace {

// The host's fill colour; with blue at 0x80 it counts as neither near-white nor near-yellow, so
// look() counts only the link's own ink.
const QColor kBackground(0x20, 0x30, 0x80);
// The label's offset inside the host. linkRect() is in label coordinates, so each grab pixel and
// mouse point adds this offset to reach host coordinates.
const QPoint kLabelPos(5, 5);
const QString kTarget = QStringLiteral("https://seatrush.example/ingyenes_programok");

// All three channels must exceed 220, so anti-aliased edge pixels count as neither white nor
// yellow.
bool nearWhite(QColor c) {
    return c.red() > 220 && c.green() > 220 && c.blue() > 220;
}
bool nearYellow(QColor c) {
    return c.red() > 220 && c.green() > 220 && c.blue() < 60;
}

struct Look {
    int white = 0;
    int yellow = 0;
    int longestYellowRun = 0;  // along one row
};

}  // namespace

// Registered in init() as the https and mailto handler, so QDesktopServices::openUrl records each
// URL here in call order instead of opening it.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    // Looked up by the name "open" passed to setUrlHandler, so it must stay a slot with this
    // signature.
    void open(const QUrl& url) { opened.append(url); }
};

class TestHtmLabel : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void hoverLook();
    void pointerShape();
    void pressesOpenTheLink_data();
    void pressesOpenTheLink();
    void targetThatIsNoAddress();

  private:
    Look look();
    void press(QPoint labelPos, Qt::MouseButton button);

    // Created in init() and deleted in cleanup() around every test function; deleting it also
    // deletes m_label, its child.
    QWidget* m_host = nullptr;
    THTMLabel* m_label = nullptr;
    MouseDriver m_mouse;
    UrlCatcher m_catcher;
};

void TestHtmLabel::init() {
    m_host = new QWidget;
    m_host->setFixedSize(200, 40);
    // Fixing the font keeps the text widths that hoverLook's bounds (link wider than 40, starting
    // past 40) depend on.
    m_host->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    QPalette palette = m_host->palette();
    palette.setColor(QPalette::Window, kBackground);
    // Black text is what the final check in hoverLook counts, as pixels with lightness under 20
    // left of the link.
    palette.setColor(QPalette::WindowText, Qt::black);
    m_host->setPalette(palette);
    m_host->setAutoFillBackground(true);
    m_label = new THTMLabel(kTarget, QStringLiteral("seatrush.example"), m_host);
    m_label->setGeometry(QRect(kLabelPos, QSize(177, 17)));
    m_host->show();
    // Grabs and mouse events need the window exposed first; QVERIFY returns early from init() if
    // it never is.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_mouse = MouseDriver{};
    m_mouse.window = m_host->windowHandle();
    m_mouse.park();
    m_catcher.opened.clear();
    // The schemeless target in targetThatIsNoAddress matches neither scheme, so nothing reaches
    // m_catcher for it.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_catcher, "open");
}

void TestHtmLabel::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    delete m_host;
}

// Scans the link rectangle in host coordinates, two rows past its bottom so an underline just
// under the text is counted. A run restarts at each non-yellow pixel, so longestYellowRun is the
// longest yellow streak within one row.
Look TestHtmLabel::look() {
    const QImage shot = m_host->grab().toImage();
    const QRect link = m_label->linkRect().translated(kLabelPos);
    Look result;
    for (int y = link.top(); y <= link.bottom() + 2; ++y) {
        int run = 0;
        for (int x = link.left(); x <= link.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            result.white += nearWhite(c);
            result.yellow += nearYellow(c);
            run = nearYellow(c) ? run + 1 : 0;
            result.longestYellowRun = std::max(result.longestYellowRun, run);
        }
    }
    return result;
}

// Moving first lets the label see the pointer over the spot before the press arrives.
void TestHtmLabel::press(QPoint labelPos, Qt::MouseButton button) {
    const QPoint p = kLabelPos + labelPos;
    m_mouse.move(p);
    m_mouse.press(p, button);
    m_mouse.release(p, button);
}

void TestHtmLabel::hoverLook() {
    const QRect link = m_label->linkRect();
    QVERIFY(link.width() > 40);
    QVERIFY(link.left() > 40);  // after "powered by: "

    // Plain white, no underline.
    Look plain = look();
    QVERIFY(plain.white > 20);
    QCOMPARE(plain.yellow, 0);

    m_mouse.move(kLabelPos + link.center());
    QVERIFY(m_label->linkHovered());
    Look hover = look();
    QCOMPARE(hover.white, 0);
    QVERIFY(hover.yellow > plain.white);  // the text plus its underline
    // A 60-pixel-wide link needs a yellow run of at least 54 pixels; only a line under the text,
    // not the letters, gives a run that long.
    QVERIFY2(hover.longestYellowRun >= link.width() * 9 / 10, "underlined");

    // Onto "powered by: ", then onto the link again and off the label altogether.
    m_mouse.move(kLabelPos + QPoint(5, link.center().y()));
    QVERIFY(!m_label->linkHovered());
    QCOMPARE(look().yellow, 0);
    m_mouse.move(kLabelPos + link.center());
    QVERIFY(m_label->linkHovered());
    // The label spans x 5 to 181 and y 5 to 21, so (190, 35) is inside the host but off the label.
    m_mouse.move(QPoint(190, 35));
    QVERIFY(!m_label->linkHovered());
    Look after = look();
    QCOMPARE(after.yellow, 0);
    QCOMPARE(after.white, plain.white);

    // "powered by: " is drawn in the window-text colour on the host's background.
    const QImage shot = m_host->grab().toImage();
    int dark = 0;
    // Covers the label's area left of the link, where "powered by: " is drawn.
    for (int y = 0; y < link.height(); ++y) {
        for (int x = 0; x < link.left(); ++x) {
            dark += shot.pixelColor(kLabelPos + QPoint(x, y)).lightness() < 20;
        }
    }
    QVERIFY(dark > 20);
}

void TestHtmLabel::pointerShape() {
    const QRect link = m_label->linkRect();
    m_mouse.move(kLabelPos + link.center());
    QCOMPARE(m_label->cursor().shape(), Qt::PointingHandCursor);
    m_mouse.move(kLabelPos + QPoint(5, link.center().y()));
    QCOMPARE(m_label->cursor().shape(), Qt::ArrowCursor);
    // Beside the link, past its end.
    m_mouse.move(kLabelPos + QPoint(link.right() + 3, link.center().y()));
    QCOMPARE(m_label->cursor().shape(), Qt::ArrowCursor);
}

// Each row runs pressesOpenTheLink once with that button.
void TestHtmLabel::pressesOpenTheLink_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestHtmLabel::pressesOpenTheLink() {
    QFETCH(int, button);
    const auto b = Qt::MouseButton(button);
    // Label coordinates: press() adds kLabelPos itself, while the direct m_mouse calls below add
    // it explicitly.
    const QPoint onLink = m_label->linkRect().center();

    press(onLink, b);
    QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(kTarget)});

    // Both presses of a double-click open it.
    m_mouse.doublePress(kLabelPos + onLink, b);
    m_mouse.release(kLabelPos + onLink, b);
    // One URL from the single press above plus one from the double-click makes 2.
    QCOMPARE(m_catcher.opened.size(), 2);

    // A press on "powered by: " or past the link's end opens nothing.
    press(QPoint(5, onLink.y()), b);
    press(QPoint(m_label->linkRect().right() + 3, onLink.y()), b);
    QCOMPARE(m_catcher.opened.size(), 2);
}

void TestHtmLabel::targetThatIsNoAddress() {
    // Records each OnAnchorClick emission; argument 0 holds the target as a string.
    QSignalSpy anchors(m_label, &THTMLabel::OnAnchorClick);
    const QPoint onLink = m_label->linkRect().center();
    // With no scheme, the press emits OnAnchorClick with the raw target and nothing reaches the
    // URL handlers.
    m_label->setLinkTarget(QStringLiteral("seatrush.example/ingyenes_programok"));
    press(onLink, Qt::LeftButton);
    QVERIFY(m_catcher.opened.isEmpty());
    QCOMPARE(anchors.count(), 1);
    QCOMPARE(anchors.at(0).at(0).toString(), QStringLiteral("seatrush.example/ingyenes_programok"));

    m_label->setLinkTarget(QStringLiteral("mailto:host@seatrush.example"));
    press(onLink, Qt::LeftButton);
    QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:host@seatrush.example"))});
    // The mailto target goes to the handler without a second emission, so the count stays at 1.
    QCOMPARE(anchors.count(), 1);
}

QTEST_MAIN(TestHtmLabel)
#include "tst_htmlabel.moc"
