#pragma once
// The credit line: "powered by: " in the control's font and window-text colour, then one link.
// The link is drawn plain in URLColor, and underlined in HoverFontColor while the pointer is on
// it. A press of any button on the link opens its target when that is a web or mail address.

#include <QColor>
#include <QRect>
#include <QString>

#include "skinwidget.h"

namespace seatrush {

class THTMLabel : public SkinWidget {
    Q_OBJECT
  public:
    THTMLabel(const QString& linkTarget, const QString& linkText, QWidget* parent = nullptr);

    static QString prefixText() { return QStringLiteral("powered by: "); }

    const QString& linkTarget() const { return m_target; }
    const QString& linkText() const { return m_text; }
    void setLinkTarget(const QString& target);
    void setLinkText(const QString& text);

    QColor URLColor() const { return m_urlColor; }
    QColor HoverFontColor() const { return m_hoverColor; }
    void setURLColor(const QColor& colour);
    void setHoverFontColor(const QColor& colour);

    // Where the link's text lies, in the control's coordinates.
    QRect linkRect() const;
    bool linkHovered() const { return m_hover; }

  signals:
    // A press on a link whose target the shell would not open.
    void OnAnchorClick(const QString& target);

  protected:
    void press(Qt::MouseButton button, QPoint pos, bool doubleClickSecondPress) override;
    void pointerMove(QPoint pos, Qt::MouseButtons buttons) override;
    void leave() override;
    void draw(QPainter& painter) override;

  private:
    void setHover(bool on);

    QString m_target;
    QString m_text;
    QColor m_urlColor = Qt::white;
    QColor m_hoverColor = Qt::yellow;
    bool m_hover = false;
};

}  // namespace seatrush
