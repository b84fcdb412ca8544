/*
 * Adapts a grid table view to the layout::StoredGridView interface the view store works through.
 * Layout save and restore go through grid::LayoutStream with one shared option set, footer
 * visibility is mapped to and from two flag bits, and repairColumns reconciles the columns with
 * the dataset's fields. Every method but exists() dereferences the view, so it may only be called
 * while exists() is true.
 */
#include "ui/shell/view_store_table_view.h"

#include "core/utils.h"
#include "data/db/dataset.h"
#include "data/db/field.h"
#include "layout/mem_view_store.h"
#include "ui/grid/layout_stream.h"
#include "ui/grid/table_view.h"

namespace ui {

namespace {
// Saving and restoring use this same option set, with all four switches on, so a stored layout is
// read back under the options it was written with.
grid::LayoutStreamOptions storeOptions()
{
    grid::LayoutStreamOptions o;
    o.filter = true;
    o.summaries = true;
    o.createMissing = true;
    o.deleteExtra = true;
    return o;
}
} // namespace

ViewStoreTableView::ViewStoreTableView(grid::TableView *view) : m_view(view) { Q_ASSERT(view); }

// The QPointer turns null once the view is deleted, and isBeingDestroyed covers the stretch while
// it is being torn down.
bool ViewStoreTableView::exists() const { return m_view && !m_view->isBeingDestroyed(); }

QString ViewStoreTableView::name() const { return m_view->name(); }

// Every view of the object grid is a table view over its object's dataset.
bool ViewStoreTableView::isDataTable() const { return m_view->dataset() != nullptr; }

QByteArray ViewStoreTableView::saveLayout() const { return grid::LayoutStream::store(*m_view, storeOptions()); }

void ViewStoreTableView::restoreLayout(const QByteArray &layoutStream)
{
    grid::LayoutStream::restore(*m_view, layoutStream, storeOptions());
}

// The result is 0, kFooter, kGroupFooters or both; footerFlags and applyFooterFlags map the footer
// settings in opposite directions.
qint32 ViewStoreTableView::footerFlags() const
{
    const grid::ViewOptions &o = m_view->optionsView();
    qint32 flags = 0;
    if (o.footer)
        flags = core::AddFlags(flags, layout::TMemViewStore::kFooter);
    // Only "visible when expanded" has a flag; "always" is stored as invisible.
    if (o.groupFooters == grid::GroupFootersMode::VisibleWhenExpanded)
        flags = core::AddFlags(flags, layout::TMemViewStore::kGroupFooters);
    return flags;
}

qint32 ViewStoreTableView::columnCount() const { return m_view->columnCount(); }

void ViewStoreTableView::applyFooterFlags(qint32 flags)
{
    // Only the two footer settings are changed on a copy of the current options, so every other
    // view option is written back as it was.
    grid::ViewOptions o = m_view->optionsView();
    o.footer = core::HasFlags(flags, layout::TMemViewStore::kFooter);
    o.groupFooters = core::HasFlags(flags, layout::TMemViewStore::kGroupFooters)
                         ? grid::GroupFootersMode::VisibleWhenExpanded
                         : grid::GroupFootersMode::Invisible;
    m_view->setOptionsView(o);
}

// Returns false without a dataset, otherwise whether any column was removed or added; beginUpdate
// and endUpdate enclose all changes.
bool ViewStoreTableView::repairColumns()
{
    data::db::Dataset *dataset = m_view->dataset();
    if (!dataset)
        return false;
    bool changed = false;
    m_view->beginUpdate();
    // Walks from the last index down, so deleting a column does not shift the columns still to be
    // visited.
    for (int i = m_view->columnCount() - 1; i >= 0; --i) {
        grid::GridColumn *column = m_view->column(i);
        if (!dataset->fieldByName(column->fieldName())) {
            m_view->deleteColumn(column);
            changed = true;
        }
    }
    for (int f = 0; f < dataset->fieldCount(); ++f) {
        const data::db::Field *field = dataset->field(f);
        // Hidden fields and fields that already have a column get no new column.
        if (!field->isVisible() || m_view->columnByFieldName(field->fieldName()))
            continue;
        grid::GridColumn *column = m_view->createColumn();
        column->setFieldName(field->fieldName());
        column->setName(core::MakeSafeName(QStringLiteral("col_") + field->fieldName()));
        // Added columns start hidden, so the view shows no more columns than it did before.
        column->setVisible(false);
        changed = true;
    }
    m_view->endUpdate();
    return changed;
}

// A filter that restricts no rows is not switched off (and warns about nothing).
bool ViewStoreTableView::isFilterActive() const { return m_view->filter().isEffective(); }

void ViewStoreTableView::setFilterActive(bool active) { m_view->setFilterActive(active); }

} // namespace ui
