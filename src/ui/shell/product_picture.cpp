/*
 * Paints the about-box picture into a fixed-size pixmap on each call. The layers are a vertical
 * sky gradient, a soft radial highlight, a ring of eight dots around three figures, a divider
 * line, two centred text lines and a one-pixel border. Painting order is stacking order, so each
 * layer covers the earlier ones.
 */
#include "ui/shell/product_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace ui {

namespace {
constexpr int kWidth = 164;
constexpr int kHeight = 277;

// A figure of a person: head and shoulders, centred on x, feet at baseline.
void drawPerson(QPainter &p, qreal x, qreal baseline, qreal scale, const QColor &colour)
{
    // The head's centre is 34·scale above the baseline, with radius 13·scale. The shoulders are
    // two cubic curves rising from the baseline to 17·scale at the centre, 48·scale wide in all.
    // At scale 0.75 the head radius is 9.75.
    p.setBrush(colour);
    const qreal head = 13 * scale;
    p.drawEllipse(QPointF(x, baseline - 34 * scale), head, head);
    QPainterPath body;
    const qreal w = 24 * scale;
    body.moveTo(x - w, baseline);
    body.cubicTo(x - w, baseline - 22 * scale, x - w * 0.55, baseline - 17 * scale, x, baseline - 17 * scale);
    body.cubicTo(x + w * 0.55, baseline - 17 * scale, x + w, baseline - 22 * scale, x + w, baseline);
    body.closeSubpath();
    p.drawPath(body);
}
} // namespace

QPixmap productPicture()
{
    // The pixmap is not cleared first, because the opaque sky fill below covers every pixel.
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(18, 46, 94));
    sky.setColorAt(0.6, QColor(33, 96, 150));
    sky.setColorAt(1, QColor(64, 150, 180));
    p.fillRect(pixmap.rect(), sky);

    QRadialGradient light(QPointF(kWidth * 0.3, 40), 150);
    light.setColorAt(0, QColor(255, 255, 255, 60));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pixmap.rect(), light);

    // A ring of members joined around the organisation.
    const QPointF centre(kWidth / 2.0, 112);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 62, 62);
    p.drawEllipse(centre, 44, 44);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        // Each step of π/4 places the eight dots 45 degrees apart on the circle of radius 62. With
        // y pointing down, i = 2 gives the dot straight below the centre at (82, 174).
        const qreal angle = i * 3.14159265358979 / 4;
        const QPointF dot = centre + QPointF(62 * std::cos(angle), 62 * std::sin(angle));
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(dot, 3.5, 3.5);
    }
    // The two fainter figures stand 22 pixels either side of the centre. The larger one is drawn
    // last and 4 pixels lower, so it stands in front.
    drawPerson(p, centre.x() - 22, centre.y() + 26, 0.75, QColor(190, 220, 240, 200));
    drawPerson(p, centre.x() + 22, centre.y() + 26, 0.75, QColor(190, 220, 240, 200));
    drawPerson(p, centre.x(), centre.y() + 30, 1.0, QColor(255, 255, 255, 235));

    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(QPointF(24, 200), QPointF(kWidth - 24, 200));

    QFont name(QStringLiteral("Arial"));
    name.setPixelSize(24);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 208, kWidth, 30), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ORVEL"));

    QFont product(QStringLiteral("Arial"));
    product.setPixelSize(15);
    product.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(product);
    p.setPen(QColor(220, 236, 248));
    p.drawText(QRectF(0, 238, kWidth, 22), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Plenarix"));

    p.setPen(QPen(QColor(10, 30, 60), 1));
    p.setBrush(Qt::NoBrush);
    // The 0.5 offset lines the 1-pixel pen up with whole pixels, so the border stays sharp at the
    // pixmap edge with antialiasing on.
    p.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));
    return pixmap;
}

} // namespace ui
