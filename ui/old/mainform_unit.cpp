#include "mainform_unit.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStringList>
#include <cstdlib>

// Outside any namespace, as Qt's resource initialisers must be called.
static void initResources() {
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(mainform);
}

namespace seatrush {

namespace {

void ensureResources() {
    static const bool done = [] {
        initResources();
        return true;
    }();
    (void)done;
}

// The blackletter face named first where it is installed, else our embedded one.
QStringList countdownFamilies() {
    static const QStringList families = [] {
        QStringList result{QStringLiteral("Old English Text MT")};
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/countdown.ttf"));
        if (id >= 0) {
            result += QFontDatabase::applicationFontFamilies(id);
        }
        result += QStringLiteral("serif");
        return result;
    }();
    return families;
}

// "MS Sans Serif" at 8 points on a 96 dpi screen: 11 pixels high. Where it is missing, a free
// sans serif of the same size stands in.
QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

QFont countdownFont() {
    QFont font;
    font.setFamilies(countdownFamilies());
    font.setPixelSize(32);
    font.setBold(true);
    return font;
}

#ifndef SEATRUSH_CREDIT_URL
#error "SEATRUSH_CREDIT_URL must be defined by the build"
#endif
#ifndef SEATRUSH_CREDIT_TEXT
#error "SEATRUSH_CREDIT_TEXT must be defined by the build"
#endif

}  // namespace

QIcon mainIcon() {
    ensureResources();
    return QIcon(QStringLiteral(":/seatrush/mainicon.ico"));
}

// --- TTimer ---------------------------------------------------------------------------------

TTimer::TTimer(QObject* owner) : QObject(owner) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::OnTimer);
    m_timer.start();
}

void TTimer::setEnabled(bool on) {
    if (on == m_timer.isActive()) {
        // QTimer::start() would restart a running timer and lose its rhythm.
        return;
    }
    if (on) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void TTimer::setInterval(int ms) {
    m_timer.setInterval(ms);
}

// --- TLabel ---------------------------------------------------------------------------------

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    adjustSize();  // keeps the top-left corner
}

// A press on the label is the label's: it does not go on to the picture beneath.
void TLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void TLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// --- TForm1 ---------------------------------------------------------------------------------

// The game's effects on this window's controls and on the player.
class TForm1::Effects final : public GameEffects {
  public:
    explicit Effects(TForm1& form) : form_(form) {}

    void send(std::string_view word) override { form_.controlwinamp(word); }
    void showCountdown() override { form_.ss->setVisible(true); }
    void hideCountdown() override { form_.ss->setVisible(false); }
    void setCountdown(int n) override { form_.ss->setCaption(QString::number(n)); }
    void hidePressed(Sender sender) override {
        if (auto* control = qobject_cast<QWidget*>(static_cast<QObject*>(sender))) {
            control->setVisible(false);
        }
    }
    void showStart() override { form_.btn_start->setVisible(true); }
    void showStop() override { form_.btn_stop->setVisible(true); }
    void timerOn() override { form_.Timer1->setEnabled(true); }
    void timerOff() override { form_.Timer1->setEnabled(false); }
    // At once, so that the window shows the new state before a command to the player, which may
    // take a while, goes out.
    void repaint() override { form_.repaint(); }

  private:
    TForm1& form_;
};

namespace {

TglGraphicButton* makeButton(QWidget* parent, const char* name, QRect geometry,
                             const skin::ButtonPictures& pictures) {
    auto* button = new TglGraphicButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setGlyphPassive(pictures.passive);
    button->setGlyphActive(pictures.active);
    button->setGlyphPushed(pictures.pushed);
    button->setTransparent(true);
    return button;
}

}  // namespace

TForm1::TForm1(const skin::Skin& skin, PlayerChannel& channel, DrawSource* draws, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      effects_(std::make_unique<Effects>(*this)),
      ownDraws_(draws != nullptr ? nullptr : std::make_unique<ClockSeededDraws>()),
      remote_(channel),
      game_(*effects_, draws != nullptr ? *draws : *ownDraws_),
      processEnd_([](int exitCode) { std::exit(exitCode); }) {
    ensureResources();
    setObjectName(QStringLiteral("Form1"));
    // The taskbar and window lists show the application's title.
    setWindowTitle(QStringLiteral("Seatrush"));
    setWindowIcon(mainIcon());
    setFont(windowFont());
    {
        // clBtnFace, hidden behind the background picture.
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Button));
        setPalette(pal);
    }
    // No border: the client area is the whole window. Placed as it stands, not centred.
    setFixedSize(550, 307);
    move(620, 165);

    // Created in this order, each child above the ones before it.
    WndActImage1 = new TWndActImage(this);
    WndActImage1->setObjectName(QStringLiteral("WndActImage1"));
    WndActImage1->setGeometry(rect());
    WndActImage1->setPicture(skin.background);

    btn_start = makeButton(this, "btn_start", QRect(37, 51, 197, 92), skin.start);
    btn_close = makeButton(this, "btn_close", QRect(504, 269, 42, 37), skin.close);

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    glGraphicButton3 = makeButton(this, "glGraphicButton3", QRect(0, 252, 64, 56), skin.help);

    Image1 = new SkinWidget(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(79, 175);
    Image1->setAutoSize(true);
    Image1->setPicture(skin.instructions);

    btn_stop = makeButton(this, "btn_stop", QRect(37, 51, 197, 92), skin.stop);
    btn_stop->setVisible(false);

    ss = new TLabel(this);
    ss->setObjectName(QStringLiteral("ss"));
    ss->setFont(countdownFont());
    {
        QPalette pal = ss->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        ss->setPalette(pal);
    }
    ss->move(112, 144);
    ss->setCaption(QStringLiteral("15"));
    ss->setVisible(false);

    HTMLabel1 = new THTMLabel(QStringLiteral(SEATRUSH_CREDIT_URL),
                              QStringLiteral(SEATRUSH_CREDIT_TEXT), this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setGeometry(248, 288, 177, 17);
    HTMLabel1->setURLColor(Qt::white);
    HTMLabel1->setHoverFontColor(Qt::yellow);

    connect(btn_start, &TglGraphicButton::OnClick, this, [this] { btn_startClick(btn_start); });
    connect(btn_close, &TglGraphicButton::OnClick, this, [this] { btn_closeClick(btn_close); });
    connect(glGraphicButton3, &TglGraphicButton::OnClick, this,
            [this] { glGraphicButton3Click(glGraphicButton3); });
    connect(btn_stop, &TglGraphicButton::OnClick, this, [this] { btn_stopClick(btn_stop); });
    connect(Timer1, &TTimer::OnTimer, this, [this] { Timer1Timer(Timer1); });

    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(QObject*) {
    game_.formCreate([this] { doubleBuffer(); });
}

// Qt's backing store already draws every repaint into an off-screen image and puts it on the
// screen in one step. What is left is to skip the form's own fill beneath the opaque background
// picture when it covers the whole window. The picture itself is not marked opaque: Qt then
// leaves it out of the form's repaint, and a repaint must draw the whole window.
void TForm1::doubleBuffer() {
    const QImage& background = WndActImage1->picture();
    const bool covers = background.width() >= width() && background.height() >= height() &&
                        !background.hasAlphaChannel();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
    setAttribute(Qt::WA_NoSystemBackground, covers);
}

void TForm1::btn_startClick(QObject* Sender) {
    game_.startClick(Sender);
}

void TForm1::btn_stopClick(QObject* Sender) {
    game_.stopClick(Sender);
}

void TForm1::Timer1Timer(QObject*) {
    game_.tick();
}

void TForm1::glGraphicButton3Click(QObject*) {
    Image1->setVisible(!Image1->isVisible());
}

// The orderly exit: the window goes with its controls and its timer, which so stops ticking,
// then the process ends with exit code 0 through std::exit, which runs the exit procedures and
// the libraries' finalisation without going back to the event loop, so that no queued tick or
// click is handled after the close. Nothing is said to the player: a running game is simply
// left as it stands.
void TForm1::btn_closeClick(QObject*) {
    const ProcessEnd end = processEnd_;
    hide();
    delete this;
    end(0);
}

void TForm1::controlwinamp(std::string_view word) {
    remote_.controlwinamp(word);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The background always fills the whole client area.
    WndActImage1->setGeometry(rect());
}

}  // namespace seatrush
