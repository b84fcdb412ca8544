/*
 * Shows a column drag as an overlay covering the whole view. Each moveTo() works out the target
 * from scratch: the group-by box first, then the header strip, then the ungroup fallback. It
 * stores that target with an indicator rectangle and repaints. drop() applies the stored target to
 * the view. Escape, caught by an application-wide event filter, and drop() both set m_cancelled.
 * After either one, moveTo() and drop() do nothing.
 */
#include "ui/grid/column_drag.h"

#include "ui/grid/grid_column.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/group_by_box.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui::grid {

ColumnDrag::ColumnDrag(TableView *view, GridColumn *column, Source source, const QPoint &hotSpot)
    : QWidget(view), m_view(view), m_column(column), m_source(source)
{
    setObjectName(QStringLiteral("columnDrag"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    const QFontMetrics fm(font());
    // The caption width gets 24 px and the font height gets 8 px; e.g. a caption 60 px wide with a
    // 14 px font gives an 84×22 image.
    m_imageSize = QSize(fm.horizontalAdvance(column->caption()) + 24, fm.height() + 8);
    // The hot spot is clamped into the image so the pointer always lies on the drawn caption; x =
    // 100 in an 84-wide image becomes 83.
    m_hotSpot = QPoint(std::clamp(hotSpot.x(), 0, m_imageSize.width() - 1),
                       std::clamp(hotSpot.y(), 0, m_imageSize.height() - 1));
    setGeometry(view->rect());
    view->setColumnDrag(this);
    // Escape reaches whichever widget has the focus; the drag listens to all of them.
    qApp->installEventFilter(this);
    raise();
    show();
}

ColumnDrag::~ColumnDrag() = default;

bool ColumnDrag::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first Escape is consumed; once cancelled or dropped, further Escapes reach their
    // widgets as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_cancelled) {
        m_cancelled = true;
        m_target = Target::None;
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ColumnDrag::moveTo(const QPoint &pos)
{
    if (m_cancelled)
        return;
    m_pos = pos;
    // Every target field is reset first so nothing from the previous position survives into a new
    // or empty target.
    m_target = Target::None;
    m_before = nullptr;
    m_groupSlot = -1;
    m_indicator = QRect();
    const CustomizeOptions &co = m_view->optionsCustomize();
    const GroupByBox *box = m_view->groupByBox();
    const GridHeader *header = m_view->header();
    // Only a column bound to a field (fieldIndex >= 0) can be grouped.
    const bool grouping = co.columnGrouping && m_column->fieldIndex() >= 0;
    const QRect boxRect = box->isVisible() ? box->geometry() : QRect();
    const QRect headerRect(header->viewport()->mapTo(m_view, QPoint(0, 0)), header->viewport()->size());
    if (grouping && boxRect.contains(pos)) {
        aimAtGroupByBox(pos);
    } else if (co.columnMoving && header->isVisible() && headerRect.adjusted(0, -4, 0, 4).contains(pos)) {
        aimAtHeader(pos);
    } else if (m_source == Source::GroupByBox) {
        m_target = Target::Ungroup;
    }
    update();
}

void ColumnDrag::aimAtHeader(const QPoint &pos)
{
    const GridHeader *h = m_view->header();
    const QPoint origin = h->viewport()->mapTo(m_view, QPoint(0, 0));
    const int x = pos.x() - origin.x();
    // In front of the first shown section whose middle lies right of the pointer, else last.
    int before = -1;
    int lineX = 0;
    // Sections are walked in visual order and looked up by logical index; hidden sections are
    // skipped.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        const int left = h->sectionViewportPosition(logical);
        const int size = h->sectionSize(logical);
        if (x < left + size / 2) {
            before = logical;
            lineX = left;
            break;
        }
        lineX = left + size;
    }
    m_before = before >= 0 ? m_view->columnOfField(before) : nullptr;
    // The line is kept inside the viewport, e.g. when the last shown section ends beyond its right
    // edge.
    lineX = std::clamp(lineX, 0, std::max(0, h->viewport()->width() - 1));
    m_indicator = QRect(origin.x() + lineX, origin.y(), 1, h->viewport()->height());
    m_target = Target::Header;
}

void ColumnDrag::aimAtGroupByBox(const QPoint &pos)
{
    const GroupByBox *box = m_view->groupByBox();
    const int slot = box->dropSlotAt(box->mapFrom(m_view, pos));
    const QRect r = box->dropIndicatorRect(slot);
    m_indicator = QRect(box->mapTo(m_view, r.topLeft()), r.size());
    // A column already grouped leaves its own level first.
    const int current = m_column->groupIndex();
    // A grouped column leaves its own level before it is reinserted, so a slot beyond that level
    // shifts down by one. Example: a column at level 1 dropped at slot 3 takes level 2; at slot 0
    // or 1 it keeps that slot.
    m_groupSlot = current >= 0 && slot > current ? slot - 1 : slot;
    m_target = Target::GroupByBox;
}

void ColumnDrag::drop()
{
    if (m_cancelled)
        return;
    m_cancelled = true; // once only
    hide();
    GridColumn *col = m_column;
    switch (m_target) {
    case Target::None: return;
    case Target::GroupByBox:
        // Dropping at the level the column already holds changes nothing.
        if (col->groupIndex() != m_groupSlot)
            m_view->groupBy(col, m_groupSlot);
        return;
    case Target::Ungroup: col->setGroupIndex(-1); return;
    case Target::Header: {
        m_view->beginUpdate();
        if (m_source == Source::GroupByBox)
            col->setGroupIndex(-1);
        // Dropping a column in front of itself leaves it where it is.
        if (m_before != col) {
            // The target index is counted as if the column had already left its place. Example:
            // column 2 dropped before column 5 goes to index 4. Dropped before column 3, it gets
            // index 2, which equals its own index, so nothing moves.
            int index = m_before ? m_before->index() : m_view->columnCount();
            if (col->index() < index)
                --index;
            if (index != col->index())
                m_view->moveColumn(col, index);
        }
        m_view->endUpdate();
        return;
    }
    }
}

void ColumnDrag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The caption being dragged, held where it was taken.
    const QRect image(m_pos - m_hotSpot, m_imageSize);
    p.setOpacity(0.85);
    p.fillRect(image, QColor(236, 236, 232));
    p.setPen(QColor(110, 110, 106));
    p.drawRect(QRectF(image).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(image.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, m_column->caption());
    p.setOpacity(1.0);

    if (m_target == Target::Ungroup) {
        // Letting go here takes the column out of the grouping.
        const QPoint c(image.right() - 2, image.top() + 2);
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPoint(-5, -5), c + QPoint(5, 5));
        p.drawLine(c + QPoint(-5, 5), c + QPoint(5, -5));
    }
    if (!m_indicator.isNull()) {
        // Two arrows pointing at the insertion line, one from above and one from below.
        const qreal x = m_indicator.left() + 0.5;
        const qreal top = m_indicator.top();
        const qreal bottom = m_indicator.bottom() + 1;
        QPainterPath arrows;
        arrows.moveTo(x - 5, top);
        arrows.lineTo(x + 5, top);
        arrows.lineTo(x, top + 7);
        arrows.closeSubpath();
        arrows.moveTo(x - 5, bottom);
        arrows.lineTo(x + 5, bottom);
        arrows.lineTo(x, bottom - 7);
        arrows.closeSubpath();
        p.fillPath(arrows, QColor(20, 140, 40));
        p.setPen(QPen(QColor(0, 80, 20), 1));
        p.drawPath(arrows);
        p.drawLine(QPointF(x, top + 7), QPointF(x, bottom - 7));
    }
}

} // namespace ui::grid
