/*
 * Checks with the table view before the current index moves to another row. If
 * TableView::canLeaveRow refuses, the move is dropped and m_refused is set. While it is set, both
 * select overloads do nothing. The flag clears on the next turn of the event loop, or at the next
 * move that goes through. Moves within one row, or from or to an invalid index, are not checked.
 */
#include "ui/grid/grid_selection_model.h"

#include "ui/grid/table_view.h"

#include <QApplication>

namespace ui::grid {

GridSelectionModel::GridSelectionModel(QAbstractItemModel *model, TableView *view)
    : QItemSelectionModel(model), m_view(view)
{ }

void GridSelectionModel::setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex cur = currentIndex();
    // For example, a move from row 3 to row 5 asks canLeaveRow(3, 5); a move from (3, 0) to (3, 2)
    // never asks.
    if (index.isValid() && cur.isValid() && index.row() != cur.row() && !m_view->canLeaveRow(cur.row(), index.row())) {
        // The selection change that accompanies this move (same event) is refused as well.
        m_refused = true;
        QMetaObject::invokeMethod(
            this, [this] { m_refused = false; }, Qt::QueuedConnection);
        return;
    }
    m_refused = false;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void GridSelectionModel::select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    if (m_refused)
        return;
    QItemSelectionModel::select(index, command);
}

void GridSelectionModel::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (m_refused)
        return;
    QItemSelectionModel::select(selection, command);
}

} // namespace ui::grid
