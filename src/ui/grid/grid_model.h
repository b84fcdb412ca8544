#pragma once
// The item model of a table view over a dataset: one column per dataset field, one row per shown
// row. Filtering, sorting and grouping are done here by a mapping of row numbers (not by a proxy
// model), so that a million rows stay quick. Shown rows are, in order:
//   - the new-item row (when enabled): its info text, or the record being added through it;
//   - data rows (dataset rows passing the filter, in sort order), interleaved with group rows and
//     group footer rows when grouping is on; a collapsed group hides its rows.
// Texts come from the fields (display format and text handler), or from a column's editor
// properties when they show another text (lookups). Edits go to the dataset's edit buffer; the
// record is posted by whoever moves away from it (the table view), never by the model itself.
//
// Errors thrown by the dataset inside setData() are reported through core::reportError and the
// edit is refused (setData returns false).
//
// Changes of single records are followed row by row, not by rebuilding the order: a posted or
// cancelled record is taken out and put back at its sorted place (binary search with the sort's own
// comparison), into or out of the filtered rows, into its group (groups appear and vanish as their
// first record arrives or their last one leaves). That placing happens on the next turn of the
// event loop (or at applyPendingChanges()), because a post is often reported from inside the view's
// own move of its current index. A record inserted while sorting, filtering or grouping is in
// effect stays where it was inserted until it is posted. Only a change of the settings themselves
// (setRowSpec), a re-read of the dataset, or many records at once rebuild everything.

#include "ui/grid/row_comparer.h"
#include "ui/grid/row_order.h"
#include "ui/grid/table_view_options.h"

#include <QAbstractTableModel>
#include "data/db/dataset.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <limits>
#include <memory>
#include <vector>


namespace ui::grid {

class EditorProperties;
class FilterMatcher;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowKind { Data, Group, GroupFooter, NewItem };
    enum Role {
        RowKindRole = Qt::UserRole + 100, // int(RowKind)
        DatasetRowRole,                   // dataset row of a data row, else -1
        GroupLevelRole,                   // group and group footer rows
        ExpandedRole,                     // group rows
        EditTextRole,                     // the field's editing text
        RawValueRole,                     // the stored value (edit buffer on the current record)
    };

    struct RowSpec {
        std::vector<SortKey> groups; // grouping fields, outermost first
        std::vector<SortKey> sorts;  // ordering inside the groups
        std::shared_ptr<const FilterMatcher> filter;
        // Makes the row settings again whenever the dataset re-reads its rows: another query may number
        // its fields otherwise, and a filter points into the columns it was compiled for.
        std::function<RowSpec()> remake;
    };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    void setDataset(data::db::Dataset *dataset);
    data::db::Dataset *dataset() const { return m_dataset; }

    void setRowSpec(RowSpec spec);
    const RowSpec &rowSpec() const { return m_spec; }
    // True when filter, sort or grouping decides the shown rows.
    bool hasRowSpec() const;

    // Switches copied from the view's options.
    void setEditingAllowed(bool allowed);
    void setAppendingAllowed(bool allowed);
    void setNewItemRowVisible(bool visible);
    bool newItemRowVisible() const { return m_newItemRow; }
    void setGroupFootersMode(GroupFootersMode mode);
    GroupFootersMode groupFootersMode() const { return m_groupFooters; }
    void setNullIgnore(bool ignore);
    // Per field: the editor properties that may change the shown text, and the group summary.
    void setFieldProperties(int field, const EditorProperties *properties);
    void setGroupSummary(int field, SummaryKind kind);
    SummaryKind groupSummary(int field) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shown rows.
    RowKind rowKind(int row) const;
    int datasetRow(int row) const;   // -1 for rows that show no dataset row
    int displayRow(int datasetRow) const; // -1 when not shown (filtered out, collapsed)
    int newItemRow() const { return m_newItemRow ? 0 : -1; }
    bool isNewItemEditing() const { return m_newItemDsRow >= 0; }
    int firstDataRow() const;
    int groupLevel(int row) const;
    int groupRecordCount(int row) const; // data rows under a group row
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    void setAllExpanded(bool expanded);
    QString groupText(int row) const;
    // The group row that a row belongs to (itself for a group row), -1 outside groups.
    int parentGroupRow(int row) const;

    // Every dataset row that passes the filter, in shown order, collapsed groups included.
    const std::vector<int> &orderedRows() const { return m_order; }
    QVariant summary(int field, SummaryKind kind) const;

    // Starts a new record in the new-item row (appended to the dataset).
    void beginNewItem();
    // Posts the dataset's pending record; throws when the dataset refuses it.
    void postRecord();

    // Re-reads everything (after a change the model could not follow row by row).
    void rebuild();
    // Places the records changed since the last turn of the event loop now.
    void applyPendingChanges();

signals:
    void rowsRebuilt();        // the shown rows were rebuilt (model reset)
    void summariesChanged();   // footer and group footer values may have changed

private:
    struct Group {
        int level;
        int parent;
        std::uint32_t begin, end; // range in m_order
        QString text;
        QString key;
        bool expanded;
        std::vector<int> children;
        mutable std::vector<QVariant> summaries; // per field, filled on first use
        mutable std::vector<bool> summaryDone;
        bool dead = false; // emptied by a row-by-row change; its index stays until the next rebuild
    };

    static constexpr int kNewItemCode = -1;
    // A shown row whose record has just been deleted, until the row is removed.
    static constexpr int kGoneCode = std::numeric_limits<int>::min();
    // Beyond this many changed records at once a rebuild is cheaper than placing each one.
    static constexpr std::size_t kMaxPlacedRows = 256;
    static int groupCode(int g) { return -(2 + g * 2); }
    static int footerCode(int g) { return -(3 + g * 2); }
    static int groupOfRowCode(int code) { return (-code - 2) / 2; } // group or footer code

    void buildOrder();
    void buildDisplay();
    void buildDisplayInto(std::vector<int> &out) const;
    std::vector<SortKey> orderKeys(std::size_t &groupCount) const;
    RankText rankTextOf(int field) const;
    void queueRow(int dsRow);
    void scheduleUpdate();
    bool detachRow(int dsRow, std::vector<int> &touched);
    void attachRow(int dsRow, const RowComparer &comparer, const std::vector<SortKey> &keys, std::size_t groupCount,
                   std::vector<int> &touched);
    int siblingContaining(const std::vector<int> &siblings, std::uint32_t pos) const;
    void settleGroups(const std::vector<int> &touched);
    void syncDisplay(std::vector<int> candidates, int oldGroupCount);
    void refreshGroupRows(const std::vector<int> &touched);
    void appendGroupRows(int g, std::vector<int> &out) const;
    void appendGroupContent(int g, std::vector<int> &out) const;
    bool groupExpandedByKey(const QString &key) const;
    void shiftRows(int from, int delta);
    void markReverseDirty() { m_reverseDirty = true; }
    QString cellText(int dsRow, int field) const;
    QVariant cellData(const QModelIndex &index, int role) const;
    QVariant groupFooterValue(int g, int field) const;
    bool isFieldEditable(int field) const;
    const Group *groupOfCode(int code) const;

    void onRowsReset();
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onStateChanged();

    QPointer<data::db::Dataset> m_dataset;
    std::vector<QMetaObject::Connection> m_connections;
    RowSpec m_spec;
    std::vector<int> m_order;
    std::vector<Group> m_groups;
    std::vector<int> m_topGroups;
    std::vector<int> m_rows; // >= 0 dataset row, < 0 codes above
    mutable std::vector<int> m_reverse;
    mutable bool m_reverseDirty = true;
    QSet<QString> m_expandToggled; // groups whose state differs from m_expandedByDefault
    bool m_expandedByDefault = false;
    std::vector<QString> m_captions;
    std::vector<const EditorProperties *> m_properties;
    std::vector<SummaryKind> m_groupSummaries;
    bool m_editingAllowed = true;
    bool m_appendingAllowed = true;
    bool m_newItemRow = false;
    bool m_nullIgnore = false;
    GroupFootersMode m_groupFooters = GroupFootersMode::Invisible;
    int m_newItemDsRow = -1;
    bool m_expectNewItem = false;
    // The record being inserted while a row spec is in effect: shown in front of the record it was
    // inserted before (m_floatingAnchor, -1 = last) and outside m_order until it is posted.
    int m_floatingDsRow = -1;
    int m_floatingAnchor = -1;
    std::vector<int> m_pending; // records to place on the next turn of the event loop
    bool m_updateScheduled = false;
};

} // namespace ui::grid
