/*
 * Implements Dataset: it reads a query's rows into one ColumnStore per field through a Cursor and
 * ResultReader, and keeps a current row, bof/eof flags and an edit buffer for the edit and insert
 * states. open, refresh and masterMoved all go through loadRows, which reads the rows aside and
 * swaps them in only after every row was read. Each caller then sets the current row, because
 * loadRows does not. post sends writeRow an INSERT or UPDATE keyed by the driver's rowid column,
 * then reloadRow reads the row back; deleteRecord deletes by the same key. m_rowIds runs parallel
 * to the rows, with -1 for a new row not yet posted, and m_buffer/m_bufferChanged have meaning
 * only while editing.
 */
#include "data/db/dataset.h"

#include "core/errors.h"
#include "data/db/connection.h"
#include "data/db/cursor.h"
#include "data/db/result_reader.h"
#include "data/db/sql_dialect.h"

#include <QRegularExpression>

namespace data::db {

namespace {
// Doubles every embedded double quote and wraps the result in double quotes, so a"b becomes
// "a""b".
QString quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Strips one matching pair of "", [] or `` delimiters and leaves the inner characters as they are:
// [Orders] becomes Orders. Names shorter than two characters come back unchanged.
QString unquoteIdentifier(QString name)
{
    if (name.size() >= 2
        && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
            || (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
            || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The order of the checks decides the comparison. Two nulls are equal and a null never equals a
// value. Text on either side compares both as strings without regard to case, so 5 and "5" match.
// A date on either side compares both as date-times, a double on either side as doubles, and
// everything else as long long.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.typeId(), tb = b.typeId();
    const bool textA = ta == QMetaType::QString, textB = tb == QMetaType::QString;
    if (textA || textB)
        return equalsNoCase(a.toString(), b.toString());
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime || ta == QMetaType::QDate || tb == QMetaType::QDate)
        return a.toDateTime() == b.toDateTime();
    if (ta == QMetaType::Double || tb == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a.toLongLong() == b.toLongLong();
}
} // namespace

// The close listener makes the dataset close when its connection closes; the destructor and
// setConnection remove it again.
Dataset::Dataset(Connection *connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    if (m_connection)
        m_connection->addCloseListener(this, [this] { close(); });
}

Dataset::~Dataset()
{
    if (m_connection)
        m_connection->removeCloseListener(this);
}

// Closes before switching, so no rows read through the old connection stay visible, then moves the
// close listener to the new connection.
void Dataset::setConnection(Connection *connection)
{
    close();
    if (m_connection)
        m_connection->removeCloseListener(this);
    m_connection = connection;
    if (m_connection)
        m_connection->addCloseListener(this, [this] { close(); });
}

// Every parameter value is reset to null, one slot per name in m_paramNames, so values set for the
// previous text are lost.
void Dataset::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_paramNames = parseParameterNames(sql);
    m_paramValues.assign(std::size_t(m_paramNames.size()), QVariant());
}

// Sets every slot whose name matches without regard to case; an unknown name is ignored without
// error.
void Dataset::setParameter(const QString &name, const QVariant &value)
{
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (equalsNoCase(m_paramNames.at(i), name))
            m_paramValues[std::size_t(i)] = value;
}

// Returns the first matching slot, or null when no parameter has that name.
QVariant Dataset::parameter(const QString &name) const
{
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (equalsNoCase(m_paramNames.at(i), name))
            return m_paramValues[std::size_t(i)];
    return QVariant();
}

// Returns the table name without its delimiters when the text is a plain select, and an empty
// string otherwise. For example, "select * from [Orders] where id>1;" gives Orders. "select id
// from t" and "select * from a, b" give an empty string, because only where or order by may follow
// the table.
QString Dataset::normalisedSql() const
{
    // A plain single-table select is read through the table's rowid so that edits can be written
    // back; every other query is read as it stands and is read-only.
    static const QRegularExpression plain(
        QStringLiteral(
            R"(^\s*select\s+\*\s+from\s+("[^"]+"|\[[^\]]+\]|`[^`]+`|[A-Za-z_\x{0400}-\x{04FF}][\w\x{0400}-\x{04FF}]*)\s*((?:where|order\s+by)\b.*)?;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = plain.match(m_sql);
    if (!m.hasMatch())
        return {};
    return unquoteIdentifier(m.captured(1));
}

Field *Dataset::fieldByName(const QString &name) const
{
    for (const auto &f : m_fields)
        if (equalsNoCase(f->fieldName(), name))
            return f.get();
    return nullptr;
}

Field &Dataset::fieldRef(const QString &name) const
{
    if (Field *f = fieldByName(name))
        return *f;
    throw core::Error(QStringLiteral("Поле \"%1\" не найдено.").arg(name));
}

// Does nothing when already open. If loadRows throws, the state is still Inactive and no signal
// has been sent. After opening, bof is true and eof is true only when there are no rows.
void Dataset::open()
{
    if (isOpen())
        return;
    if (!m_connection)
        throw core::Error(QStringLiteral("Набору данных не назначено соединение с базой данных."));
    m_connection->ensureOpen();
    if (beforeOpen)
        beforeOpen(*this);
    loadRows();
    m_state = DatasetState::Browse;
    m_current = m_rowCount > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rowCount == 0;
    emit rowsReset();
    emit stateChanged(m_state);
    emit currentChanged(m_current);
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Fields are compared by name and kind at each position. A generated key becomes read-only and not
// required, since the engine supplies its value on insert.
void Dataset::buildFields(const std::vector<ResultColumn> &columns)
{
    // Keep the field objects (and what callers set on them) when the shape did not change.
    bool same = m_fields.size() == columns.size();
    for (std::size_t i = 0; same && i < columns.size(); ++i)
        same = m_fields[i]->fieldName() == columns[i].name && m_fields[i]->kind() == columns[i].kind;
    if (same)
        return;
    m_fields.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ResultColumn &c = columns[i];
        auto f = std::make_unique<Field>(this, int(i), c.name, c.kind, c.size);
        f->setRequired(c.required && !c.generatedKey);
        f->setReadOnly(c.generatedKey);
        m_fields.push_back(std::move(f));
    }
}

// Fills parameters (parameter master), finds out whether rows can be keyed by rowid, reads and
// filters the rows, and then commits them together with the fields.
void Dataset::loadRows()
{
    // In parameter master-detail, each parameter gets the master's field of the same name. It gets
    // null when the master is closed, lacks that field, or has no current record.
    if (m_master && m_paramMaster) {
        for (const QString &name : std::as_const(m_paramNames)) {
            Field *mf = m_master->isOpen() ? m_master->fieldByName(name) : nullptr;
            setParameter(name, mf && m_master->recNo() >= 0 ? mf->value() : QVariant());
        }
    }
    // The rowid probe rewrites the leading "select *". With a rowid column named rowid, "select *
    // from t" becomes "select rowid, * from t". If that text fails to prepare, the dataset is
    // read-only; the probe cursor itself is dropped at once.
    QString table = normalisedSql();
    QString sql = m_sql;
    bool withRowId = false;
    const QString rowId = m_connection->driver().rowIdColumn();
    if (!table.isEmpty() && !rowId.isEmpty()) {
        static const QRegularExpression head(QStringLiteral(R"(^\s*select\s+\*)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString probe = m_sql;
        probe.replace(head, QStringLiteral("select %1, *").arg(rowId));
        try {
            m_connection->prepare(probe);
            sql = probe;
            withRowId = true;
        } catch (const core::Error &) {
            table.clear(); // no rowid (a view or a table without rowid): read-only
        }
    } else {
        table.clear();
    }

    const std::unique_ptr<Cursor> cursor = prepare(sql);
    // Each cursor parameter is bound with the value of every name that matches it; a parameter
    // with no matching name stays unbound.
    for (int p = 0; p < cursor->parameterCount(); ++p) {
        const QString name = cursor->parameterName(p);
        for (int i = 0; i < m_paramNames.size(); ++i)
            if (equalsNoCase(m_paramNames.at(i), name))
                cursor->bind(p, m_paramValues[std::size_t(i)]);
    }

    // The first step comes before the columns are described, so the reader can look at the first
    // row when there is one. first makes the reader skip the rowid column, so it never becomes a
    // field.
    bool haveRow = cursor->step();
    const int first = withRowId ? 1 : 0;
    const ResultReader reader(m_connection->driver(), *cursor, first);
    const std::vector<ResultColumn> described = reader.columns(haveRow);
    // The rows are read aside and taken over with the fields only when all of them were read, so
    // that a failed read (an engine error, an interrupted statement) leaves the dataset as it was.
    std::vector<ColumnStore> columns;
    columns.reserve(described.size());
    for (const ResultColumn &c : described)
        columns.emplace_back(c.kind);
    std::vector<qint64> rowIds;

    // Master-detail by fields: only rows whose detail field equals the master's value.
    int detailColumn = -1;
    QVariant masterValue;
    if (m_master && !m_paramMaster && !m_detailField.isEmpty()) {
        // The cursor's index of the detail column counts the leading rowid column, hence the +
        // first.
        for (std::size_t c = 0; c < described.size() && detailColumn < 0; ++c)
            if (equalsNoCase(described[c].name, m_detailField))
                detailColumn = int(c) + first;
        Field *mf = m_master->isOpen() ? m_master->fieldByName(m_masterField) : nullptr;
        masterValue = mf && m_master->recNo() >= 0 ? mf->value() : QVariant();
        if (masterValue.isNull())
            haveRow = false; // no master record: no detail rows
    }
    const qint64 masterKey = masterValue.toLongLong();
    // When both the master value and the cell are integers, they are compared directly; every
    // other pairing goes through sameValue.
    const bool masterIsInt = masterValue.typeId() == QMetaType::LongLong || masterValue.typeId() == QMetaType::Int;

    int rows = 0;
    while (haveRow) {
        if (detailColumn >= 0) {
            const Cell key = cursor->cell(detailColumn);
            const bool match = masterIsInt && key.type == CellType::Integer ? key.integer == masterKey
                                                                            : sameValue(key.toVariant(), masterValue);
            if (!match) {
                haveRow = cursor->step();
                continue;
            }
        }
        reader.appendRow(columns);
        if (withRowId)
            rowIds.push_back(reader.leadingCell(0).integer);
        ++rows;
        haveRow = cursor->step();
    }
    // Shrinking and buildFields run only after the whole read succeeded; the swaps then replace
    // the old rows in one go, and any pending edit buffer is dropped.
    for (auto &col : columns)
        col.squeeze();
    rowIds.shrink_to_fit();
    buildFields(described);
    m_table = table;
    m_columns.swap(columns);
    m_rowIds.swap(rowIds);
    m_rowCount = rows;
    m_buffer.clear();
    m_modified = false;
}

// beforeClose runs while nothing has changed yet, so a throw from it leaves the dataset open.
// m_fields is kept, so the next open can reuse the same Field objects.
void Dataset::close()
{
    if (!isOpen())
        return;
    if (beforeClose)
        beforeClose(*this);
    m_state = DatasetState::Inactive;
    m_columns.clear();
    m_rowIds.clear();
    m_rowCount = 0;
    m_current = -1;
    m_bof = m_eof = true;
    m_buffer.clear();
    m_modified = false;
    emit rowsReset();
    emit stateChanged(m_state);
    if (afterClose)
        afterClose(*this);
}

// A failing post throws before anything is re-read. The old record is found again by its rowid.
// Without rowids (read-only data) the old position is kept and clamped: row 7 with 5 rows left
// becomes row 4, and with 0 rows it becomes -1.
void Dataset::refresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    if (isEditing())
        post();
    const int oldRow = m_current;
    const qint64 oldId = (oldRow >= 0 && oldRow < int(m_rowIds.size())) ? m_rowIds[std::size_t(oldRow)] : -1;
    loadRows();
    int row = -1;
    if (oldId >= 0) {
        for (int i = 0; i < int(m_rowIds.size()); ++i)
            if (m_rowIds[std::size_t(i)] == oldId) {
                row = i;
                break;
            }
    }
    if (row < 0)
        row = std::min(std::max(oldRow, 0), m_rowCount - 1);
    m_current = m_rowCount > 0 ? row : -1;
    m_bof = m_current <= 0;
    m_eof = m_rowCount == 0;
    emit rowsReset();
    emit currentChanged(m_current);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::checkBrowsable(const char *operation) const
{
    if (!isOpen())
        throw core::Error(QStringLiteral("Невозможно выполнить операцию \"%1\": набор данных закрыт.")
                              .arg(QString::fromLatin1(operation)));
}

void Dataset::checkWritable() const
{
    if (isReadOnly())
        throw core::Error(QStringLiteral("Набор данных доступен только для чтения."));
}

// Sends no signal and runs no afterScroll when the row does not change.
void Dataset::setCurrent(int row, bool notify)
{
    if (row == m_current)
        return;
    m_current = row;
    if (notify) {
        emit currentChanged(m_current);
        if (afterScroll)
            afterScroll(*this);
    }
}

// An empty dataset is left alone without error. The row is clamped (10 with 4 rows becomes 3), and
// a pending edit is posted only when the row really changes. Both flags are cleared; first and
// last set theirs after this call.
void Dataset::moveTo(int row)
{
    checkBrowsable("move");
    if (m_rowCount == 0)
        return;
    row = std::clamp(row, 0, m_rowCount - 1);
    if (row != m_current && isEditing())
        post();
    if (row >= m_rowCount) // a cancelled insert may have removed rows
        row = m_rowCount - 1;
    m_bof = false;
    m_eof = false;
    setCurrent(row, true);
}

void Dataset::first()
{
    moveTo(0);
    m_bof = true;
    m_eof = m_rowCount == 0;
}

// On an empty dataset moveTo returns at once, and then both flags end up true.
void Dataset::last()
{
    moveTo(m_rowCount - 1);
    m_eof = true;
    m_bof = m_rowCount == 0;
}

// On the last row, or when there is no row (-1 >= -1 with 0 rows), only eof is set and a pending
// edit is posted; the current row does not move.
void Dataset::next()
{
    checkBrowsable("next");
    if (m_current >= m_rowCount - 1) {
        if (isEditing())
            post();
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void Dataset::prior()
{
    checkBrowsable("prior");
    if (m_current <= 0) {
        if (isEditing())
            post();
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
}

// Returns -1 when the dataset is closed or has no such field. An int column searched with a
// non-null value that is neither text nor double is compared with intAt, so 5 matches a stored 5.
// Null rows and rows with an odd value fall back to sameValue, as does every row when the search
// value is text ("5") or a double.
int Dataset::findRow(const QString &fieldName, const QVariant &value) const
{
    const Field *f = fieldByName(fieldName);
    if (!f || !isOpen())
        return -1;
    const ColumnStore &col = m_columns[std::size_t(f->index())];
    const bool intKey = col.slot() == ColumnStore::Slot::Int && !value.isNull() && value.typeId() != QMetaType::QString
                        && value.typeId() != QMetaType::Double;
    const qint64 key = value.toLongLong();
    for (int r = 0; r < m_rowCount; ++r) {
        if (intKey && !col.isNull(r) && !col.hasOddValue(r)) {
            if (col.intAt(r) == key)
                return r;
            continue;
        }
        if (sameValue(this->value(r, f->index()), value))
            return r;
    }
    return -1;
}

// moveTo may post a pending edit first, and that can throw.
bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    const int row = findRow(fieldName, value);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

QVariant Dataset::value(int row, int fieldIndex) const
{
    // Views ask for rows and fields that may be gone a moment later: out of range reads as null.
    if (row < 0 || row >= m_rowCount || fieldIndex < 0 || fieldIndex >= int(m_columns.size()))
        return QVariant();
    if (row == m_current && isEditing())
        return m_buffer[std::size_t(fieldIndex)];
    return m_columns[std::size_t(fieldIndex)].value(row);
}

bool Dataset::isNull(int row, int fieldIndex) const { return value(row, fieldIndex).isNull(); }

// Uses at(), so an index out of range throws; with no current row outside editing, the result is
// null.
QVariant Dataset::bufferValue(int fieldIndex) const
{
    if (isEditing())
        return m_buffer.at(std::size_t(fieldIndex));
    if (m_current < 0)
        return QVariant();
    return m_columns.at(std::size_t(fieldIndex)).value(m_current);
}

// When there are no rows, edit becomes insert. The buffer starts as a copy of the stored row with
// every changed flag false, so post writes only the fields set after this point.
void Dataset::edit()
{
    checkBrowsable("edit");
    if (isEditing())
        return;
    checkWritable();
    if (m_rowCount == 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    m_buffer.clear();
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        m_buffer.push_back(m_columns[c].value(m_current));
    m_bufferChanged.assign(m_columns.size(), false);
    m_modified = false;
    m_state = DatasetState::Edit;
    emit stateChanged(m_state);
    if (afterEdit)
        afterEdit(*this);
}

// The row goes into every store with rowid -1 before the buffer is set up, and the signals go out
// before the master key is set. Setting that key through setBufferValue marks the row modified and
// emits rowChanged for it.
void Dataset::beginNewRow(int row)
{
    for (auto &col : m_columns)
        col.insertRow(row);
    m_rowIds.insert(m_rowIds.begin() + row, -1);
    ++m_rowCount;
    m_current = row;
    m_buffer.assign(m_columns.size(), QVariant());
    m_bufferChanged.assign(m_columns.size(), false);
    m_modified = false;
    m_state = DatasetState::Insert;
    m_bof = m_eof = false;
    emit rowInserted(row);
    emit stateChanged(m_state);
    emit currentChanged(row);
    // New rows of a detail take the master's key.
    if (m_master && !m_paramMaster && !m_detailField.isEmpty()) {
        Field *mf = m_master->fieldByName(m_masterField);
        Field *df = fieldByName(m_detailField);
        if (mf && df)
            setBufferValue(df->index(), mf->value());
    }
    if (onNewRecord)
        onNewRecord(*this);
    if (afterInsert)
        afterInsert(*this);
}

// The new row takes the current position, or position 0 when there is no current row. A pending
// edit is posted first, and a throw from that post stops the insert.
void Dataset::insert()
{
    checkBrowsable("insert");
    if (isEditing())
        post();
    checkWritable();
    if (beforeInsert)
        beforeInsert(*this);
    beginNewRow(std::max(m_current, 0));
}

void Dataset::append()
{
    checkBrowsable("append");
    if (isEditing())
        post();
    checkWritable();
    if (beforeInsert)
        beforeInsert(*this);
    beginNewRow(m_rowCount);
}

// Valid only while editing: m_buffer and m_bufferChanged are sized by edit or beginNewRow. The
// field converts the value before it is stored.
void Dataset::setBufferValue(int fieldIndex, const QVariant &value)
{
    m_buffer[std::size_t(fieldIndex)] = m_fields[std::size_t(fieldIndex)]->coerce(value);
    m_bufferChanged[std::size_t(fieldIndex)] = true;
    m_modified = true;
    emit rowChanged(m_current);
}

// A read-only field throws before any state change. Outside editing, edit is entered first, which
// on an empty dataset starts an insert.
void Dataset::setFieldValue(int fieldIndex, const QVariant &value)
{
    checkBrowsable("set value");
    Field *f = m_fields.at(std::size_t(fieldIndex)).get();
    if (f->isReadOnly())
        throw core::Error(QStringLiteral("Поле \"%1\" нельзя изменить.").arg(f->displayLabel()));
    if (!isEditing())
        edit();
    setBufferValue(fieldIndex, value);
}

// Required fields are checked after beforePost, so the callback can still fill them. A throw from
// that check or from writeRow leaves the dataset editing with its buffer intact.
void Dataset::post()
{
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    for (const auto &f : m_fields)
        if (f->isRequired() && m_buffer[std::size_t(f->index())].isNull())
            throw core::Error(QStringLiteral("Поле \"%1\" должно иметь значение.").arg(f->displayLabel()));
    writeRow();
    m_state = DatasetState::Browse;
    m_modified = false;
    m_buffer.clear();
    emit stateChanged(m_state);
    emit rowChanged(m_current);
    if (afterPost)
        afterPost(*this);
}

// Inserting skips unchanged fields and AutoInc fields left null; updating writes only the changed
// fields. If a and b were set on a new row, the text is INSERT INTO "t" ("a","b") VALUES (?,?). An
// update with nothing changed sends no statement, but the row is still read back.
void Dataset::writeRow()
{
    if (m_table.isEmpty())
        throw core::Error(QStringLiteral("Набор данных доступен только для чтения."));
    const QString table = quoteIdentifier(m_table);
    QStringList names;
    std::vector<QVariant> values;
    const bool inserting = m_state == DatasetState::Insert;
    for (const auto &f : m_fields) {
        const std::size_t i = std::size_t(f->index());
        if (inserting ? (f->kind() == FieldKind::AutoInc && m_buffer[i].isNull()) || !m_bufferChanged[i]
                      : !m_bufferChanged[i])
            continue;
        names << quoteIdentifier(f->fieldName());
        values.push_back(m_buffer[i]);
    }
    qint64 rowId = inserting ? -1 : m_rowIds[std::size_t(m_current)];
    const QString rowIdColumn = m_connection->driver().rowIdColumn();
    if (inserting) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        const std::unique_ptr<Cursor> stmt = prepare(sql);
        for (std::size_t i = 0; i < values.size(); ++i)
            stmt->bind(int(i), values[i]);
        stmt->step();
        // The new rowid replaces the -1 placeholder, and reloadRow reads the row back by it.
        rowId = m_connection->lastInsertId();
        m_rowIds[std::size_t(m_current)] = rowId;
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral("=?");
        const std::unique_ptr<Cursor> stmt =
            prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QLatin1Char(',')), rowIdColumn));
        for (std::size_t i = 0; i < values.size(); ++i)
            stmt->bind(int(i), values[i]);
        stmt->bind(int(values.size()), QVariant(rowId));
        stmt->step();
    }
    reloadRow(m_current);
}

// Statement columns are matched to fields by name, and only the first column for each field
// counts. Unmatched columns keep -1 in storeOfColumn.
void Dataset::reloadRow(int row)
{
    // Read the row back so that defaults, keys and the database's own conversions show, through
    // the same reader as every row, so that the row shows what a refresh would show.
    const std::unique_ptr<Cursor> stmt =
        prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=?")
                    .arg(quoteIdentifier(m_table), m_connection->driver().rowIdColumn()));
    stmt->bind(0, QVariant(m_rowIds[std::size_t(row)]));
    if (!stmt->step()) {
        // Defensive: the row was written a moment ago; should it be gone (a trigger), it shows
        // the values posted.
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_columns[c].set(row, m_buffer[c]);
        return;
    }
    std::vector<int> storeOfColumn(std::size_t(stmt->columnCount()), -1);
    std::vector<bool> read(m_fields.size(), false);
    for (int c = 0; c < stmt->columnCount(); ++c) {
        if (Field *f = fieldByName(stmt->columnName(c)); f && !read[std::size_t(f->index())]) {
            storeOfColumn[std::size_t(c)] = f->index();
            read[std::size_t(f->index())] = true;
        }
    }
    ResultReader(m_connection->driver(), *stmt).assignRow(m_columns, storeOfColumn, row);
    // Fields the table does not have (none for a plain select) keep what was posted.
    for (const auto &f : m_fields)
        if (!read[std::size_t(f->index())])
            m_columns[std::size_t(f->index())].set(row,
                                                   m_buffer.empty() ? QVariant() : m_buffer[std::size_t(f->index())]);
}

// Turns a null cursor from the connection into an error, so callers can always use the result.
std::unique_ptr<Cursor> Dataset::prepare(const QString &sql) const
{
    std::unique_ptr<Cursor> cursor = m_connection->prepare(sql);
    if (!cursor) // blank SQL text; the statements the dataset makes itself never are
        throw core::Error(QStringLiteral("Текст запроса набора данных пуст."));
    return cursor;
}

// A cancelled insert removes its provisional row. The current row is clamped, so cancelling row 3
// of 4 rows leaves row 2 current. A cancelled edit only drops the buffer, since stored values were
// never touched. afterScroll is not run.
void Dataset::cancel()
{
    if (!isEditing())
        return;
    const int row = m_current;
    if (m_state == DatasetState::Insert) {
        for (auto &col : m_columns)
            col.removeRow(row);
        m_rowIds.erase(m_rowIds.begin() + row);
        --m_rowCount;
        m_state = DatasetState::Browse;
        m_buffer.clear();
        m_modified = false;
        m_current = m_rowCount == 0 ? -1 : std::min(row, m_rowCount - 1);
        m_eof = m_rowCount == 0;
        emit rowRemoved(row);
        emit stateChanged(m_state);
        emit currentChanged(m_current);
    } else {
        m_state = DatasetState::Browse;
        m_buffer.clear();
        m_modified = false;
        emit stateChanged(m_state);
        emit rowChanged(row);
    }
    if (afterCancel)
        afterCancel(*this);
}

// A row that is still being inserted is only cancelled, because it has no database row to delete.
// A pending edit is cancelled before beforeDelete runs. If the DELETE throws, the rows in memory
// are unchanged. bof is left as it was.
void Dataset::deleteRecord()
{
    checkBrowsable("delete");
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_rowCount == 0)
        throw core::Error(QStringLiteral("Нет записи для удаления."));
    checkWritable();
    if (m_state == DatasetState::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const int row = m_current;
    const std::unique_ptr<Cursor> stmt =
        prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?")
                    .arg(quoteIdentifier(m_table), m_connection->driver().rowIdColumn()));
    stmt->bind(0, QVariant(m_rowIds[std::size_t(row)]));
    stmt->step();
    for (auto &col : m_columns)
        col.removeRow(row);
    m_rowIds.erase(m_rowIds.begin() + row);
    --m_rowCount;
    m_current = m_rowCount == 0 ? -1 : std::min(row, m_rowCount - 1);
    m_eof = m_rowCount == 0;
    emit rowRemoved(row);
    emit currentChanged(m_current);
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Nothing is re-read now; the link takes effect when the master next moves or resets. Both
// currentChanged and rowsReset of the master lead to masterMoved.
void Dataset::setMasterFields(Dataset *master, const QString &masterField, const QString &detailField)
{
    clearMaster();
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    m_paramMaster = false;
    m_masterConnection = connect(master, &Dataset::currentChanged, this, [this] { masterMoved(); });
    connect(master, &Dataset::rowsReset, this, [this] { masterMoved(); });
}

void Dataset::setMasterSource(Dataset *master)
{
    clearMaster();
    m_master = master;
    m_paramMaster = true;
    m_masterConnection = connect(master, &Dataset::currentChanged, this, [this] { masterMoved(); });
    connect(master, &Dataset::rowsReset, this, [this] { masterMoved(); });
}

// Removes every connection from the master to this dataset, including the rowsReset one that
// m_masterConnection does not hold.
void Dataset::clearMaster()
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = nullptr;
    m_masterField.clear();
    m_detailField.clear();
    m_paramMaster = false;
}

// A pending edit is cancelled, not posted, and the detail starts again at its first row.
void Dataset::masterMoved()
{
    if (!m_master || !isOpen())
        return;
    // The detail follows the master; an error here leaves it as it was (the master moved anyway).
    core::guard([this] {
        if (isEditing())
            cancel();
        loadRows();
        m_current = m_rowCount > 0 ? 0 : -1;
        m_bof = true;
        m_eof = m_rowCount == 0;
        emit rowsReset();
        emit currentChanged(m_current);
        if (afterScroll)
            afterScroll(*this);
    });
}

// Counts the capacity of the rowid vector and the column stores; fields and the edit buffer are
// not included.
std::size_t Dataset::memoryBytes() const
{
    std::size_t total = m_rowIds.capacity() * sizeof(qint64);
    for (const auto &c : m_columns)
        total += c.memoryBytes();
    return total;
}

} // namespace data::db
