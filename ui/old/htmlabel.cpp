/*
 * Draws a fixed prefix and a link text side by side on one baseline, and reacts to the pointer
 * only over the link's rectangle. Hovering changes the link's colour, underline and cursor. A
 * press opens the target or passes it on through OnAnchorClick.
 */
#include "htmlabel.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>
#include <QUrl>

namespace seatrush {

THTMLabel::THTMLabel(const QString& linkTarget, const QString& linkText, QWidget* parent)
    : SkinWidget(parent), m_target(linkTarget), m_text(linkText) {
    setCursor(Qt::ArrowCursor);
}

void THTMLabel::setLinkTarget(const QString& target) {
    m_target = target;
}

void THTMLabel::setLinkText(const QString& text) {
    m_text = text;
    update();
}

void THTMLabel::setURLColor(const QColor& colour) {
    m_urlColor = colour;
    update();
}

void THTMLabel::setHoverFontColor(const QColor& colour) {
    m_hoverColor = colour;
    update();
}

QRect THTMLabel::linkRect() const {
    const QFontMetrics metrics(font());
    // The link starts where the prefix's width ends and is one font height tall; intersecting with
    // rect() keeps the hit area inside the control when the text runs past its edge.
    const QRect text(metrics.horizontalAdvance(prefixText()), 0, metrics.horizontalAdvance(m_text),
                     metrics.height());
    return text.intersected(rect());
}

void THTMLabel::draw(QPainter& painter) {
    // No background: what lies beneath shows around the text.
    const QFontMetrics metrics(font());
    // Using ascent as the baseline puts the text's top at y 0, matching linkRect's top.
    const int baseline = metrics.ascent();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPoint(0, baseline), prefixText());

    QFont linkFont = font();
    linkFont.setUnderline(m_hover);
    painter.setFont(linkFont);
    painter.setPen(m_hover ? m_hoverColor : m_urlColor);
    painter.drawText(QPoint(metrics.horizontalAdvance(prefixText()), baseline), m_text);
}

void THTMLabel::setHover(bool on) {
    // The cursor is set only when hover changes, not on every move.
    if (on != m_hover) {
        m_hover = on;
        setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void THTMLabel::pointerMove(QPoint pos, Qt::MouseButtons) {
    const QRect link = linkRect();
    const bool wasOn = m_hover;
    setHover(link.contains(pos));
    // Leaving the link also repaints it, so the underline and the hover colour go away.
    if (m_hover || wasOn) {
        repaint(link);
    }
}

void THTMLabel::leave() {
    if (m_hover) {
        setHover(false);
        repaint(linkRect());
    }
}

void THTMLabel::press(Qt::MouseButton, QPoint pos, bool) {
    if (!linkRect().contains(pos)) {
        return;
    }
    // Any button counts. The target is opened when it contains "://" or "mailto:" anywhere;
    // otherwise it is handed to OnAnchorClick.
    if (m_target.contains(QLatin1String("://")) || m_target.contains(QLatin1String("mailto:"))) {
        // What the desktop makes of the address is not looked at.
        QDesktopServices::openUrl(QUrl(m_target));
    } else {
        emit OnAnchorClick(m_target);
    }
}

}  // namespace seatrush
