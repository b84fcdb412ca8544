/*
 * Resizes a docked sibling by mouse drag. A press records the global position and the control's
 * extent. Each move computes the new extent from the offset since the press, not since the last
 * move, then clamps it and lays the parent out again. Release ends the drag.
 */
#include "ui/shell/splitter.h"

#include "ui/shell/align_layout.h"

#include <QMouseEvent>

#include <limits>

namespace ui {

namespace {
constexpr int kThickness = 8;
constexpr int kMinExtent = 30;
} // namespace

Splitter::Splitter(const QString &name, Align align, QWidget *control, QWidget *parent)
    : QWidget(parent), m_align(align), m_control(control)
{
    setObjectName(name);
    resize(kThickness, kThickness);
    if (horizontal()) {
        setFixedWidth(kThickness);
        setCursor(Qt::SplitHCursor);
    } else {
        setFixedHeight(kThickness);
        setCursor(Qt::SplitVCursor);
    }
}

bool Splitter::horizontal() const { return m_align == Align::Left || m_align == Align::Right; }

void Splitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_control)
        return;
    m_dragging = true;
    m_pressPos = event->globalPosition().toPoint();
    m_pressExtent = horizontal() ? m_control->width() : m_control->height();
}

void Splitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_control)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressPos;
    int moved = horizontal() ? delta.x() : delta.y();
    // A control docked right or bottom grows as the bar moves towards the origin.
    if (m_align == Align::Right || m_align == Align::Bottom)
        moved = -moved;

    const int current = horizontal() ? m_control->width() : m_control->height();
    const int least = qMax(kMinExtent, horizontal() ? m_control->minimumWidth() : m_control->minimumHeight());
    int most = std::numeric_limits<int>::max();
    if (auto *layout = qobject_cast<AlignLayout *>(parentWidget() ? parentWidget()->layout() : nullptr)) {
        const QRect client = layout->clientRect();
        // Horizontally the room is the client width minus the client's minimum width; vertically
        // it is the whole client height.
        const int room = horizontal() ? client.width() - layout->clientMinimumWidth() : client.height();
        most = current + qMax(0, room);
    }
    // most is raised to least when room is short. For example, a Right-docked control 200 wide,
    // dragged 50 leftwards, becomes 250. If the client has only 20 to spare, it stops at 220.
    const int extent = qBound(least, m_pressExtent + moved, qMax(least, most));
    if (extent == current)
        return;
    if (horizontal())
        m_control->resize(extent, m_control->height());
    else
        m_control->resize(m_control->width(), extent);
    if (QLayout *layout = parentWidget() ? parentWidget()->layout() : nullptr) {
        // invalidate then activate applies the new size at once rather than on a later layout
        // pass.
        layout->invalidate();
        layout->activate();
    }
}

void Splitter::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }

} // namespace ui
