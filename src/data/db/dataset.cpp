#include "data/db/dataset.h"

#include "core/errors.h"
#include "data/db/connection.h"
#include "data/db/sql_dialect.h"
#include "data/db/statement.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace data::db {

namespace {
QString quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString unquoteIdentifier(QString name)
{
    if (name.size() >= 2
        && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
            || (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
            || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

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

void Dataset::setConnection(Connection *connection)
{
    close();
    if (m_connection)
        m_connection->removeCloseListener(this);
    m_connection = connection;
    if (m_connection)
        m_connection->addCloseListener(this, [this] { close(); });
}

void Dataset::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_paramNames = parseParameterNames(sql);
    m_paramValues.assign(std::size_t(m_paramNames.size()), QVariant());
}

void Dataset::setParameter(const QString &name, const QVariant &value)
{
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (equalsNoCase(m_paramNames.at(i), name))
            m_paramValues[std::size_t(i)] = value;
}

QVariant Dataset::parameter(const QString &name) const
{
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (equalsNoCase(m_paramNames.at(i), name))
            return m_paramValues[std::size_t(i)];
    return QVariant();
}

QString Dataset::normalisedSql() const
{
    // A plain single-table select is read through the table's rowid so that edits can be written
    // back; every other query is read as it stands and is read-only.
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+("[^"]+"|\[[^\]]+\]|`[^`]+`|[A-Za-z_\x{0400}-\x{04FF}][\w\x{0400}-\x{04FF}]*)\s*((?:where|order\s+by)\b.*)?;?\s*$)"),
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

void Dataset::buildFields(sqlite3_stmt *stmt, bool fromTable)
{
    const int first = fromTable ? 1 : 0;
    const int count = sqlite3_column_count(stmt);
    struct Spec {
        QString name;
        FieldKind kind;
        int size;
        bool required;
        bool autoInc;
    };
    std::vector<Spec> specs;
    for (int c = first; c < count; ++c) {
        Spec s{QString::fromUtf8(sqlite3_column_name(stmt, c)), FieldKind::WideText, 0, false, false};
        const char *decl = sqlite3_column_decltype(stmt, c);
        if (decl) {
            s.kind = kindOfDeclaredType(QString::fromUtf8(decl), s.size);
        } else {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: s.kind = FieldKind::Integer; break;
            case SQLITE_FLOAT: s.kind = FieldKind::Float; break;
            default: s.kind = FieldKind::WideText; break;
            }
        }
        const char *table = sqlite3_column_table_name(stmt, c);
        const char *origin = sqlite3_column_origin_name(stmt, c);
        if (table && origin) {
            const char *type = nullptr, *coll = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(m_connection->handle(), sqlite3_column_database_name(stmt, c), table,
                                              origin, &type, &coll, &notNull, &pk, &autoinc)
                == SQLITE_OK) {
                s.required = notNull != 0;
                if (pk && (autoinc || s.kind == FieldKind::Integer) && type
                    && QString::fromUtf8(type).compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0) {
                    s.kind = FieldKind::AutoInc;
                }
            }
        }
        if (s.kind == FieldKind::AutoInc)
            s.autoInc = true;
        specs.push_back(s);
    }

    // Keep the field objects (and what callers set on them) when the shape did not change.
    bool same = m_fields.size() == specs.size();
    for (std::size_t i = 0; same && i < specs.size(); ++i)
        same = m_fields[i]->fieldName() == specs[i].name && m_fields[i]->kind() == specs[i].kind;
    if (!same) {
        m_fields.clear();
        for (std::size_t i = 0; i < specs.size(); ++i) {
            auto f = std::make_unique<Field>(this, int(i), specs[i].name, specs[i].kind, specs[i].size);
            f->setRequired(specs[i].required && !specs[i].autoInc);
            f->setReadOnly(specs[i].autoInc);
            m_fields.push_back(std::move(f));
        }
    }
    m_columns.clear();
    for (const auto &f : m_fields)
        m_columns.emplace_back(f->kind());
}

void Dataset::loadRows()
{
    if (m_master && m_paramMaster) {
        for (const QString &name : std::as_const(m_paramNames)) {
            Field *mf = m_master->isOpen() ? m_master->fieldByName(name) : nullptr;
            setParameter(name, mf && m_master->recNo() >= 0 ? mf->value() : QVariant());
        }
    }
    m_table = normalisedSql();
    QString sql = m_sql;
    bool withRowId = false;
    if (!m_table.isEmpty()) {
        static const QRegularExpression head(QStringLiteral(R"(^\s*select\s+\*)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString probe = m_sql;
        probe.replace(head, QStringLiteral("select _rowid_, *"));
        try {
            Statement test(*m_connection, probe.toUtf8());
            sql = probe;
            withRowId = true;
        } catch (const core::Error &) {
            m_table.clear(); // no rowid (a view or a table without rowid): read-only
        }
    }

    Statement stmt(*m_connection, sql.toUtf8());
    for (int i = 0; i < m_paramNames.size(); ++i)
        stmt.bindNamed(m_paramNames.at(i), m_paramValues[std::size_t(i)]);
    sqlite3_stmt *s = stmt.get();

    bool haveRow = stmt.step();
    buildFields(s, withRowId);
    m_rowIds.clear();

    // Master-detail by fields: only rows whose detail field equals the master's value.
    int detailColumn = -1;
    QVariant masterValue;
    if (m_master && !m_paramMaster && !m_detailField.isEmpty()) {
        if (Field *df = fieldByName(m_detailField))
            detailColumn = df->index() + (withRowId ? 1 : 0);
        Field *mf = m_master->isOpen() ? m_master->fieldByName(m_masterField) : nullptr;
        masterValue = mf && m_master->recNo() >= 0 ? mf->value() : QVariant();
        if (masterValue.isNull())
            haveRow = false; // no master record: no detail rows
    }
    const qint64 masterKey = masterValue.toLongLong();
    const bool masterIsInt = masterValue.typeId() == QMetaType::LongLong || masterValue.typeId() == QMetaType::Int;

    const int first = withRowId ? 1 : 0;
    const int count = int(m_columns.size());
    int rows = 0;
    while (haveRow) {
        if (detailColumn >= 0) {
            bool match;
            if (masterIsInt && sqlite3_column_type(s, detailColumn) == SQLITE_INTEGER)
                match = sqlite3_column_int64(s, detailColumn) == masterKey;
            else
                match = sameValue(QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, detailColumn)))),
                                  masterValue);
            if (!match) {
                haveRow = stmt.step();
                continue;
            }
        }
        if (withRowId)
            m_rowIds.push_back(sqlite3_column_int64(s, 0));
        for (int c = 0; c < count; ++c) {
            ColumnStore &col = m_columns[std::size_t(c)];
            const int sc = c + first;
            switch (sqlite3_column_type(s, sc)) {
            case SQLITE_NULL:
                col.appendNull();
                break;
            case SQLITE_INTEGER:
                col.appendInt(sqlite3_column_int64(s, sc));
                break;
            case SQLITE_FLOAT:
                col.appendReal(sqlite3_column_double(s, sc));
                break;
            case SQLITE_TEXT: {
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(s, sc));
                col.appendText(t, std::size_t(sqlite3_column_bytes(s, sc)));
                break;
            }
            default: {
                const void *b = sqlite3_column_blob(s, sc);
                col.appendOdd(QVariant(QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(s, sc))));
                break;
            }
            }
        }
        ++rows;
        haveRow = stmt.step();
    }
    for (auto &col : m_columns)
        col.squeeze();
    m_rowIds.shrink_to_fit();
    m_rowCount = rows;
    m_buffer.clear();
    m_modified = false;
}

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

void Dataset::last()
{
    moveTo(m_rowCount - 1);
    m_eof = true;
    m_bof = m_rowCount == 0;
}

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

int Dataset::findRow(const QString &fieldName, const QVariant &value) const
{
    const Field *f = fieldByName(fieldName);
    if (!f || !isOpen())
        return -1;
    const ColumnStore &col = m_columns[std::size_t(f->index())];
    const bool intKey = col.slot() == ColumnStore::Slot::Int && !value.isNull()
                        && value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Double;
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
    if (row < 0 || row >= m_rowCount || fieldIndex < 0 || fieldIndex >= int(m_columns.size()))
        return QVariant();
    if (row == m_current && isEditing())
        return m_buffer[std::size_t(fieldIndex)];
    return m_columns[std::size_t(fieldIndex)].value(row);
}

bool Dataset::isNull(int row, int fieldIndex) const { return value(row, fieldIndex).isNull(); }

QVariant Dataset::bufferValue(int fieldIndex) const
{
    if (isEditing())
        return m_buffer.at(std::size_t(fieldIndex));
    if (m_current < 0)
        return QVariant();
    return m_columns.at(std::size_t(fieldIndex)).value(m_current);
}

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

void Dataset::setBufferValue(int fieldIndex, const QVariant &value)
{
    m_buffer[std::size_t(fieldIndex)] = m_fields[std::size_t(fieldIndex)]->coerce(value);
    m_bufferChanged[std::size_t(fieldIndex)] = true;
    m_modified = true;
    emit rowChanged(m_current);
}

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
    if (inserting) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        Statement stmt(*m_connection, sql.toUtf8());
        for (std::size_t i = 0; i < values.size(); ++i)
            stmt.bind(int(i) + 1, values[i]);
        stmt.step();
        rowId = m_connection->lastInsertId();
        m_rowIds[std::size_t(m_current)] = rowId;
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral("=?");
        Statement stmt(*m_connection,
                       QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_=?").arg(table, sets.join(QLatin1Char(','))).toUtf8());
        for (std::size_t i = 0; i < values.size(); ++i)
            stmt.bind(int(i) + 1, values[i]);
        stmt.bind(int(values.size()) + 1, QVariant(rowId));
        stmt.step();
    }
    reloadRow(m_current);
}

void Dataset::reloadRow(int row)
{
    // Read the row back so that defaults, keys and the database's own conversions show.
    Statement stmt(*m_connection,
                   QStringLiteral("SELECT * FROM %1 WHERE _rowid_=?").arg(quoteIdentifier(m_table)).toUtf8());
    stmt.bind(1, QVariant(m_rowIds[std::size_t(row)]));
    if (!stmt.step()) {
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_columns[c].set(row, m_buffer[c]);
        return;
    }
    sqlite3_stmt *s = stmt.get();
    const int n = sqlite3_column_count(s);
    for (const auto &f : m_fields) {
        int sc = -1;
        for (int c = 0; c < n; ++c)
            if (equalsNoCase(QString::fromUtf8(sqlite3_column_name(s, c)), f->fieldName())) {
                sc = c;
                break;
            }
        ColumnStore &col = m_columns[std::size_t(f->index())];
        if (sc < 0) {
            col.set(row, m_buffer.empty() ? QVariant() : m_buffer[std::size_t(f->index())]);
            continue;
        }
        QVariant v;
        switch (sqlite3_column_type(s, sc)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: v = QVariant(qlonglong(sqlite3_column_int64(s, sc))); break;
        case SQLITE_FLOAT: v = QVariant(sqlite3_column_double(s, sc)); break;
        default: v = QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, sc)), sqlite3_column_bytes(s, sc)));
        }
        try {
            col.set(row, v.isNull() ? v : f->coerce(v));
        } catch (const core::Error &) {
            col.set(row, QVariant());
        }
    }
}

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
    Statement stmt(*m_connection,
                   QStringLiteral("DELETE FROM %1 WHERE _rowid_=?").arg(quoteIdentifier(m_table)).toUtf8());
    stmt.bind(1, QVariant(m_rowIds[std::size_t(row)]));
    stmt.step();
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

void Dataset::clearMaster()
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = nullptr;
    m_masterField.clear();
    m_detailField.clear();
    m_paramMaster = false;
}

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

std::size_t Dataset::memoryBytes() const
{
    std::size_t total = m_rowIds.capacity() * sizeof(qint64);
    for (const auto &c : m_columns)
        total += c.memoryBytes();
    return total;
}

} // namespace data::db
