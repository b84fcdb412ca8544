/*
 * Pairs a name and caption with one TableView. setGridView swaps the view and reports the previous
 * one to the grid control. createGridView makes a view parented to the grid control and installs
 * it.
 */
#include "ui/grid/grid_level.h"

#include "ui/grid/grid_control.h"
#include "ui/grid/table_view.h"

namespace ui::grid {

GridLevel::GridLevel(GridControl *grid, const QString &name) : m_grid(grid) { setObjectName(name); }

TableView *GridLevel::gridView() const { return m_view; }

GridLevel::~GridLevel() = default;

void GridLevel::setGridView(TableView *view)
{
    // Setting the same view again does not notify the grid control.
    if (view == m_view)
        return;
    TableView *old = m_view;
    m_view = view;
    m_grid->levelViewChanged(this, old);
}

TableView *GridLevel::createGridView(const QString &viewName)
{
    auto *view = new TableView(m_grid);
    view->setName(viewName);
    setGridView(view);
    return view;
}

} // namespace ui::grid
