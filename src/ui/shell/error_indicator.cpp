/*
 * Paints the indicator as a sunken panel frame, fixed at 22 pixels wide, holding a red disc shaded
 * by a radial gradient, and turns a left-button release inside the widget into clicked().
 */
#include "ui/shell/error_indicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace ui {

ErrorIndicator::ErrorIndicator(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedWidth(22);
}

void ErrorIndicator::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = contentsRect();
    // The disc is the smaller side of the contents less 4, centred: a 20x18 contents rect gives a
    // 14-pixel disc.
    const qreal d = qMin(area.width(), area.height()) - 4;
    const QRectF light(area.center().x() - d / 2, area.center().y() - d / 2, d, d);
    QRadialGradient glow(light.center() - QPointF(d / 5, d / 5), d * 0.7);
    glow.setColorAt(0, QColor(255, 170, 160));
    glow.setColorAt(0.45, QColor(230, 20, 20));
    glow.setColorAt(1, QColor(130, 0, 0));
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(glow);
    p.drawEllipse(light);
}

void ErrorIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ui
