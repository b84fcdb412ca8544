/*
 * Paints the narrow vertical header of a TableView, one section per row, with a mark for that
 * row's state, and focuses a row when its section is clicked. Each paint reads the view's model,
 * dataset and current index, so the marks follow whatever the view holds at that moment.
 */
#include "ui/grid/indicator_header.h"

#include "data/db/dataset.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ui::grid {

IndicatorHeader::IndicatorHeader(TableView *view) : QHeaderView(Qt::Vertical, view), m_view(view)
{
    setObjectName(QStringLiteral("indicator"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    // Sections may shrink to 4 px, and fixed resize mode stops them from being resized by
    // dragging.
    setMinimumSectionSize(4);
}

QSize IndicatorHeader::sizeHint() const { return QSize(14, QHeaderView::sizeHint().height()); }

void IndicatorHeader::mousePressEvent(QMouseEvent *event)
{
    // A click on the indicator focuses the row.
    const int row = logicalIndexAt(event->position().toPoint());
    // A click below the last section gives -1 and is ignored.
    if (row >= 0)
        m_view->setFocusedRow(row);
}

void IndicatorHeader::paintSection(QPainter *p, const QRect &rect, int row) const
{
    p->save();
    p->fillRect(rect, QColor(236, 236, 232));
    p->setPen(QColor(188, 188, 184));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    const GridModel *model = m_view->model();
    const data::db::Dataset *ds = m_view->dataset();
    const bool focused = m_view->table()->currentIndex().row() == row;
    const GridModel::RowKind kind = model->rowKind(row);
    const QPoint c = rect.center();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(40, 40, 40);
    // A row shows the edit marks only while the dataset edits the record that row maps to.
    // Requiring recNo() >= 0 keeps a negative datasetRow() from matching a negative recNo().
    const bool editingHere = ds && ds->isEditing() && model->datasetRow(row) == ds->recNo() && ds->recNo() >= 0;
    if (editingHere) {
        if (ds->state() == data::db::DatasetState::Insert) {
            p->setPen(QPen(ink, 1.4));
            // Three lines of length 8 through the centre, at 0, 60 and 120 degrees, form a
            // six-pointed star. At 60 degrees the line runs from (-2, -3.46) to (2, 3.46) off the
            // centre.
            for (int a = 0; a < 3; ++a) {
                const double ang = a * 3.14159265 / 3;
                p->drawLine(QPointF(c.x() - 4 * std::cos(ang), c.y() - 4 * std::sin(ang)),
                            QPointF(c.x() + 4 * std::cos(ang), c.y() + 4 * std::sin(ang)));
            }
        } else {
            // A pencil: a slanted bar with a tip.
            QPainterPath path;
            path.moveTo(c.x() - 4, c.y() + 5);
            path.lineTo(c.x() - 3, c.y() + 2);
            path.lineTo(c.x() + 2, c.y() - 4);
            path.lineTo(c.x() + 4, c.y() - 2);
            path.lineTo(c.x() - 1, c.y() + 4);
            path.closeSubpath();
            p->fillPath(path, ink);
        }
    } else if (kind == GridModel::RowKind::NewItem) {
        p->setPen(QPen(focused ? ink : QColor(120, 120, 120), 1.4));
        for (int a = 0; a < 3; ++a) {
            const double ang = a * 3.14159265 / 3;
            p->drawLine(QPointF(c.x() - 4 * std::cos(ang), c.y() - 4 * std::sin(ang)),
                        QPointF(c.x() + 4 * std::cos(ang), c.y() + 4 * std::sin(ang)));
        }
    } else if (focused) {
        // Any other focused row gets a right-pointing arrow, and unfocused rows stay blank.
        QPainterPath path;
        path.moveTo(c.x() - 2, c.y() - 4);
        path.lineTo(c.x() + 3, c.y());
        path.lineTo(c.x() - 2, c.y() + 4);
        path.closeSubpath();
        p->fillPath(path, ink);
    }
    p->restore();
}

} // namespace ui::grid
