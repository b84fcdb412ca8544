/*
 * Builds a grid widget that stacks a group-by box, the table, a footer bar, a horizontal scroll
 * bar, a filter bar and a record navigator, and binds them to a dataset through a GridModel. Its
 * column list holds the user's columns. Changes to options, columns, rows and summaries are
 * gathered as flags by changed() and applied by applyPending(), at once or when the outermost
 * beginUpdate/endUpdate pair closes. Applying rows builds a row spec of grouping, sorting and
 * filter that the model turns into the shown rows. Focus is mirrored both ways between the table's
 * current row and the dataset's current record, and m_syncing keeps each direction from echoing
 * the other.
 */
#include "ui/grid/table_view.h"

#include "core/dialog_service.h"
#include "core/errors.h"
#include "data/db/dataset.h"
#include "ui/grid/column_chooser.h"
#include "ui/grid/column_drag.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/filter_condition_dialog.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/footer_bar.h"
#include "ui/grid/grid_delegate.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_selection_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/group_by_box.h"
#include "ui/grid/indicator_header.h"
#include "ui/grid/record_navigator.h"
#include "ui/grid/summary.h"
#include "ui/grid/value_filter_popup.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace ui::grid {

using data::db::Dataset;

TableView::TableView(QWidget *parent) : QWidget(parent)
{
    m_model = new GridModel(this);
    m_groupBox = new GroupByBox(this);
    m_table = new GridTable(this);
    m_header = new GridHeader(this);
    m_table->setHorizontalHeader(m_header);
    m_table->setVerticalHeader(new IndicatorHeader(this));
    m_table->setModel(m_model);
    // The selection model created by setModel is swapped for a GridSelectionModel, and the old one
    // is deleted only after the table has stopped using it.
    QItemSelectionModel *old = m_table->selectionModel();
    m_table->setSelectionModel(new GridSelectionModel(m_model, this));
    delete old;
    m_delegate = new GridDelegate(this);
    m_table->setItemDelegate(m_delegate);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer = new FooterBar(this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("horizontalScroll"));
    m_filterBar = new FilterBar(this);
    m_navigator = new RecordNavigator(this);

    // Top to bottom in the order below; only the table takes extra height.
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    lay->addWidget(m_groupBox);
    lay->addWidget(m_table, 1);
    lay->addWidget(m_footer);
    lay->addWidget(m_hScroll);
    lay->addWidget(m_filterBar);
    lay->addWidget(m_navigator);

    // The table's own horizontal scroll bar stays hidden so that the footer sits right under the
    // rows; ours, under the footer, mirrors it.
    QScrollBar *inner = m_table->horizontalScrollBar();
    // Our bar copies the inner bar's range and page step, and it appears only when there is
    // something to scroll.
    connect(inner, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_hScroll->setRange(min, max);
        m_hScroll->setPageStep(m_table->horizontalScrollBar()->pageStep());
        m_hScroll->setVisible(max > min);
    });
    // The footer is repainted on each step so that its cells follow the scrolled columns.
    connect(inner, &QScrollBar::valueChanged, this, [this](int v) {
        m_hScroll->setValue(v);
        m_footer->update();
    });
    // The two bars feed each other without looping, because a slider emits valueChanged only when
    // its value actually changes.
    connect(m_hScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_hScroll->setVisible(false);

    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int logical) { core::guard([&] { onHeaderClicked(logical); }); });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { core::guard([&] { onSectionMoved(); }); });
    connect(m_header, &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { core::guard([&] { onSectionResized(logical, size); }); });
    // After a reset the cached summaries are stale, and field numbers may differ. So columns are
    // bound and applied again, focus is restored, and row heights and the navigator are refreshed.
    connect(m_model, &GridModel::modelReset, this, [this] {
        core::guard([&] {
            m_summaryCache.clear();
            bindColumns();
            applyColumns();
            restoreFocusAfterRebuild();
            m_table->invalidateRowHeights();
            m_navigator->refresh();
        });
    });
    connect(m_model, &GridModel::summariesChanged, this, [this] {
        m_summaryCache.clear();
        m_footer->update();
        emit summariesChanged();
    });
    // Inserted, removed and moved rows change which cached row heights still hold.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        m_table->invalidateRowHeights();
        m_navigator->refresh();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_table->invalidateRowHeights();
        m_navigator->refresh();
    });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] {
        m_table->invalidateRowHeights();
        m_navigator->refresh();
    });

    applyOptions();
}

// The table is deleted first and its pointer cleared. Then the dataset connections are cut, so
// that no dataset signal reaches the view while it is being torn down.
TableView::~TableView()
{
    // An open editor must not write into the record while the view goes away.
    m_destroying = true;
    delete m_table;
    m_table = nullptr;
    for (const auto &c : m_datasetConnections)
        disconnect(c);
    if (m_chooser)
        delete m_chooser;
}

// A one-pixel frame inside the widget's rect, drawn in the space of the layout's one-pixel
// margins.
void TableView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(160, 160, 156));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A configured default height wins; otherwise the font height plus 6 is used, so a 16 px font
// gives 22.
int TableView::rowHeight() const
{
    return m_view.defaultRowHeight > 0 ? m_view.defaultRowHeight : m_table->fontMetrics().height() + 6;
}

// ---- data

void TableView::setDataset(Dataset *dataset)
{
    // The previous dataset's connections are dropped before the new dataset is bound, so signals
    // from only one dataset reach the view.
    for (const auto &c : m_datasetConnections)
        disconnect(c);
    m_datasetConnections.clear();
    m_dataset = dataset;
    if (dataset) {
        // Dataset cursor moves feed onDatasetCurrentChanged, which moves the table's focus.
        m_datasetConnections.push_back(connect(dataset, &Dataset::currentChanged, this, [this](int row) {
            core::guard([&] { onDatasetCurrentChanged(row); });
        }));
        // A state change (browse, edit, insert) repaints the navigator, the indicator column and
        // the cells.
        m_datasetConnections.push_back(connect(dataset, &Dataset::stateChanged, this, [this] {
            m_navigator->refresh();
            m_table->verticalHeader()->viewport()->update();
            m_table->viewport()->update();
        }));
    }
    // The model takes the dataset first, so that column binding and the row spec below work
    // against it.
    m_model->setDataset(dataset);
    changed(ColumnsChanged | RowsChanged);
}

Dataset *TableView::dataset() const { return m_dataset; }

void TableView::createAllColumns()
{
    // The bracket applies all the column changes once, at endUpdate.
    beginUpdate();
    clearColumns();
    if (m_dataset && m_dataset->isOpen()) {
        const QFontMetrics fm(m_table->font());
        for (int i = 0; i < m_dataset->fieldCount(); ++i) {
            const data::db::Field *f = m_dataset->field(i);
            GridColumn *c = createColumn();
            c->setFieldName(f->fieldName());
            c->setName(objectName() + f->fieldName());
            c->setVisible(f->isVisible());
            // The width is the average character width times the field's display width (at least
            // 4), plus 10: 7 px and width 10 give 80.
            c->setWidth(fm.averageCharWidth() * std::max(4, f->displayWidth()) + 10);
        }
    }
    changed(ColumnsChanged | RowsChanged);
    endUpdate();
}

// ---- columns

GridColumn *TableView::columnByName(const QString &name) const
{
    // Names compare case-insensitively, and the first match in column order wins.
    for (const auto &c : m_columns)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

GridColumn *TableView::columnByFieldName(const QString &name) const
{
    for (const auto &c : m_columns)
        if (c->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

GridColumn *TableView::columnOfField(int field) const
{
    // A negative field is an unbound column and matches nothing. Otherwise the first column bound
    // to the field is returned.
    if (field < 0)
        return nullptr;
    for (const auto &c : m_columns)
        if (c->fieldIndex() == field)
            return c.get();
    return nullptr;
}

GridColumn *TableView::createColumn()
{
    // m_columns owns every column.
    m_columns.push_back(std::make_unique<GridColumn>(this));
    changed(ColumnsChanged);
    return m_columns.back().get();
}

void TableView::deleteColumn(GridColumn *column)
{
    auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const auto &c) { return c.get() == column; });
    if (it == m_columns.end())
        return;
    // Computed before the column goes: removing a sorted or grouped column changes the shown rows.
    const bool rows = column->sortOrder() != SortOrder::None || column->groupIndex() >= 0;
    if (m_drag && m_drag->column() == column)
        delete m_drag;
    m_summaryCache.remove(column);
    // The column stays alive in doomed until the function returns, after it has left the list and
    // the sort and group numbers have been compacted.
    std::unique_ptr<GridColumn> doomed = std::move(*it);
    m_columns.erase(it);
    renumberSorting();
    renumberGrouping();
    changed(ColumnsChanged | SummariesChanged | (rows ? RowsChanged : 0));
}

void TableView::clearColumns()
{
    beginUpdate();
    while (!m_columns.empty())
        deleteColumn(m_columns.back().get());
    endUpdate();
}

void TableView::moveColumn(GridColumn *column, int newIndex)
{
    auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const auto &c) { return c.get() == column; });
    if (it == m_columns.end())
        return;
    std::unique_ptr<GridColumn> c = std::move(*it);
    m_columns.erase(it);
    // Clamped to the list without the column, so -3 becomes 0 and a too-large index appends.
    newIndex = std::clamp(newIndex, 0, int(m_columns.size()));
    m_columns.insert(m_columns.begin() + newIndex, std::move(c));
    changed(ColumnsChanged);
}

void TableView::bindColumns()
{
    const int fields = m_dataset && m_dataset->isOpen() ? m_dataset->fieldCount() : 0;
    for (int f = 0; f < fields; ++f) {
        // Every field's model properties and group summary are reset first; fields that no column
        // owns keep the reset values.
        m_model->setFieldProperties(f, nullptr);
        m_model->setGroupSummary(f, SummaryKind::None);
    }
    for (const auto &c : m_columns) {
        const data::db::Field *f =
            fields > 0 && !c->fieldName().isEmpty() ? m_dataset->fieldByName(c->fieldName()) : nullptr;
        // Columns are bound by field name; a missing name or field leaves the column unbound (-1).
        c->bindField(f ? f->index() : -1);
    }
    // Only the first column of a field owns its model column.
    for (int f = 0; f < fields; ++f) {
        if (GridColumn *c = columnOfField(f)) {
            m_model->setFieldProperties(f, c->properties());
            m_model->setGroupSummary(f, c->groupSummary());
            const QVariant caption = c->ownCaption().isEmpty() ? QVariant() : QVariant(c->ownCaption());
            // A column's own caption is always set again; a missing caption is set, as null, only
            // when the header shows something other than null.
            if (m_model->headerData(f, Qt::Horizontal) != caption || !caption.isNull())
                m_model->setHeaderData(f, Qt::Horizontal, caption);
        }
    }
}

void TableView::applyColumns()
{
    const int sections = m_model->columnCount();
    if (m_header->count() != sections)
        return; // the header follows the model after its reset
    // While syncing, the header signals raised by the moves and resizes below are ignored by
    // onSectionMoved and onSectionResized.
    m_syncing = true;
    std::vector<int> order;
    std::vector<bool> used(std::size_t(sections), false);
    // Each field is listed once, in column order and only through the column that owns it. Fields
    // without an owning column follow in field order: owners of fields 2 and 0 among 3 sections
    // give 2, 0, 1.
    for (const auto &c : m_columns) {
        if (c->fieldIndex() >= 0 && c->fieldIndex() < sections && !used[std::size_t(c->fieldIndex())]
            && columnOfField(c->fieldIndex()) == c.get()) {
            used[std::size_t(c->fieldIndex())] = true;
            order.push_back(c->fieldIndex());
        }
    }
    for (int f = 0; f < sections; ++f)
        if (!used[std::size_t(f)])
            order.push_back(f);
    // Sections are moved into place front to back, so each move leaves the positions already fixed
    // untouched.
    for (int pos = 0; pos < int(order.size()); ++pos) {
        const int from = m_header->visualIndex(order[std::size_t(pos)]);
        if (from != pos)
            m_header->moveSection(from, pos);
    }
    for (int f = 0; f < sections; ++f) {
        GridColumn *c = used[std::size_t(f)] ? columnOfField(f) : nullptr;
        // Fields without an owning column are hidden, and so are grouped columns when
        // columnHidingOnGrouping is on.
        const bool hiddenByGroup = c && c->groupIndex() >= 0 && m_customize.columnHidingOnGrouping;
        const bool show = c && c->isVisible() && !hiddenByGroup;
        if (m_header->isSectionHidden(f) == show)
            m_header->setSectionHidden(f, !show);
        if (c) {
            // Widths are at least the minimum width and are applied only to shown sections.
            const int w = std::max(c->width(), c->minWidth());
            if (m_header->sectionSize(f) != w && show)
                m_header->resizeSection(f, w);
        }
    }
    m_syncing = false;
    m_header->updateGeometry();
    m_table->relayout();
    m_table->invalidateRowHeights();
    m_footer->update();
    m_groupBox->update();
    m_header->viewport()->update();
}

// ---- change handling

void TableView::changed(int what)
{
    // Flags accumulate; outside an update bracket they are applied at once.
    m_pending |= what;
    if (m_updateCount == 0)
        applyPending();
}

void TableView::applyPending()
{
    // Cleared before applying, so a changed() raised while applying runs with only its own flags.
    const int what = m_pending;
    m_pending = 0;
    if (what & OptionsChanged)
        applyOptions();
    if (what & ColumnsChanged) {
        bindColumns();
        applyColumns();
        emit columnsChanged();
    }
    if (what & RowsChanged)
        applyRowSpec();
    // A column change also clears summaries, since the fields summed may have changed.
    if (what & (SummariesChanged | ColumnsChanged)) {
        m_summaryCache.clear();
        m_footer->update();
        emit summariesChanged();
    }
}

void TableView::beginUpdate() { ++m_updateCount; }

void TableView::endUpdate()
{
    // An endUpdate without a matching beginUpdate does nothing, and only the outermost one
    // applies.
    if (m_updateCount > 0 && --m_updateCount == 0)
        applyPending();
}

GridModel::RowSpec TableView::makeRowSpec() const
{
    // Fields are found by name: when the dataset has just re-read its rows the columns' field
    // numbers are bound again only afterwards.
    GridModel::RowSpec spec;
    // remake lets the model ask for a fresh spec later. A null or closed dataset gets only that.
    spec.remake = [this] { return makeRowSpec(); };
    if (!m_dataset || !m_dataset->isOpen())
        return spec;
    auto fieldOf = [this](const GridColumn *c) {
        const data::db::Field *f = c && !c->fieldName().isEmpty() ? m_dataset->fieldByName(c->fieldName()) : nullptr;
        return f ? f->index() : -1;
    };
    // Grouped columns go first, in group order and descending when their sort order is; columns
    // whose field the dataset lacks are left out.
    for (GridColumn *c : groupedColumns())
        if (const int field = fieldOf(c); field >= 0)
            spec.groups.push_back(SortKey{field, c->sortOrder() == SortOrder::Descending});
    // A grouped column's sort already orders its groups, so it is not repeated among the sorts.
    for (GridColumn *c : sortedColumns())
        if (const int field = fieldOf(c); field >= 0 && c->groupIndex() < 0)
            spec.sorts.push_back(SortKey{field, c->sortOrder() == SortOrder::Descending});
    // A matcher is made only for an effective filter, and one that turns out empty is dropped.
    if (m_filter.isEffective()) {
        auto matcher = std::make_shared<FilterMatcher>(
            m_filter, *m_dataset, [&](const QString &name) { return fieldOf(columnByName(name)); });
        if (!matcher->isEmpty())
            spec.filter = matcher;
    }
    return spec;
}

void TableView::applyRowSpec()
{
    m_model->setRowSpec(makeRowSpec());
    m_header->viewport()->update();
    m_groupBox->updateGeometry(); // one step lower per level
    m_groupBox->update();
}

void TableView::applyOptions()
{
    // Pushes the option sets into the child widgets and the model.
    m_groupBox->setVisible(m_view.groupByBox);
    m_table->verticalHeader()->setVisible(m_view.indicator);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight());
    m_footer->setVisible(m_view.footer);
    // The filter bar shows only when its option is on and a filter exists.
    m_filterBar->setVisible(m_view.filterBar && !m_filter.isEmpty());
    m_filterBar->refresh();
    m_navigator->setVisible(m_view.navigator);
    m_model->setEditingAllowed(m_data.editing);
    m_model->setAppendingAllowed(m_data.appending);
    m_model->setNewItemRowVisible(m_view.newItemRow);
    m_model->setGroupFootersMode(m_view.groupFooters);
    m_model->setNullIgnore(m_summary.nullIgnore);
    m_table->setSelectionMode(m_selection.multiSelect ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    m_header->setSectionsMovable(m_customize.columnMoving);
    m_header->setSectionResizeMode(m_customize.columnSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_navigator->refresh();
    m_header->updateGeometry();
    m_table->relayout();
    m_table->invalidateRowHeights();
    m_table->viewport()->update();
}

void TableView::setOptionsView(const ViewOptions &options)
{
    m_view = options;
    changed(OptionsChanged);
}

void TableView::setOptionsBehavior(const BehaviorOptions &options)
{
    m_behavior = options;
    changed(OptionsChanged);
}

void TableView::setOptionsData(const DataOptions &options)
{
    m_data = options;
    changed(OptionsChanged);
}

void TableView::setOptionsSelection(const SelectionOptions &options)
{
    m_selection = options;
    changed(OptionsChanged);
}

void TableView::setOptionsCustomize(const CustomizeOptions &options)
{
    m_customize = options;
    // Customize options also apply columns, since hiding columns on grouping is among them.
    changed(OptionsChanged | ColumnsChanged);
}

void TableView::setNavigatorButtons(const NavigatorButtons &buttons)
{
    m_navButtons = buttons;
    changed(OptionsChanged);
}

void TableView::setStyles(const TableViewStyles &styles)
{
    // Styles only change painting, so no flag is needed.
    m_styles = styles;
    m_table->viewport()->update();
}

void TableView::setSummaryOptions(const SummaryOptions &options)
{
    m_summary = options;
    // nullIgnore reaches the model through the options, and the cached summaries are recomputed.
    changed(OptionsChanged | SummariesChanged);
}

// ---- filter

void TableView::setFilter(const GridFilter &filter)
{
    m_filter = filter;
    // The filter bar follows at once; the rows follow through changed(), later if an update
    // bracket is open.
    m_filterBar->setVisible(m_view.filterBar && !m_filter.isEmpty());
    m_filterBar->refresh();
    changed(RowsChanged);
    emit filterChanged();
}

void TableView::setFilterActive(bool active)
{
    // Setting the current state does nothing; otherwise a copy with the flag toggled replaces the
    // filter.
    if (m_filter.isActive() == active)
        return;
    GridFilter f = m_filter;
    f.setActive(active);
    setFilter(f);
}

void TableView::clearFilter()
{
    GridFilter f;
    setFilter(f);
}

QString TableView::filterText() const
{
    // Column names in the filter are shown as column captions; unknown names stay as they are.
    return m_filter.text([this](const QString &name) {
        GridColumn *c = columnByName(name);
        return c ? c->caption() : name;
    });
}

// ---- sorting and grouping

std::vector<GridColumn *> TableView::sortedColumns() const
{
    std::vector<GridColumn *> out;
    for (const auto &c : m_columns)
        if (c->sortOrder() != SortOrder::None)
            out.push_back(c.get());
    // Stable, so columns with equal sort indices keep their list order.
    std::stable_sort(out.begin(), out.end(),
                     [](GridColumn *a, GridColumn *b) { return a->sortIndex() < b->sortIndex(); });
    return out;
}

std::vector<GridColumn *> TableView::groupedColumns() const
{
    std::vector<GridColumn *> out;
    for (const auto &c : m_columns)
        if (c->groupIndex() >= 0)
            out.push_back(c.get());
    // Stable, as in sortedColumns.
    std::stable_sort(out.begin(), out.end(),
                     [](GridColumn *a, GridColumn *b) { return a->groupIndex() < b->groupIndex(); });
    return out;
}

void TableView::renumberSorting()
{
    // Compacts the sort indices to 0..n-1 (2, 5, 9 become 0, 1, 2), and unsorted columns get -1.
    int i = 0;
    for (GridColumn *c : sortedColumns())
        c->placeInSorting(i++);
    for (const auto &c : m_columns)
        if (c->sortOrder() == SortOrder::None)
            c->placeInSorting(-1);
}

void TableView::renumberGrouping()
{
    // Compacts the group indices of grouped columns to 0..n-1.
    int i = 0;
    for (GridColumn *c : groupedColumns())
        c->placeInGrouping(i++);
}

void TableView::setColumnSortIndex(GridColumn *column, int index)
{
    std::vector<GridColumn *> list = sortedColumns();
    std::erase(list, column);
    // A sorted column is put back at the index, clamped to the list; a negative index puts it at
    // the end. An unsorted one gets -1, and the rest are numbered without a gap.
    if (column->sortOrder() != SortOrder::None) {
        index = index < 0 ? int(list.size()) : std::min(index, int(list.size()));
        list.insert(list.begin() + index, column);
    }
    int i = 0;
    for (GridColumn *c : list)
        c->placeInSorting(i++);
    if (column->sortOrder() == SortOrder::None)
        column->placeInSorting(-1);
}

void TableView::setColumnGroupIndex(GridColumn *column, int index)
{
    std::vector<GridColumn *> list = groupedColumns();
    std::erase(list, column);
    // A negative index takes the column out of grouping; the others are numbered again without a
    // gap.
    if (index >= 0) {
        index = std::min(index, int(list.size()));
        list.insert(list.begin() + index, column);
    } else {
        column->placeInGrouping(-1);
    }
    int i = 0;
    for (GridColumn *c : list)
        c->placeInGrouping(i++);
}

void TableView::sortBy(GridColumn *column, SortOrder order, bool addToSorting)
{
    if (!column)
        return;
    // The bracket turns the sort changes into a single row rebuild at endUpdate, before
    // sortingChanged is emitted.
    beginUpdate();
    // Without addToSorting the other columns' sorting is dropped. Grouped columns are spared
    // because their sort orders their groups.
    if (!addToSorting) {
        for (const auto &c : m_columns) {
            if (c.get() != column && c->groupIndex() < 0 && c->sortOrder() != SortOrder::None) {
                c->dropSorting();
            }
        }
    }
    column->setSortOrder(order);
    renumberSorting();
    changed(RowsChanged);
    endUpdate();
    emit sortingChanged();
}

void TableView::clearSorting()
{
    // Grouped columns keep their sort order.
    for (const auto &c : m_columns) {
        if (c->groupIndex() < 0) {
            c->dropSorting();
        }
    }
    renumberSorting();
    changed(RowsChanged);
    emit sortingChanged();
}

void TableView::groupBy(GridColumn *column, int groupIndex)
{
    if (!column)
        return;
    // A negative index appends the column after the columns grouped now.
    column->setGroupIndex(groupIndex < 0 ? int(groupedColumns().size()) : groupIndex);
}

void TableView::clearGrouping()
{
    for (const auto &c : m_columns)
        c->placeInGrouping(-1);
    // Columns are applied too, since columns hidden while grouped come back.
    changed(RowsChanged | ColumnsChanged);
    emit groupingChanged();
}

void TableView::expandAll() { m_model->setAllExpanded(true); }
void TableView::collapseAll() { m_model->setAllExpanded(false); }

// ---- summaries

QVariant TableView::footerSummaryValue(const GridColumn *column) const
{
    // Null for a column without a footer summary or without a field.
    if (!column || column->footerSummary() == SummaryKind::None || column->fieldIndex() < 0)
        return QVariant();
    // Cached per column until a reset, a summaries change or a column change clears the cache.
    auto it = m_summaryCache.constFind(column);
    if (it != m_summaryCache.constEnd())
        return *it;
    const QVariant v = m_model->summary(column->fieldIndex(), column->footerSummary());
    m_summaryCache.insert(column, v);
    return v;
}

QString TableView::footerSummaryText(const GridColumn *column) const
{
    if (!column || column->footerSummary() == SummaryKind::None || column->fieldIndex() < 0 || !m_dataset)
        return QString();
    return summaryText(*m_dataset, column->fieldIndex(), column->footerSummary(), footerSummaryValue(column));
}

// ---- focus and records

int TableView::focusedRow() const { return m_table->currentIndex().row(); }

void TableView::setFocusedRow(int row)
{
    // Rows outside the model are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = m_table->currentIndex().column();
    // The current column is kept when it is shown. Otherwise the first visual section is used, and
    // then visual positions are walked until a shown section is found.
    if (column < 0 || m_header->isSectionHidden(column))
        column = m_header->logicalIndex(0);
    for (int v = 0; v < m_header->count() && m_header->isSectionHidden(column); ++v)
        column = m_header->logicalIndex(v);
    const QModelIndex idx = m_model->index(row, std::max(0, column));
    // The whole row is selected and scrolled into view.
    m_table->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(idx);
}

// Model columns are field indices, so the current column maps to the column owning that field.
GridColumn *TableView::focusedColumn() const { return columnOfField(m_table->currentIndex().column()); }

void TableView::setFocusedColumn(GridColumn *column)
{
    if (!column || column->fieldIndex() < 0)
        return;
    // Moves the current column only, without changing the selection; with no focused row, row 0 is
    // used.
    const int row = std::max(0, focusedRow());
    if (row >= m_model->rowCount())
        return;
    m_table->selectionModel()->setCurrentIndex(m_model->index(row, column->fieldIndex()),
                                               QItemSelectionModel::NoUpdate);
}

std::vector<int> TableView::selectedRows() const
{
    std::vector<int> rows;
    // With no selected row the focused row stands in. The result is ascending.
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty() && focusedRow() >= 0)
        rows.push_back(focusedRow());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TableView::canEdit() const
{
    return m_data.editing && m_dataset && m_dataset->isOpen() && !m_dataset->isReadOnly();
}
bool TableView::canInsert() const { return m_data.inserting && canEdit(); }
bool TableView::canAppend() const { return m_data.appending && canEdit(); }

bool TableView::canDelete() const
{
    // Deleting depends on the deleting option, not on editing, and needs at least one record.
    return m_data.deleting && m_dataset && m_dataset->isOpen() && !m_dataset->isReadOnly()
           && m_dataset->recordCount() > 0;
}

void TableView::commitEditor()
{
    if (!m_table->isEditing())
        return;
    // The open editor's value is pushed into the model through the delegate's commitData signal.
    if (QWidget *editor = m_table->indexWidget(m_table->currentIndex()))
        emit m_delegate->commitData(editor);
}

void TableView::insertRecord()
{
    if (!canInsert())
        return;
    // A pending editor value is committed, and a record in edit is posted, before the dataset
    // inserts.
    commitEditor();
    if (m_dataset->isEditing())
        m_model->postRecord();
    m_dataset->insert();
    // A new record that the model does not show (-1) gets no focus or editor.
    const int row = m_model->displayRow(m_dataset->recNo());
    if (row < 0)
        return;
    GridColumn *target = focusedColumn();
    // Falls back to the first column, in list order, whose section is shown and whose cell is
    // editable.
    if (m_behavior.focusFirstCellOnNewRecord || !target) {
        target = nullptr;
        for (const auto &c : m_columns) {
            if (c->fieldIndex() >= 0 && !m_header->isSectionHidden(c->fieldIndex())
                && (m_model->flags(m_model->index(row, c->fieldIndex())) & Qt::ItemIsEditable)) {
                target = c.get();
                break;
            }
        }
    }
    const int column = target ? target->fieldIndex() : std::max(0, m_table->currentIndex().column());
    // While syncing, the focus change does not move the dataset away from the inserted record.
    m_syncing = true;
    m_table->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    m_table->scrollTo(m_model->index(row, column));
    m_table->setFocus();
    if (m_model->flags(m_model->index(row, column)) & Qt::ItemIsEditable)
        m_table->edit(m_model->index(row, column));
}

bool TableView::deleteSelectedRecords(bool fromNavigator)
{
    if (!canDelete())
        return false;
    std::vector<int> dsRows;
    // Only rows that show a dataset row count; group and footer rows are skipped.
    for (int row : selectedRows()) {
        const int ds = m_model->datasetRow(row);
        if (ds >= 0)
            dsRows.push_back(ds);
    }
    if (dsRows.empty())
        return false;
    // The navigator has its own confirmation setting.
    const bool ask = fromNavigator ? m_navButtons.confirmDelete : m_data.deletingConfirmation;
    if (ask) {
        const QString text =
            dsRows.size() > 1 ? QStringLiteral("Удалить все выделенные записи?") : QStringLiteral("Удалить запись?");
        if (!core::dialogs().askYesNo(QStringLiteral("Подтверждение"), text, core::MessageIcon::Question))
            return false;
    }
    if (m_table->isEditing())
        m_table->closePersistentEditor(m_table->currentIndex());
    // A lone record being inserted is cancelled rather than deleted.
    if (m_dataset->state() == data::db::DatasetState::Insert && dsRows.size() == 1
        && dsRows.front() == m_dataset->recNo()) {
        m_dataset->cancel();
        return true;
    }
    if (m_dataset->isEditing())
        m_model->postRecord();
    // Deleted from the highest row down, so that each deletion leaves the rows still to delete in
    // place: rows 3 and 7 go as 7, then 3.
    std::sort(dsRows.begin(), dsRows.end(), std::greater<int>());
    for (int r : dsRows) {
        m_dataset->moveTo(r);
        m_dataset->deleteRecord();
    }
    return true;
}

bool TableView::postEdit()
{
    // Returns what core::guard reports for the commit and the post.
    return core::guard([&] {
        commitEditor();
        m_model->postRecord();
    });
}

void TableView::cancelEdit()
{
    // Only a dataset in edit is cancelled; the cells are repainted to drop the edited values.
    if (!m_dataset || !m_dataset->isEditing())
        return;
    m_dataset->cancel();
    m_table->viewport()->update();
}

bool TableView::canLeaveRow(int fromRow, int toRow)
{
    Q_UNUSED(toRow);
    if (!m_dataset || !m_dataset->isEditing())
        return true;
    const int fromDs = m_model->datasetRow(fromRow);
    // Leaving a row that is neither the edited record nor the new-item row needs no post.
    if (fromDs != m_dataset->recNo() && m_model->rowKind(fromRow) != GridModel::RowKind::NewItem)
        return true;
    // The record being left is posted now; when that fails it stays in edit and keeps the focus.
    return core::guard([&] {
        commitEditor();
        m_model->postRecord();
    });
}

void TableView::focusedRowChanged(int row)
{
    // The table's focus moves the dataset. Rows without a dataset row, such as group rows, leave
    // it where it is. m_syncing stops onDatasetCurrentChanged from moving the focus back.
    if (!m_syncing && m_dataset && m_dataset->isOpen()) {
        const int dsRow = m_model->datasetRow(row);
        if (dsRow >= 0 && m_dataset->recNo() != dsRow) {
            m_syncing = true;
            core::guard([&] { m_dataset->moveTo(dsRow); });
            m_syncing = false;
        }
    }
    if (m_navigator) // not yet while the view is being constructed
        m_navigator->refresh();
    m_table->verticalHeader()->viewport()->update();
    emit focusedRecordChanged();
}

void TableView::onDatasetCurrentChanged(int datasetRow)
{
    m_navigator->refresh();
    m_table->verticalHeader()->viewport()->update();
    // The change came from focusedRowChanged, so the focus is already there.
    if (m_syncing)
        return;
    const int row = m_model->displayRow(datasetRow);
    // A record that is not shown, or already focused, leaves the focus alone.
    if (row < 0 || row == focusedRow())
        return;
    m_syncing = true;
    int column = m_table->currentIndex().column();
    if (column < 0)
        column = m_header->logicalIndex(0);
    m_table->selectionModel()->setCurrentIndex(m_model->index(row, std::max(0, column)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(m_model->index(row, std::max(0, column)));
    m_syncing = false;
}

void TableView::restoreFocusAfterRebuild()
{
    if (m_model->rowCount() == 0 || !m_dataset || !m_dataset->isOpen())
        return;
    int row = m_model->displayRow(m_dataset->recNo());
    bool follow = false;
    // The current record is not shown, so the first data row is focused instead, kept below
    // rowCount.
    if (row < 0) {
        row = std::min(m_model->firstDataRow(), m_model->rowCount() - 1);
        follow = true; // the current record is not shown: the dataset follows the focus
    }
    // The column is the first shown section in visual order.
    int column = m_header->logicalIndex(0);
    for (int v = 0; v < m_header->count(); ++v) {
        if (!m_header->isSectionHidden(m_header->logicalIndex(v))) {
            column = m_header->logicalIndex(v);
            break;
        }
    }
    // When the current record is shown, its focus must not move the dataset; otherwise the dataset
    // is moved afterwards through focusedRowChanged.
    m_syncing = !follow;
    m_table->selectionModel()->setCurrentIndex(m_model->index(row, std::max(0, column)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    if (follow)
        focusedRowChanged(row);
}

void TableView::onHeaderClicked(int logical)
{
    if (!m_customize.columnSorting)
        return;
    GridColumn *col = columnOfField(logical);
    if (!col)
        return;
    // Ctrl removes this column's sorting. Otherwise the order toggles, with None and Descending
    // both becoming Ascending, and Shift adds the column to the sorting.
    const Qt::KeyboardModifiers mods = m_header->lastClickModifiers();
    if (mods & Qt::ControlModifier) {
        col->setSortOrder(SortOrder::None);
        emit sortingChanged();
        return;
    }
    const SortOrder order = col->sortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    sortBy(col, order, mods & Qt::ShiftModifier);
}

void TableView::onSectionMoved()
{
    if (m_syncing)
        return;
    // Reorders the columns by their section's visual position after a user drag. Unbound columns
    // rank at 1 << 30, so they go to the end in their previous order.
    std::stable_sort(m_columns.begin(), m_columns.end(), [this](const auto &a, const auto &b) {
        const int va = a->fieldIndex() >= 0 ? m_header->visualIndex(a->fieldIndex()) : 1 << 30;
        const int vb = b->fieldIndex() >= 0 ? m_header->visualIndex(b->fieldIndex()) : 1 << 30;
        return va < vb;
    });
    m_footer->update();
    emit columnsChanged();
}

void TableView::onSectionResized(int logical, int newSize)
{
    if (m_syncing)
        return;
    GridColumn *col = columnOfField(logical);
    // A size of 0 is what the header reports for a section being hidden, and it is not taken as
    // the column's width.
    if (!col || newSize == 0)
        return;
    // A too-narrow section is resized back to the minimum, with syncing on so that this resize is
    // not handled again here.
    if (newSize < col->minWidth()) {
        m_syncing = true;
        m_header->resizeSection(logical, col->minWidth());
        m_syncing = false;
        newSize = col->minWidth();
    }
    col->takeWidth(newSize);
    m_footer->update();
    m_table->invalidateRowHeights();
    // Headers of automatic height are laid out again when their column widths change.
    if (m_view.headerAutoHeight) {
        m_header->updateGeometry();
        m_table->relayout();
    }
    emit columnsChanged();
}

bool TableView::incrementalSearch(const QString &text)
{
    const QModelIndex cur = m_table->currentIndex();
    if (!cur.isValid() || text.isEmpty())
        return false;
    const int field = cur.column();
    const int rows = m_model->rowCount();
    // Starting at the current row and wrapping: with 10 rows and current row 8, rows go 8, 9, 0
    // ... 7. Only data rows whose shown text in the current column starts with the text, in any
    // letter case, are matches.
    for (int step = 0; step < rows; ++step) {
        const int row = (cur.row() + step) % rows;
        if (m_model->rowKind(row) != GridModel::RowKind::Data)
            continue;
        if (m_model->data(m_model->index(row, field)).toString().startsWith(text, Qt::CaseInsensitive)) {
            m_searchText = text;
            // The search text is kept across setFocusedRow and restored afterwards.
            const QString keep = m_searchText;
            setFocusedRow(row);
            m_searchText = keep;
            return true;
        }
    }
    return false;
}

// ---- layout

void TableView::applyBestFit()
{
    // The bracket applies all the width changes once.
    beginUpdate();
    for (const auto &c : m_columns)
        if (c->isVisible() && c->fieldIndex() >= 0)
            c->applyBestFit();
    endUpdate();
}

void TableView::showColumnChooser()
{
    // Created on first use and reused; the destructor deletes it.
    if (!m_chooser)
        m_chooser = new ColumnChooser(this);
    m_chooser->refresh();
    m_chooser->show();
    m_chooser->raise();
}

ColumnChooser *TableView::columnChooser() const { return m_chooser; }

ColumnDrag *TableView::columnDrag() const { return m_drag; }

void TableView::closeColumnChooser()
{
    if (m_chooser)
        m_chooser->close();
}

void TableView::setColumnDrag(ColumnDrag *drag) { m_drag = drag; }

void TableView::showValueFilter(GridColumn *column)
{
    if (!column || !m_customize.columnFiltering)
        return;
    auto *popup = new ValueFilterPopup(this, column);
    // The popup opens below the header, at the column's filter button or, when the section has
    // none, at the section's left edge.
    QRect r = m_header->filterButtonRect(column->fieldIndex());
    if (!r.isValid())
        r = QRect(m_header->sectionViewportPosition(column->fieldIndex()), 0,
                  m_header->sectionSize(column->fieldIndex()), m_header->height());
    popup->move(m_header->viewport()->mapToGlobal(QPoint(r.left(), m_header->height())));
    popup->show();
}

void TableView::showFilterDialog(GridColumn *column)
{
    if (!column)
        return;
    // Nothing opens without a column.
    auto *dlg = new FilterConditionDialog(this, column);
    dlg->open();
}

} // namespace ui::grid
