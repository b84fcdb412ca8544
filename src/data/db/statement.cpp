/*
 * Wraps one sqlite3_stmt prepared on a Connection, binds QVariant values to it and steps it,
 * leaving errors to the connection's raise. forEachStatement walks a text of several statements.
 * Each one is first prepared as a probe to find where it ends. It then runs as is or, when
 * mapDdlTypes rewrites its type names, is prepared again from the rewritten text.
 */
#include "data/db/statement.h"

#include "data/db/column_store.h"
#include "data/db/connection.h"
#include "data/db/sql_dialect.h"

#include <QDateTime>
#include <sqlite3.h>

namespace data::db {

Statement::Statement(const Connection &connection, const QByteArray &utf8Sql, int *tailOffset)
    : m_connection(&connection)
{
    connection.ensureOpen();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), utf8Sql.constData(), int(utf8Sql.size()), &m_stmt, &tail)
        != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        // The handle is finalized and cleared before raise throws, so nothing stays compiled.
        connection.raise();
    }
    // tail is a byte offset into the UTF-8 text, where whatever follows the first statement
    // begins. Without a tail, the whole text counts as used.
    if (tailOffset)
        *tailOffset = tail ? int(tail - utf8Sql.constData()) : int(utf8Sql.size());
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement &&other) noexcept : m_connection(other.m_connection), m_stmt(other.m_stmt)
{
    // Only the moved-to object keeps the handle, and finalizing the null left behind does nothing.
    other.m_stmt = nullptr;
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    // An invalid QVariant and a null one of any type both bind SQL NULL.
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // Dates and date-times are bound as the text that isoText makes from the packed value, and
        // a QDate binds with the time 00:00:00.
        const QByteArray t = isoText(packDateTime(d.year(), d.month(), d.day(), 0, 0, 0)).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime tm = dt.time();
        const QByteArray t = isoText(packDateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second())).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Any other type binds its toString text.
    default: {
        const QByteArray t = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void Statement::bind(int index, const QVariant &value) { bindValue(m_stmt, index, value); }

void Statement::bindNamed(const QString &name, const QVariant &value)
{
    const QByteArray key = ":" + name.toUtf8();
    // Only ":" names are looked up. An unknown name gives index 0, and the value is dropped
    // without an error.
    const int index = sqlite3_bind_parameter_index(m_stmt, key.constData());
    if (index > 0)
        bindValue(m_stmt, index, value);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_connection->raise();
}

void Statement::reset() { sqlite3_reset(m_stmt); }

void forEachStatement(const Connection &connection, const QString &sql, const std::function<void(Statement &)> &run)
{
    QByteArray rest = sql.toUtf8();
    while (!rest.isEmpty()) {
        int tail = 0;
        Statement probe(connection, rest, &tail);
        // A piece that compiles to no statement (only blanks or comments) is not run, but its tail
        // still moves the loop on.
        if (!probe.isNull()) {
            const QString text = QString::fromUtf8(rest.left(tail));
            const QString mapped = mapDdlTypes(text);
            // Example: in "CREATE TABLE t(a memo); SELECT 1", the first piece maps memo to
            // longtext and is prepared again from the mapped text. "SELECT 1" is unchanged, so the
            // probe itself runs.
            if (mapped != text) {
                Statement stmt(connection, mapped.toUtf8());
                run(stmt);
            } else {
                run(probe);
            }
        }
        // The loop stops when nothing was consumed or the tail has reached the end of the text.
        if (tail <= 0 || tail >= rest.size())
            break;
        rest = rest.mid(tail);
    }
}

} // namespace data::db
