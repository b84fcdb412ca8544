#pragma once
// The selection model of a table view. Every change of the current index passes through here, so
// that leaving a record being edited can post it first, and a failed post keeps the focus (and the
// selection) where it is.

#include <QItemSelectionModel>

namespace ui::grid {

class TableView;

class GridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    GridSelectionModel(QAbstractItemModel *model, TableView *view);

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;

private:
    TableView *m_view;
    bool m_refused = false;
};

} // namespace ui::grid
