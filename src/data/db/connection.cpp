/*
 * Forwards each operation to the owned driver after checking that the connection is open, and
 * passes SQL through the driver's DDL type mapping first. close tells the listeners before the
 * driver closes.
 */
#include "data/db/connection.h"

#include "core/errors.h"
#include "data/db/cursor.h"
#include "data/db/sqlite_driver.h"

namespace data::db {

Connection::Connection() : Connection(std::make_unique<SqliteDriver>()) { }

Connection::Connection(std::unique_ptr<Driver> driver) : m_driver(std::move(driver)) { Q_ASSERT(m_driver); }

Connection::~Connection() { close(); }

void Connection::open(const QString &path)
{
    close();
    m_driver->open(path);
    // Set only after the driver has opened, so a failed open leaves the old path with the
    // connection closed.
    m_path = path;
}

void Connection::close()
{
    if (!m_driver->isOpen())
        return;
    // Walks a copy so that a listener may add or remove listeners meanwhile; if one throws, the
    // driver stays open.
    const auto listeners = m_closeListeners;
    for (const auto &[owner, fn] : listeners)
        fn();
    m_driver->close();
}

void Connection::ensureOpen() const
{
    if (!m_driver->isOpen())
        throw core::Error(QStringLiteral("Соединение с базой данных закрыто."));
}

std::unique_ptr<Cursor> Connection::prepare(const QString &sql)
{
    ensureOpen();
    return m_driver->prepare(m_driver->mapDdlTypes(sql));
}

int Connection::execute(const QString &sql)
{
    ensureOpen();
    int changed = 0;
    for (const QString &statement : m_driver->splitStatements(sql))
        changed = m_driver->execute(m_driver->mapDdlTypes(statement));
    return changed;
}

void Connection::commit()
{
    ensureOpen();
    m_driver->commit();
}

void Connection::rollback()
{
    ensureOpen();
    m_driver->rollback();
}

void Connection::addCloseListener(const void *owner, std::function<void()> listener)
{
    // One listener per owner: adding again replaces the earlier one.
    removeCloseListener(owner);
    m_closeListeners.emplace_back(owner, std::move(listener));
}

void Connection::removeCloseListener(const void *owner)
{
    std::erase_if(m_closeListeners, [owner](const auto &p) { return p.first == owner; });
}

} // namespace data::db
