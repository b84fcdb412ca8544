/*
 * Paints a strip under the table with one boxed summary cell for each shown, bound column, placed
 * where the header puts that column's section so it scrolls sideways with the table. cellRect
 * turns a header section's viewport position into footer coordinates, and both columnAt and
 * paintEvent go through it, so hit testing and painting agree. The view supplies both the summary
 * texts and the context menu.
 */
#include "ui/grid/footer_bar.h"

#include "core/errors.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace ui::grid {

FooterBar::FooterBar(TableView *view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize FooterBar::sizeHint() const { return QSize(100, fontMetrics().height() + 10); }

QRect FooterBar::cellRect(const GridColumn *column) const
{
    // Null, unbound and hidden columns get an invalid rect, which every caller skips.
    if (!column || column->fieldIndex() < 0 || !column->isVisible())
        return QRect();
    GridTable *table = m_view->table();
    // The table viewport's left edge in footer coordinates, found by mapping both widgets into the
    // view; for example, a viewport at x 30 and the footer at x 0 give 30.
    const int origin = table->viewport()->mapTo(m_view, QPoint(0, 0)).x() - mapTo(m_view, QPoint(0, 0)).x();
    const int logical = column->fieldIndex();
    // The field index is used as the header's logical section; sectionViewportPosition already
    // includes the horizontal scroll, so a section scrolled to -50 with origin 30 starts at -20.
    const int x = origin + m_view->header()->sectionViewportPosition(logical);
    return QRect(x, 2, m_view->header()->sectionSize(logical), height() - 4);
}

GridColumn *FooterBar::columnAt(int x) const
{
    // Walks columns in the view's order and returns the first cell whose inclusive x range holds
    // x.
    for (int i = 0; i < m_view->columnCount(); ++i) {
        GridColumn *c = m_view->column(i);
        const QRect r = cellRect(c);
        if (r.isValid() && x >= r.left() && x <= r.right())
            return c;
    }
    return nullptr;
}

void FooterBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 236, 232));
    p.setPen(QColor(188, 188, 184));
    p.drawLine(0, 0, width(), 0);
    GridTable *table = m_view->table();
    const int origin = table->viewport()->mapTo(m_view, QPoint(0, 0)).x() - mapTo(m_view, QPoint(0, 0)).x();
    // The clip keeps cells that are partly scrolled away inside the viewport's horizontal span.
    p.setClipRect(QRect(origin, 0, table->viewport()->width(), height()));
    for (int i = 0; i < m_view->columnCount(); ++i) {
        GridColumn *c = m_view->column(i);
        const QRect r = cellRect(c);
        // Cells lying wholly left of the viewport are skipped.
        if (!r.isValid() || r.right() < origin)
            continue;
        const QString text = m_view->footerSummaryText(c);
        if (text.isEmpty())
            continue;
        const QRect cell = r.adjusted(1, 0, -2, 0);
        p.fillRect(cell, QColor(250, 250, 246));
        p.setPen(QColor(170, 170, 166));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Text));
        // Eliding on the left keeps the right-aligned end of the text visible; the 7 pixels match
        // the 3 and 4 pixel text insets.
        p.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(text, Qt::ElideLeft, cell.width() - 7));
    }
}

void FooterBar::contextMenuEvent(QContextMenuEvent *event)
{
    core::guard([&] {
        GridColumn *col = columnAt(event->pos().x());
        if (!col)
            return;
        QMenu *menu = m_view->createFooterMenu(col, this);
        // The popup does not block, so the menu frees itself on close; the event is accepted only
        // when a menu is shown.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    });
}

} // namespace ui::grid
