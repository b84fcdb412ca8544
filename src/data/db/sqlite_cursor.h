#pragma once
// A prepared SQLite statement (finalized on destruction). Made only by SqliteDriver::prepare;
// contracts are those of Cursor (cursor.h).

#include "data/db/cursor.h"

struct sqlite3_stmt;

namespace data::db {

class SqliteDriver;

class SqliteCursor final : public Cursor {
public:
    // Takes ownership of stmt, which must not be null.
    SqliteCursor(SqliteDriver &driver, sqlite3_stmt *stmt);
    ~SqliteCursor() override;

    int parameterCount() const override;
    QString parameterName(int index) const override;
    void bindNull(int index) override;
    void bindInteger(int index, std::int64_t value) override;
    void bindReal(int index, double value) override;
    void bindText(int index, const QString &value) override;
    void bindBlob(int index, const QByteArray &value) override;

    bool step() override;
    void reset() override;
    int rowsChanged() const override { return m_rowsChanged; }

    int columnCount() const override;
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    ColumnOrigin columnOrigin(int column) const override;
    Cell cell(int column) const override;
    void cells(int first, int count, Cell *out) const override;

private:
    void check(int rc) const;
    // Columns of the primary key of schema.table.
    int keyColumnCount(const char *schema, const char *table) const;

    SqliteDriver &m_driver;
    sqlite3_stmt *m_stmt;
    qint64 m_totalBefore = -1; // the connection's total of changes before the first step
    int m_rowsChanged = 0;
};

} // namespace data::db
