/*
 * Wraps one prepared sqlite3_stmt behind the Cursor interface. It binds parameters, steps through
 * rows, reports changed rows and reads columns as Cell values that point into the statement. Every
 * error code goes to the driver's raise, which throws. Each cursor is counted in the driver's
 * m_liveCursors from construction to destruction, so the driver can check at close that none
 * outlives the connection.
 */
#include "data/db/sqlite_cursor.h"

#include "data/db/sqlite_driver.h"

#include <sqlite3.h>

namespace data::db {

SqliteCursor::SqliteCursor(SqliteDriver &driver, sqlite3_stmt *stmt) : m_driver(driver), m_stmt(stmt)
{
    Q_ASSERT(stmt);
    // This is paired with the decrement in the destructor, and SqliteDriver::close asserts that
    // the count is zero.
    ++m_driver.m_liveCursors;
}

SqliteCursor::~SqliteCursor()
{
    sqlite3_finalize(m_stmt);
    --m_driver.m_liveCursors;
}

void SqliteCursor::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_driver.raise(rc);
}

// Parameter and bind indexes here are 0-based, while SQLite numbers parameters from 1; hence the
// "+ 1" in each call below.
int SqliteCursor::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

QString SqliteCursor::parameterName(int index) const
{
    // SQLite returns null for a nameless "?" and keeps the prefix in other names, so ":id" gives
    // "id".
    const char *raw = sqlite3_bind_parameter_name(m_stmt, index + 1);
    // "?NNN" is positional too; every other name starts with its one-character prefix.
    return raw && raw[0] != '?' ? QString::fromUtf8(raw + 1) : QString();
}

void SqliteCursor::bindNull(int index) { check(sqlite3_bind_null(m_stmt, index + 1)); }

void SqliteCursor::bindInteger(int index, std::int64_t value) { check(sqlite3_bind_int64(m_stmt, index + 1, value)); }

void SqliteCursor::bindReal(int index, double value) { check(sqlite3_bind_double(m_stmt, index + 1, value)); }

void SqliteCursor::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this method returns. The size is in bytes, not characters.
    check(sqlite3_bind_text64(m_stmt, index + 1, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void SqliteCursor::bindBlob(int index, const QByteArray &value)
{
    check(sqlite3_bind_blob64(m_stmt, index + 1, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
}

bool SqliteCursor::step()
{
    sqlite3 *db = sqlite3_db_handle(m_stmt);
    // The total is taken only on the first step after construction or reset, so it spans the whole
    // run. Example: an UPDATE of 3 rows moves the total from 10 to 13 and gives 3. A following
    // CREATE TABLE leaves the total at 13 and gets 0, although sqlite3_changes still says 3.
    if (m_totalBefore < 0)
        m_totalBefore = sqlite3_total_changes64(db);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Statements that change nothing (DDL, a transaction statement) leave the count of the
        // last data statement in sqlite3_changes; only a moved total is theirs.
        m_rowsChanged = sqlite3_total_changes64(db) != m_totalBefore ? int(sqlite3_changes64(db)) : 0;
        return false;
    }
    m_driver.raise(rc);
}

void SqliteCursor::reset()
{
    sqlite3_reset(m_stmt);
    // This returns the cursor to "not yet stepped", so the next step takes a fresh total.
    m_totalBefore = -1;
    m_rowsChanged = 0;
}

int SqliteCursor::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteCursor::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

QString SqliteCursor::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

ColumnOrigin SqliteCursor::columnOrigin(int column) const
{
    ColumnOrigin origin;
    const char *table = sqlite3_column_table_name(m_stmt, column);
    const char *name = sqlite3_column_origin_name(m_stmt, column);
    // Both names are null for a result column that is an expression rather than a table column;
    // origin then keeps its defaults.
    if (!table || !name)
        return origin;
    const char *type = nullptr, *collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(sqlite3_db_handle(m_stmt), sqlite3_column_database_name(m_stmt, column), table,
                                      name, &type, &collation, &notNull, &primaryKey, &autoIncrement)
        != SQLITE_OK)
        return origin;
    origin.known = true;
    origin.notNull = notNull != 0;
    // An INTEGER PRIMARY KEY is the rowid itself: the engine numbers it when it is left null.
    // A column of a key of several columns is not.
    origin.generatedKey = primaryKey && type && qstricmp(type, "integer") == 0
                          && keyColumnCount(sqlite3_column_database_name(m_stmt, column), table) == 1;
    // Example: "id INTEGER PRIMARY KEY" gives generatedKey true. With "PRIMARY KEY(a, b)" and a
    // declared integer, the key count is 2 and it gives false.
    return origin;
}

int SqliteCursor::keyColumnCount(const char *schema, const char *table) const
{
    sqlite3_stmt *count = nullptr;
    if (sqlite3_prepare_v2(sqlite3_db_handle(m_stmt), "SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0", -1,
                           &count, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(count);
        return 1; // defensive: the engine always knows this pragma; keep the column's own word
    }
    sqlite3_bind_text(count, 1, table, -1, SQLITE_TRANSIENT);
    // A null schema is taken as the main database.
    sqlite3_bind_text(count, 2, schema ? schema : "main", -1, SQLITE_TRANSIENT);
    // If no row comes back, 1 is assumed, as on a failed prepare, which leaves the column's own
    // primary-key flag to decide.
    const int n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : 1;
    sqlite3_finalize(count);
    return n;
}

namespace {
inline void readCell(sqlite3_stmt *stmt, int column, Cell &c)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: c.type = CellType::Null; break;
    case SQLITE_INTEGER:
        c.type = CellType::Integer;
        c.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        c.type = CellType::Real;
        c.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT:
        c.type = CellType::Text;
        // The text pointer is fetched before its byte count, so the count is that of the UTF-8
        // form. Both point into the statement's own buffer, which stays valid only until the next
        // step, reset or finalize.
        c.data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        c.size = std::size_t(sqlite3_column_bytes(stmt, column));
        break;
    default:
        c.type = CellType::Blob;
        c.data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        c.size = std::size_t(sqlite3_column_bytes(stmt, column));
        break;
    }
}
} // namespace

Cell SqliteCursor::cell(int column) const
{
    Cell c;
    readCell(m_stmt, column, c);
    return c;
}

void SqliteCursor::cells(int first, int count, Cell *out) const
{
    // out must have room for count cells; columns first through first + count - 1 fill out[0]
    // onward.
    for (int c = 0; c < count; ++c)
        readCell(m_stmt, first + c, out[c]);
}

} // namespace data::db
