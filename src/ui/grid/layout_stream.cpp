/*
 * Converts a TableView's columns, filter, summaries and footer options to and from
 * layout::GridLayout values, and through layout::GridLayoutStream to and from bytes. store is
 * capture followed by write. restore reads the whole stream first and only then calls apply, so a
 * read error leaves the view untouched. apply matches stream columns to view columns by name,
 * writes their fields directly, reorders them and renumbers sorting and grouping, all inside one
 * beginUpdate/endUpdate bracket.
 */
#include "ui/grid/layout_stream.h"

#include "layout/grid_layout_stream.h"
#include "ui/grid/table_view.h"

namespace ui::grid {

// The stream carries these enumerations by value.
static_assert(int(SortOrder::Descending) == layout::GridLayoutColumn::kSortLast);
static_assert(int(SummaryKind::Average) == layout::GridLayoutColumn::kSummaryLast);
static_assert(int(GroupFootersMode::Always) == layout::GridLayout::kGroupFootersLast);
static_assert(int(FilterOperator::IsNotNull) == layout::GridLayoutCondition::kOperatorLast);

layout::GridLayout LayoutStream::capture(const TableView &view, const LayoutStreamOptions &options)
{
    layout::GridLayout l;
    const ViewOptions &vo = view.optionsView();
    l.footer = vo.footer;
    l.groupFooters = quint8(vo.groupFooters);
    l.groupByBox = vo.groupByBox;
    l.hasFilter = options.filter;
    l.hasSummaries = options.summaries;
    for (int i = 0; i < view.columnCount(); ++i) {
        const GridColumn *c = view.column(i);
        layout::GridLayoutColumn s;
        // An unnamed column is stored by its position, so the third one becomes column2.
        s.name = c->name().isEmpty() ? QStringLiteral("column%1").arg(i) : c->name();
        s.fieldName = c->fieldName();
        s.caption = c->m_caption;
        s.visible = c->isVisible();
        s.width = c->width();
        s.sortOrder = quint8(c->sortOrder());
        s.sortIndex = qint16(c->sortIndex());
        s.groupIndex = qint16(c->groupIndex());
        // Without summaries these fields keep GridLayoutColumn's defaults.
        if (options.summaries) {
            s.footerSummary = quint8(c->footerSummary());
            s.groupSummary = quint8(c->groupSummary());
        }
        l.columns.push_back(std::move(s));
    }
    if (options.filter) {
        const GridFilter &f = view.filter();
        l.filterActive = f.isActive();
        for (const ColumnFilter &cf : f.columns()) {
            layout::GridLayoutColumnFilter s;
            s.columnName = cf.columnName;
            s.orJoin = cf.orJoin;
            for (const FilterCondition &c : cf.conditions)
                s.conditions.push_back({quint8(c.op), c.value, c.displayText});
            l.filter.push_back(std::move(s));
        }
    }
    return l;
}

QByteArray LayoutStream::store(const TableView &view, const LayoutStreamOptions &options)
{
    return layout::GridLayoutStream::write(capture(view, options));
}

void LayoutStream::restore(TableView &view, const QByteArray &bytes, const LayoutStreamOptions &options)
{
    apply(view, layout::GridLayoutStream::read(bytes), options); // throws before anything changes
}

void LayoutStream::apply(TableView &view, const layout::GridLayout &l, const LayoutStreamOptions &options)
{
    view.beginUpdate();
    std::vector<GridColumn *> ordered;
    for (const layout::GridLayoutColumn &s : l.columns) {
        // Stream columns the view lacks are skipped unless createMissing is set. ordered keeps the
        // stream's order for the columns found or made.
        GridColumn *c = view.columnByName(s.name);
        if (!c) {
            if (!options.createMissing)
                continue;
            c = view.createColumn();
            c->setName(s.name);
        }
        if (c->fieldName() != s.fieldName)
            c->setFieldName(s.fieldName);
        c->m_caption = s.caption;
        c->m_visible = s.visible;
        // Values go straight into the members. The width never falls below the column's minimum,
        // so a stored 10 with a minimum of 20 restores as 20, and an unsorted column gets sort
        // index -1.
        c->m_width = std::max(int(s.width), c->m_minWidth);
        c->m_sortOrder = SortOrder(s.sortOrder);
        c->m_sortIndex = c->m_sortOrder == SortOrder::None ? -1 : s.sortIndex;
        c->m_groupIndex = s.groupIndex;
        if (options.summaries && l.hasSummaries) {
            c->m_footerSummary = SummaryKind(s.footerSummary);
            c->m_groupSummary = SummaryKind(s.groupSummary);
        }
        ordered.push_back(c);
    }
    std::vector<GridColumn *> extra;
    for (int i = 0; i < view.columnCount(); ++i) {
        GridColumn *c = view.column(i);
        if (std::find(ordered.begin(), ordered.end(), c) == ordered.end())
            extra.push_back(c);
    }
    // View columns absent from the stream are deleted when deleteExtra is set. Otherwise they stay
    // behind the stream's columns, which are moved to positions 0, 1, 2 and onward.
    if (options.deleteExtra) {
        for (GridColumn *c : extra)
            view.deleteColumn(c);
        extra.clear();
    }
    int pos = 0;
    for (GridColumn *c : ordered)
        view.moveColumn(c, pos++);
    // Sort and group indices were written directly into the members above, so the view renumbers
    // from those values.
    view.renumberSorting();
    view.renumberGrouping();
    // The filter is replaced only when both the options and the stream carry one; otherwise the
    // view's filter stays as it is.
    if (options.filter && l.hasFilter) {
        GridFilter filter;
        for (const layout::GridLayoutColumnFilter &s : l.filter) {
            std::vector<FilterCondition> conditions;
            for (const layout::GridLayoutCondition &c : s.conditions)
                conditions.push_back({FilterOperator(c.op), c.value, c.displayText});
            filter.setColumnFilter(s.columnName, std::move(conditions), s.orJoin);
        }
        filter.setActive(l.filterActive);
        view.setFilter(filter);
    }
    ViewOptions vo = view.optionsView();
    vo.footer = l.footer;
    vo.groupFooters = GroupFootersMode(l.groupFooters);
    vo.groupByBox = l.groupByBox;
    view.setOptionsView(vo);
    view.changed(TableView::ColumnsChanged | TableView::RowsChanged | TableView::SummariesChanged);
    view.endUpdate();
    // The signals are emitted only after endUpdate.
    emit view.sortingChanged();
    emit view.groupingChanged();
}

} // namespace ui::grid
