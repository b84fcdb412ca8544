#pragma once
// The program's one database connection: an SQLite file opened exclusively, so that a second
// process fails to open it with a clear error while the first keeps working. Everything that is
// particular to the engine (pragmas, registered functions, type names in DDL, last insert id)
// stays behind this class and sql_dialect.h.

#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;

namespace data::db {

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file for this process alone. Throws core::Error when the file
    // is missing, is not a database, or is held by another process; the file is not changed then.
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // Runs SQL without parameters (several statements allowed); DDL type names are mapped first.
    // Returns the number of rows changed by the last statement.
    int execute(const QString &sql);
    qint64 lastInsertId() const;
    int changes() const;

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Throws core::Error("...") when the connection is closed.
    void ensureOpen() const;
    // Raises the engine's last error as core::Error, with context.
    [[noreturn]] void raise(const QString &context = QString()) const;

    // Called just before the connection closes (datasets close themselves).
    void addCloseListener(const void *owner, std::function<void()> listener);
    void removeCloseListener(const void *owner);

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    std::vector<std::pair<const void *, std::function<void()>>> m_closeListeners;
};

} // namespace data::db
