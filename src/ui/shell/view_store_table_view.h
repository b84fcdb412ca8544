#pragma once
// The view store's handle on a table view of the object grid (layout::StoredGridView). It follows
// the view with a QPointer, so a list whose view was freed with its level simply has no view.

#include "layout/stored_grid_view.h"

#include <QPointer>

namespace ui {

namespace grid {
class TableView;
}

class ViewStoreTableView final : public layout::StoredGridView {
public:
    explicit ViewStoreTableView(grid::TableView *view);

    bool exists() const override;
    QString name() const override;
    bool isDataTable() const override;
    QByteArray saveLayout() const override;
    void restoreLayout(const QByteArray &layoutStream) override;
    qint32 footerFlags() const override;
    qint32 columnCount() const override;
    void applyFooterFlags(qint32 flags) override;
    bool repairColumns() override;
    bool isFilterActive() const override;
    void setFilterActive(bool active) override;

private:
    QPointer<grid::TableView> m_view;
};

} // namespace ui
