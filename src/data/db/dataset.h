#pragma once
// A dataset: the rows of an SQL query held in memory (a static cursor), a current record, and the
// editing states browse / edit / insert. Post and delete write through to the table by rowid; a
// dataset over anything but a plain "select * from TABLE [where ...] [order by ...]" is read-only.
//
// Cursor: rows are numbered 0..recordCount()-1; recNo() is the current row or -1 when there is
// none. bof()/eof() become true when first()/prior() or next()/last() could not move further.
// While inserting, the new row is already part of the rows (at its position) until post or cancel.
//
// Events are plain callbacks run on the caller's thread; any of them may throw. A SilentAbort from
// beforeDelete / beforePost / beforeInsert / beforeEdit cancels the operation without a trace.
// Qt signals tell views what changed; their slots must not throw.

#include "data/db/column_store.h"
#include "data/db/sql_text.h"
#include "data/db/field.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace data::db {

class Connection;
class Cursor;
struct ResultColumn;

enum class DatasetState { Inactive, Browse, Edit, Insert };

class Dataset : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Dataset &)>;

    explicit Dataset(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection *connection);
    Connection *connection() const { return m_connection; }

    // Setting the text closes the dataset and takes its ":name" parameters.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    QStringList parameterNames() const { return m_paramNames; }
    void setParameter(const QString &name, const QVariant &value);
    QVariant parameter(const QString &name) const;

    void open();
    void close();
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    // Re-reads the rows, keeping the current record where it still exists (by rowid). Pending
    // edits are posted first.
    void refresh();

    bool isReadOnly() const { return m_readOnly || m_table.isEmpty(); }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The table behind a plain single-table select; empty for other queries.
    const QString &tableName() const { return m_table; }

    // Switches for what the dataset allows (grids read them as well).
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    bool isModified() const { return m_modified; }

    int recordCount() const { return m_rowCount; }
    int recNo() const { return m_current; }
    bool isEmpty() const { return m_rowCount == 0; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    // Makes row the current record (posting a pending edit first); clamps to the valid range.
    void moveTo(int row);
    // Finds the first row whose field equals value (texts compared without regard to case,
    // Unicode-aware) and makes it current; false (current unchanged) when none.
    bool locate(const QString &fieldName, const QVariant &value);
    int findRow(const QString &fieldName, const QVariant &value) const;

    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.at(std::size_t(index)).get(); }
    Field *fieldByName(const QString &name) const; // nullptr when absent; case-insensitive
    Field &fieldRef(const QString &name) const;    // throws core::Error when absent
    const ColumnStore &column(int index) const { return m_columns.at(std::size_t(index)); }

    // Values of any row without moving; the current row shows the edit buffer while editing.
    QVariant value(int row, int fieldIndex) const;
    bool isNull(int row, int fieldIndex) const;
    qint64 rowId(int row) const { return m_rowIds.at(std::size_t(row)); }

    void edit();
    void insert(); // new row before the current one
    void append(); // new row at the end
    void post();
    void cancel();
    void deleteRecord();
    // Sets a field of the current record, entering edit state when browsing.
    void setFieldValue(int fieldIndex, const QVariant &value);

    // Master-detail: rows whose detailField equals the master's current masterField, re-read
    // whenever the master moves. New rows take the master's value.
    void setMasterFields(Dataset *master, const QString &masterField, const QString &detailField);
    // Master-detail by parameter: every ":name" parameter is filled from the master's field of that
    // name, and the dataset re-opens whenever the master moves.
    void setMasterSource(Dataset *master);
    void clearMaster();
    Dataset *master() const { return m_master; }

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost, afterCancel;
    Event beforeDelete, afterDelete;
    Event afterScroll;

    // Bytes held by the rows (for diagnostics and the memory benchmark).
    std::size_t memoryBytes() const;

signals:
    void stateChanged(data::db::DatasetState state);
    void rowsReset();             // opened, closed, refreshed: everything may have changed
    void rowChanged(int row);     // values of a row changed (posted, or the edit buffer)
    void rowInserted(int row);    // a row now exists at this position
    void rowRemoved(int row);     // the row at this position is gone
    void currentChanged(int row); // the current record moved

private:
    friend class Field;
    void loadRows();
    void buildFields(const std::vector<ResultColumn> &columns);
    std::unique_ptr<Cursor> prepare(const QString &sql) const;
    void checkBrowsable(const char *operation) const;
    void checkWritable() const;
    void beginNewRow(int row);
    void writeRow();
    void reloadRow(int row);
    void setCurrent(int row, bool notify);
    void masterMoved();
    QVariant bufferValue(int fieldIndex) const;
    void setBufferValue(int fieldIndex, const QVariant &value);
    QString normalisedSql() const;

    Connection *m_connection = nullptr;
    QString m_sql;
    QStringList m_paramNames;
    std::vector<QVariant> m_paramValues;
    QString m_table;
    bool m_readOnly = false;
    DatasetState m_state = DatasetState::Inactive;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    int m_current = -1;
    int m_rowCount = 0;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<ColumnStore> m_columns;
    std::vector<qint64> m_rowIds;
    std::vector<QVariant> m_buffer; // edit buffer of the current record
    std::vector<bool> m_bufferChanged;
    QPointer<Dataset> m_master;
    QString m_masterField;
    QString m_detailField;
    bool m_paramMaster = false;
    QMetaObject::Connection m_masterConnection;
};

} // namespace data::db
