#pragma once
// A table view of the grid: named columns bound to the fields of a dataset, with sorting,
// filtering, grouping, summaries, in-place editors, a new-item row, an indicator column, a record
// navigator and the context menus a user of a business grid expects. It is one widget made of the
// group-by box, the table itself, the footer, the filter bar and the navigator (top to bottom).
//
// The focused row and the dataset's current record follow each other. Moving the focus to another
// row posts the record being edited; when the post fails the error goes to core::reportError and
// the focus stays on the record, which stays in edit.
//
// Object names of the parts (for tests and styles): "table", "groupByBox", "footer", "filterBar",
// "navigator", "columnDrag" (while a column is dragged); menus are "headerMenu", "footerMenu", "groupRowMenu" with actions named in
// table_view_menus.cpp.

#include "ui/grid/grid_column.h"
#include "ui/grid/grid_filter.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_style.h"
#include "ui/grid/table_view_options.h"

#include "data/db/dataset.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QMenu;
class QScrollBar;

namespace ui::grid {

class ColumnChooser;
class ColumnDrag;
class FilterBar;
class FooterBar;
class GridDelegate;
class GridHeader;
class GridModel;
class GridTable;
class GroupByBox;
class RecordNavigator;

class TableView : public QWidget {
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }

    // ---- data
    void setDataset(data::db::Dataset *dataset);
    data::db::Dataset *dataset() const;
    // One column per dataset field, in field order, bound by field name, visible as the field is,
    // captioned by its display label, as wide as its display width. Existing columns are removed.
    void createAllColumns();

    // ---- columns (their order is the shown order)
    int columnCount() const { return int(m_columns.size()); }
    GridColumn *column(int index) const { return m_columns.at(std::size_t(index)).get(); }
    GridColumn *columnByName(const QString &name) const;      // case-insensitive
    GridColumn *columnByFieldName(const QString &name) const; // case-insensitive
    GridColumn *columnOfField(int field) const;               // the column showing a model column
    GridColumn *createColumn();
    void deleteColumn(GridColumn *column);
    void clearColumns();
    void moveColumn(GridColumn *column, int newIndex);

    // ---- options (each group applied as a whole)
    const ViewOptions &optionsView() const { return m_view; }
    void setOptionsView(const ViewOptions &options);
    const BehaviorOptions &optionsBehavior() const { return m_behavior; }
    void setOptionsBehavior(const BehaviorOptions &options);
    const DataOptions &optionsData() const { return m_data; }
    void setOptionsData(const DataOptions &options);
    const SelectionOptions &optionsSelection() const { return m_selection; }
    void setOptionsSelection(const SelectionOptions &options);
    const CustomizeOptions &optionsCustomize() const { return m_customize; }
    void setOptionsCustomize(const CustomizeOptions &options);
    const NavigatorButtons &navigatorButtons() const { return m_navButtons; }
    void setNavigatorButtons(const NavigatorButtons &buttons);
    const TableViewStyles &styles() const { return m_styles; }
    void setStyles(const TableViewStyles &styles);
    const SummaryOptions &summaryOptions() const { return m_summary; }
    void setSummaryOptions(const SummaryOptions &options);

    // ---- filter
    const GridFilter &filter() const { return m_filter; }
    void setFilter(const GridFilter &filter);
    void setFilterActive(bool active);
    void clearFilter();
    QString filterText() const;

    // ---- sorting and grouping
    void clearSorting();
    void clearGrouping();
    std::vector<GridColumn *> sortedColumns() const;  // by sort index
    std::vector<GridColumn *> groupedColumns() const; // by group index
    // Sorts by column alone, or adds it to the sorted columns (what Shift+click does).
    void sortBy(GridColumn *column, SortOrder order, bool addToSorting = false);
    void groupBy(GridColumn *column, int groupIndex = -1); // -1 = as the innermost group
    void expandAll();
    void collapseAll();

    // ---- summaries
    QVariant footerSummaryValue(const GridColumn *column) const;
    QString footerSummaryText(const GridColumn *column) const;

    // ---- records and focus
    int focusedRow() const; // shown row of the focus, -1 when none
    void setFocusedRow(int row);
    GridColumn *focusedColumn() const;
    void setFocusedColumn(GridColumn *column);
    // Shown rows that are selected (the focused row when nothing else is).
    std::vector<int> selectedRows() const;
    // Starts a record before the focused one (Insert), when inserting is allowed.
    void insertRecord();
    // Deletes the selected records (Ctrl+Delete), when deleting is allowed; asks first when the
    // options say so. Returns false when nothing was deleted.
    bool deleteSelectedRecords(bool fromNavigator = false);
    // Posts the record being edited; false (error reported) when the post fails.
    bool postEdit();
    void cancelEdit();
    bool canEdit() const;
    bool canInsert() const;
    bool canAppend() const;
    bool canDelete() const;

    // ---- layout
    void applyBestFit(); // every visible column
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateCount > 0; }
    bool isBeingDestroyed() const { return m_destroying; }

    // ---- customisation
    void showColumnChooser();
    void closeColumnChooser();
    ColumnChooser *columnChooser() const;
    // Menus are created on demand; the caller owns them (popup() with WA_DeleteOnClose is usual).
    QMenu *createHeaderMenu(GridColumn *column, QWidget *parent = nullptr);
    QMenu *createFooterMenu(GridColumn *column, QWidget *parent = nullptr);
    QMenu *createGroupRowMenu(int row, QWidget *parent = nullptr);
    QMenu *createGroupFooterMenu(GridColumn *column, QWidget *parent = nullptr);
    // Opens the value list of a column's filter button under the header section.
    void showValueFilter(GridColumn *column);
    void showFilterDialog(GridColumn *column);
    // The column being dragged by its header or group-by box item, nullptr when none.
    ColumnDrag *columnDrag() const;

    // ---- parts
    GridTable *table() const { return m_table; }
    GridModel *model() const { return m_model; }
    GridHeader *header() const { return m_header; }
    FooterBar *footerBar() const { return m_footer; }
    FilterBar *filterBar() const { return m_filterBar; }
    GroupByBox *groupByBox() const { return m_groupBox; }
    RecordNavigator *navigator() const { return m_navigator; }
    GridDelegate *delegate() const { return m_delegate; }
    int rowHeight() const;

    // ---- for the view's parts (columns, table, selection, drags, layout streams)
    enum Change { ColumnsChanged = 1, RowsChanged = 2, SummariesChanged = 4, OptionsChanged = 8 };
    // Something of the view changed: applied at endUpdate(), or at once outside an update.
    void changed(int what);
    // Sort and group indexes made 0..n-1 in their present order (after columns were read whole).
    void renumberSorting();
    void renumberGrouping();
    // Called by a column whose sort or group index changes: the other columns make room.
    void setColumnSortIndex(GridColumn *column, int index);
    void setColumnGroupIndex(GridColumn *column, int index);
    // A column's footer value is to be computed again.
    void forgetSummary(const GridColumn *column) { m_summaryCache.remove(column); }
    // False (the focus stays) when the record being edited cannot be posted.
    bool canLeaveRow(int fromRow, int toRow);
    void focusedRowChanged(int row);
    // Typing in a sorted column: moves to the first record whose text starts with text; the text
    // typed so far is kept until another key (or Escape) ends the search.
    bool incrementalSearch(const QString &text);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }
    // The drag under way (set by the drag itself; it is a child of the view, which owns it).
    void setColumnDrag(ColumnDrag *drag);

signals:
    void columnsChanged(); // added, removed, moved, resized, shown or hidden
    void filterChanged();
    void sortingChanged();
    void groupingChanged();
    void summariesChanged();
    void focusedRecordChanged();

private:
    void applyPending();
    void applyColumns();
    void applyRowSpec();
    GridModel::RowSpec makeRowSpec() const;
    void applyOptions();
    void bindColumns();

    void restoreFocusAfterRebuild();
    void onDatasetCurrentChanged(int datasetRow);
    void onHeaderClicked(int logical);
    void onSectionMoved();
    void onSectionResized(int logical, int newSize);
    void commitEditor();
    void paintEvent(QPaintEvent *event) override;

    std::vector<std::unique_ptr<GridColumn>> m_columns;
    QPointer<data::db::Dataset> m_dataset;
    GridModel *m_model = nullptr;
    GridTable *m_table = nullptr;
    GridHeader *m_header = nullptr;
    GridDelegate *m_delegate = nullptr;
    GroupByBox *m_groupBox = nullptr;
    FooterBar *m_footer = nullptr;
    FilterBar *m_filterBar = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QPointer<ColumnChooser> m_chooser;
    QPointer<ColumnDrag> m_drag;

    ViewOptions m_view;
    BehaviorOptions m_behavior;
    DataOptions m_data;
    SelectionOptions m_selection;
    CustomizeOptions m_customize;
    NavigatorButtons m_navButtons;
    TableViewStyles m_styles;
    SummaryOptions m_summary;
    GridFilter m_filter;

    bool m_destroying = false;
    int m_updateCount = 0;
    int m_pending = 0;
    bool m_syncing = false;
    int m_lastFocusedDsRow = -1;
    QString m_searchText;
    std::vector<QMetaObject::Connection> m_datasetConnections;
    mutable QHash<const GridColumn *, QVariant> m_summaryCache;
};

} // namespace ui::grid
