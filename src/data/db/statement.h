#pragma once
// A prepared SQLite statement, finalized on destruction (move-only). Internal to the data layer.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3_stmt;

namespace data::db {

class Connection;

class Statement {
public:
    // Prepares the first statement of sql; tailOffset receives the byte offset where the next
    // statement starts. An empty statement (only blanks or comments) gives isNull().
    Statement(const Connection &connection, const QByteArray &utf8Sql, int *tailOffset = nullptr);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    bool isNull() const { return m_stmt == nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    void bind(int index, const QVariant &value); // 1-based, as SQLite numbers parameters
    void bindNamed(const QString &name, const QVariant &value); // ":name"; ignored when absent
    // true when a row is ready; false when done. Errors are thrown.
    bool step();
    void reset();

private:
    const Connection *m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

// Prepares each statement of sql in turn, with the type names of its DDL mapped (sql_dialect.h),
// and hands it to run. Blank statements and comments are skipped; errors are thrown.
void forEachStatement(const Connection &connection, const QString &sql, const std::function<void(Statement &)> &run);

// Binds a QVariant: dates as ISO text, booleans as 0/1.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);

} // namespace data::db
