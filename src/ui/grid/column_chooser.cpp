/*
 * Lists the view's columns as checkable items and keeps each check and its column's visibility in
 * step in both directions. refresh() rebuilds the list from the view, both at construction and
 * whenever the view emits columnsChanged. A user's check change finds its column by the name
 * stored under Qt::UserRole and shows or hides that column. m_filling is set only while refresh()
 * runs, so the itemChanged signals raised by the rebuild itself are not written back to the
 * columns.
 */
#include "ui/grid/column_chooser.h"

#include "core/errors.h"
#include "ui/grid/table_view.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace ui::grid {

ColumnChooser::ColumnChooser(TableView *view) : QDialog(view, Qt::Tool), m_view(view)
{
    setObjectName(QStringLiteral("columnChooser"));
    setWindowTitle(QStringLiteral("Выбор столбцов"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("columnChooserList"));
    lay->addWidget(m_list);
    resize(200, 260);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_filling)
            return;
        core::guard([&] {
            // The column is found by name, not by list row, so an item whose column no longer
            // exists finds nothing and changes nothing.
            if (GridColumn *c = m_view->columnByName(item->data(Qt::UserRole).toString()))
                c->setVisible(item->checkState() == Qt::Checked);
        });
    });
    connect(view, &TableView::columnsChanged, this, &ColumnChooser::refresh);
    refresh();
}

void ColumnChooser::refresh()
{
    m_filling = true;
    m_list->clear();
    for (int i = 0; i < m_view->columnCount(); ++i) {
        GridColumn *c = m_view->column(i);
        auto *item = new QListWidgetItem(c->caption(), m_list);
        item->setData(Qt::UserRole, c->name());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

} // namespace ui::grid
