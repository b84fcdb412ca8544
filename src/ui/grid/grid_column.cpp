/*
 * Implements the column's setters. Each one stores its value and reports the kind of change
 * (columns, rows, summaries) to the owning view through changed(). The view owns the sort and
 * group positions and the field binding, so setters that touch them call back into the view rather
 * than setting the fields here. The caption falls back through the field label to names, and
 * applyBestFit measures the header and the model's data rows.
 */
#include "ui/grid/grid_column.h"

#include "data/db/dataset.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"

#include <QFontMetrics>

namespace ui::grid {

GridColumn::GridColumn(TableView *view) : m_view(view) { }
GridColumn::~GridColumn() = default;

int GridColumn::index() const
{
    // Linear search of the view's column list; -1 when the view does not list this column.
    for (int i = 0; i < m_view->columnCount(); ++i)
        if (m_view->column(i) == this)
            return i;
    return -1;
}

void GridColumn::setFieldName(const QString &fieldName)
{
    m_fieldName = fieldName;
    // m_field is not updated here; the view rebinds it through bindField, so both columns and rows
    // are flagged.
    m_view->changed(TableView::ColumnsChanged | TableView::RowsChanged);
}

QString GridColumn::caption() const
{
    // Fallback order: own caption, then the field's display label when the dataset is open and the
    // name resolves, then the field name, then the column name when no field name is set.
    if (!m_caption.isEmpty())
        return m_caption;
    const data::db::Dataset *ds = m_view->dataset();
    if (ds && ds->isOpen()) {
        if (const data::db::Field *f = ds->fieldByName(m_fieldName))
            return f->displayLabel();
    }
    return m_fieldName.isEmpty() ? m_name : m_fieldName;
}

void GridColumn::setCaption(const QString &caption)
{
    m_caption = caption;
    m_view->changed(TableView::ColumnsChanged);
}

void GridColumn::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_view->changed(TableView::ColumnsChanged);
}

void GridColumn::setWidth(int width)
{
    // For example, with a minimum of 20, setWidth(5) stores 20.
    m_width = std::max(width, m_minWidth);
    m_view->changed(TableView::ColumnsChanged);
}

void GridColumn::setMinWidth(int width)
{
    // A negative minimum becomes 0, and raising the minimum above the current width pushes the
    // width up with it.
    m_minWidth = std::max(0, width);
    if (m_width < m_minWidth)
        m_width = m_minWidth;
    m_view->changed(TableView::ColumnsChanged);
}

void GridColumn::setIndex(int index) { m_view->moveColumn(this, index); }

void GridColumn::setSortOrder(SortOrder order)
{
    if (m_sortOrder == order)
        return;
    // Only turning sorting on or off passes -1 to setColumnSortIndex; switching between ascending
    // and descending keeps the column's sort position.
    const bool wasSorted = m_sortOrder != SortOrder::None;
    m_sortOrder = order;
    if (!wasSorted || order == SortOrder::None)
        m_view->setColumnSortIndex(this, -1);
    m_view->changed(TableView::RowsChanged);
}

void GridColumn::setGroupIndex(int index)
{
    // Ungrouping an ungrouped column does nothing, but every other call, including repeating the
    // current index, goes through the view.
    if (index < 0 && m_groupIndex < 0)
        return;
    m_view->setColumnGroupIndex(this, index);
    // This reads m_groupIndex after the view has placed the column. A grouped column with no sort
    // order is made ascending and given a sort place.
    if (m_groupIndex >= 0 && m_sortOrder == SortOrder::None) {
        m_sortOrder = SortOrder::Ascending;
        m_view->setColumnSortIndex(this, -1);
    }
    m_view->changed(TableView::RowsChanged | TableView::ColumnsChanged);
    emit m_view->groupingChanged();
}

void GridColumn::setFooterSummary(SummaryKind kind)
{
    m_footerSummary = kind;
    m_view->forgetSummary(this);
    m_view->changed(TableView::SummariesChanged);
}

void GridColumn::setGroupSummary(SummaryKind kind)
{
    m_groupSummary = kind;
    // The model is updated only when the view maps this field to this very column, so a second
    // column bound to the same field does not override the first.
    if (m_field >= 0 && m_view->columnOfField(m_field) == this)
        m_view->model()->setGroupSummary(m_field, kind);
    m_view->changed(TableView::SummariesChanged);
}

void GridColumn::setPropertiesClassName(const QString &className) { setProperties(createEditorProperties(className)); }

void GridColumn::setProperties(std::unique_ptr<EditorProperties> properties)
{
    m_properties = std::move(properties);
    if (m_field >= 0 && m_view->columnOfField(m_field) == this)
        m_view->model()->setFieldProperties(m_field, m_properties.get());
    // Only a repaint follows; no change flags are raised.
    m_view->table()->viewport()->update();
}

void GridColumn::applyBestFit()
{
    if (m_field < 0)
        return;
    GridTable *table = m_view->table();
    GridModel *model = m_view->model();
    const QFontMetrics fm(table->font());
    // Start width: caption plus 12, plus 14 when sorted and 15 when column filtering is on. For
    // example, a caption 60 pixels wide on a sorted, filterable column gives 101.
    int w = fm.horizontalAdvance(caption()) + 12;
    if (m_sortOrder != SortOrder::None)
        w += 14;
    if (m_view->optionsCustomize().columnFiltering)
        w += 15;
    const int limit = m_view->optionsBehavior().bestFitMaxRecordCount;
    int seen = 0;
    // Only Data rows count towards the limit, and a limit of 0 or less means all rows. Each text
    // is measured by its first line only.
    for (int row = 0; row < model->rowCount() && (limit <= 0 || seen < limit); ++row) {
        if (model->rowKind(row) != GridModel::RowKind::Data)
            continue;
        ++seen;
        const QString text = model->index(row, m_field).data().toString().section(QLatin1Char('\n'), 0, 0);
        w = std::max(w, fm.horizontalAdvance(text) + 10);
    }
    const data::db::Dataset *ds = m_view->dataset();
    if (ds && ds->field(m_field)->kind() == data::db::FieldKind::Boolean)
        w = std::max(w, 24);
    // The width still goes through setWidth, which applies the minimum and reports the change.
    setWidth(std::max(w, m_minWidth));
}

} // namespace ui::grid
