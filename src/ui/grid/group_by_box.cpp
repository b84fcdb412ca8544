/*
 * Draws the grouped columns of a TableView as a staircase of boxes, outermost first, and turns
 * mouse input on them into sort changes, column drags and a context menu. Every box position comes
 * from itemRect, which is recomputed from the view's groupedColumns() and the font on each call,
 * so painting, hit tests and drop markers share one geometry. A left press remembers the column. A
 * move past the drag distance starts a ColumnDrag. The release drops that drag or, with no drag,
 * counts as a click.
 */
#include "ui/grid/group_by_box.h"

#include "core/errors.h"
#include "ui/grid/column_drag.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace ui::grid {

GroupByBox::GroupByBox(TableView *view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("groupByBox"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

namespace {
// Each grouping level sits a step lower than the one it is inside of.
int levelStep(int itemHeight) { return itemHeight - 6; }
} // namespace

QSize GroupByBox::sizeHint() const
{
    // With a font height of 14, h is 22 and each deeper level adds 16, so three levels need 8 + 22
    // + 32 = 62 px. At least one level is reserved even when nothing is grouped.
    const int h = fontMetrics().height() + 8;
    const int levels = std::max(1, int(m_view->groupedColumns().size()));
    return QSize(100, std::max(fontMetrics().height() * 2 + 12, 8 + h + (levels - 1) * levelStep(h)));
}

QRect GroupByBox::itemRect(int groupIndex) const
{
    const auto cols = m_view->groupedColumns();
    if (groupIndex < 0 || std::size_t(groupIndex) >= cols.size())
        return QRect();
    // Boxes run left to right, each as wide as its caption plus 28, 10 px apart and one level
    // lower. At font height 14, captions 40 and 60 wide give x 8 and 86 and y 4 and 20.
    int x = 8;
    const int h = fontMetrics().height() + 8;
    for (int i = 0; i <= groupIndex; ++i) {
        const int w = fontMetrics().horizontalAdvance(cols[std::size_t(i)]->caption()) + 28;
        if (i == groupIndex)
            return QRect(x, 4 + i * levelStep(h), w, h);
        x += w + 10;
    }
    return QRect();
}

GridColumn *GroupByBox::columnAt(const QPoint &pos) const
{
    const auto cols = m_view->groupedColumns();
    for (int i = 0; i < int(cols.size()); ++i)
        if (itemRect(i).contains(pos))
            return cols[std::size_t(i)];
    return nullptr;
}

void GroupByBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 160, 156));
    const auto cols = m_view->groupedColumns();
    if (cols.empty()) {
        p.setPen(QColor(240, 240, 240));
        p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Перетащите сюда заголовок столбца для группировки по нему"));
        return;
    }
    for (int i = 0; i < int(cols.size()); ++i) {
        const QRect r = itemRect(i);
        // An elbow line joins each box to the level above it, running from 10 px inside the
        // previous box down to this box's middle.
        if (i > 0) {
            const QRect prev = itemRect(i - 1);
            p.setPen(QColor(60, 60, 60));
            p.drawLine(prev.left() + 10, prev.bottom(), prev.left() + 10, r.center().y());
            p.drawLine(prev.left() + 10, r.center().y(), r.left(), r.center().y());
        }
        p.fillRect(r, QColor(236, 236, 232));
        p.setPen(QColor(110, 110, 106));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r.adjusted(6, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, cols[std::size_t(i)]->caption());
        const int ax = r.right() - 14, ay = r.center().y();
        QPolygon tri;
        // The arrow points down for Descending and up otherwise, including None.
        if (cols[std::size_t(i)]->sortOrder() == SortOrder::Descending)
            tri << QPoint(ax, ay - 3) << QPoint(ax + 8, ay - 3) << QPoint(ax + 4, ay + 3);
        else
            tri << QPoint(ax, ay + 3) << QPoint(ax + 8, ay + 3) << QPoint(ax + 4, ay - 3);
        p.setBrush(QColor(90, 90, 90));
        p.setPen(Qt::NoPen);
        p.drawPolygon(tri);
        p.setBrush(Qt::NoBrush);
    }
}

int GroupByBox::dropSlotAt(const QPoint &pos) const
{
    const int n = int(m_view->groupedColumns().size());
    int slot = 0;
    // This counts the boxes whose centre lies left of pos. With centres at 42 and 130, x 100 gives
    // slot 1.
    while (slot < n && itemRect(slot).center().x() < pos.x())
        ++slot;
    return slot;
}

QRect GroupByBox::dropIndicatorRect(int slot) const
{
    const int n = int(m_view->groupedColumns().size());
    const int h = fontMetrics().height() + 8;
    if (n == 0)
        return QRect(8, 4, 1, h);
    if (slot < n) {
        const QRect r = itemRect(slot);
        return QRect(r.left() - 5, r.top(), 1, r.height());
    }
    const QRect last = itemRect(n - 1);
    return QRect(last.right() + 6, last.top(), 1, last.height());
}

void GroupByBox::mousePressEvent(QMouseEvent *event)
{
    // Any press clears the old column, so a right press leaves nothing to drag.
    m_pressColumn = nullptr;
    if (event->button() == Qt::LeftButton) {
        m_pressColumn = columnAt(event->position().toPoint());
        m_pressPos = event->position().toPoint();
    }
}

void GroupByBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressColumn)
        return;
    core::guard([&] {
        const QPoint pos = event->position().toPoint();
        ColumnDrag *drag = m_view->columnDrag();
        // A drag starts only once, only when grouping is allowed and the mouse has moved the drag
        // distance. The offset keeps the grab point where it was inside the box.
        if (!drag && m_view->optionsCustomize().columnGrouping
            && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const QRect item = itemRect(m_pressColumn->groupIndex());
            drag = new ColumnDrag(m_view, m_pressColumn, ColumnDrag::Source::GroupByBox, m_pressPos - item.topLeft());
        }
        if (drag)
            drag->moveTo(mapTo(m_view, pos));
    });
}

void GroupByBox::mouseReleaseEvent(QMouseEvent *event)
{
    GridColumn *pressed = m_pressColumn;
    m_pressColumn = nullptr;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // A running drag gets a final move, is dropped and is deleted, and no click follows.
    if (ColumnDrag *drag = m_view->columnDrag()) {
        core::guard([&] {
            drag->moveTo(mapTo(m_view, pos));
            drag->drop();
        });
        delete drag;
        return;
    }
    core::guard([&] {
        GridColumn *col = columnAt(pos);
        // The order toggles only when the release lands on the pressed box: Descending becomes
        // Ascending, and anything else becomes Descending.
        if (col && col == pressed)
            col->setSortOrder(col->sortOrder() == SortOrder::Descending ? SortOrder::Ascending : SortOrder::Descending);
    });
}

void GroupByBox::contextMenuEvent(QContextMenuEvent *event)
{
    core::guard([&] {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("groupByBoxMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Ungroup is offered only over a box, and it sets that column's group index to -1.
        if (GridColumn *col = columnAt(event->pos())) {
            QAction *a = menu->addAction(QStringLiteral("Разгруппировать"));
            a->setObjectName(QStringLiteral("actionUngroup"));
            connect(a, &QAction::triggered, this, [col] { core::guard([&] { col->setGroupIndex(-1); }); });
        }
        QAction *hide = menu->addAction(QStringLiteral("Скрыть область группировки"));
        hide->setObjectName(QStringLiteral("actionHideGroupByBox"));
        connect(hide, &QAction::triggered, this, [this] {
            core::guard([&] {
                ViewOptions o = m_view->optionsView();
                o.groupByBox = false;
                m_view->setOptionsView(o);
            });
        });
        menu->popup(event->globalPos());
    });
}

} // namespace ui::grid
