#pragma once
// The item model of a table view over a dataset: one column per dataset field, one row per shown
// row. Which rows are shown, in which order and groups, is ShownRows' business (see there); this
// model asks it for the rows and turns its edit scripts into the begin/end calls of an item model.
// Texts come from the fields (display format and text handler), or from a column's editor
// properties when they show another text (lookups). Edits go to the dataset's edit buffer; the
// record is posted by whoever moves away from it (the table view), never by the model itself.
//
// Errors thrown by the dataset inside setData() are reported through core::reportError and the
// edit is refused (setData returns false).
//
// A posted or cancelled record is placed on the next turn of the event loop (or at
// applyPendingChanges()), because a post is often reported from inside the view's own move of its
// current index.

#include "ui/grid/row_order.h"
#include "ui/grid/shown_rows.h"
#include "ui/grid/table_view_options.h"

#include <QAbstractTableModel>
#include "data/db/dataset.h"

#include <QPointer>
#include <functional>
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
    bool newItemRowVisible() const { return m_shown.newItemRowVisible(); }
    void setGroupFootersMode(GroupFootersMode mode);
    GroupFootersMode groupFootersMode() const { return m_shown.footersMode(); }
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
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shown rows.
    RowKind rowKind(int row) const;
    int datasetRow(int row) const;        // -1 for rows that show no dataset row
    int displayRow(int datasetRow) const; // -1 when not shown (filtered out, collapsed)
    int newItemRow() const { return m_shown.newItemRowVisible() ? 0 : -1; }
    bool isNewItemEditing() const { return m_shown.newItemRecord() >= 0; }
    int firstDataRow() const;
    int groupLevel(int row) const;
    int groupRecordCount(int row) const; // data rows under a group row
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    void setAllExpanded(bool expanded);
    QString groupText(int row) const;

    // Every dataset row that passes the filter, in shown order, collapsed groups included.
    const std::vector<int> &orderedRows() const { return m_shown.order(); }
    const ShownRows &shownRows() const { return m_shown; }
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
    void rowsRebuilt();      // the shown rows were rebuilt (model reset)
    void summariesChanged(); // footer and group footer values may have changed

private:
    void perform(RowScript script);
    void updateSpec();
    void queueRow(int dsRow);
    void scheduleUpdate();
    void emitRowChanged(int row);
    QString cellText(int dsRow, int field) const;
    RankText rankTextOf(int field) const;
    QVariant cellData(const QModelIndex &index, int role) const;
    QVariant groupFooterValue(int g, int field) const;
    bool isFieldEditable(int field) const;
    void clearGroupSummaries() const;

    void onRowsReset();
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onStateChanged();

    QPointer<data::db::Dataset> m_dataset;
    std::vector<QMetaObject::Connection> m_connections;
    RowSpec m_spec;
    ShownRows m_shown;
    // Group footer values per group and field, made on first use.
    mutable std::vector<std::vector<QVariant>> m_groupValues;
    mutable std::vector<std::vector<bool>> m_groupValueDone;
    std::vector<QString> m_captions;
    std::vector<const EditorProperties *> m_properties;
    std::vector<SummaryKind> m_groupSummaries;
    bool m_editingAllowed = true;
    bool m_appendingAllowed = true;
    bool m_nullIgnore = false;
    bool m_expectNewItem = false;
    bool m_updateScheduled = false;
};

} // namespace ui::grid
