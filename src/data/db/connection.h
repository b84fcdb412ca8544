#pragma once
// The program's one database connection. It owns a Driver (driver.h), SQLite unless another is
// given, and is the only way the rest of the program reaches the engine: statements are
// prepared as cursors (cursor.h) and the engine's handle never leaves the driver. Errors of the
// engine are thrown as core::Error; a call that needs the database while it is closed throws
// core::Error("Соединение с базой данных закрыто.").

#include "data/db/driver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data::db {

class Cursor;

class Connection {
public:
    Connection();
    explicit Connection(std::unique_ptr<Driver> driver);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file for this process alone. Throws core::Error when the file
    // is missing, is not a database, or is held by another process; the file is not changed then.
    void open(const QString &path);
    // Tells the close listeners first (what they throw goes to the caller).
    void close();
    bool isOpen() const { return m_driver->isOpen(); }
    QString path() const { return m_path; }
    const Driver &driver() const { return *m_driver; }

    // Runs SQL without parameters, one statement after another (the driver splits the text);
    // DDL type names are mapped first. Returns the number of rows changed by the last statement.
    int execute(const QString &sql);
    // Prepares the first statement of sql with its DDL type names mapped; null when there is
    // none. The cursor is the caller's and must be destroyed before the connection closes.
    std::unique_ptr<Cursor> prepare(const QString &sql);
    QStringList splitStatements(const QString &sql) const { return m_driver->splitStatements(sql); }
    qint64 lastInsertId() const { return m_driver->lastInsertId(); }

    void commit();
    void rollback();
    bool inTransaction() const { return m_driver->inTransaction(); }

    // See Driver::setInterruptCheck; kept across close and open.
    void setInterruptCheck(std::function<bool()> check) { m_driver->setInterruptCheck(std::move(check)); }

    // Throws core::Error("Соединение с базой данных закрыто.") when the connection is closed.
    void ensureOpen() const;

    // Called just before the connection closes (datasets close themselves).
    void addCloseListener(const void *owner, std::function<void()> listener);
    void removeCloseListener(const void *owner);

private:
    std::unique_ptr<Driver> m_driver;
    QString m_path;
    std::vector<std::pair<const void *, std::function<void()>>> m_closeListeners;
};

} // namespace data::db
