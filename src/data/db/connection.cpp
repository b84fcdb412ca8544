#include "data/db/connection.h"

#include "core/errors.h"
#include "data/db/sql_dialect.h"
#include "data/db/statement.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace data::db {

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::open(const QString &path)
{
    close();
    if (!QFileInfo(path).isFile())
        throw core::Error(QStringLiteral("Файл базы данных \"%1\" не найден.").arg(path));

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    auto fail = [&](const QString &message) {
        sqlite3_close(db);
        throw core::Error(message);
    };
    if (rc != SQLITE_OK)
        fail(QStringLiteral("Не удалось открыть базу данных \"%1\": %2")
                 .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
    sqlite3_extended_result_codes(db, 1);

    auto exec = [&](const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    // Read the schema before anything is written, so that a file which is not a database is
    // rejected untouched.
    exec("PRAGMA locking_mode=EXCLUSIVE");
    int check = exec("SELECT count(*) FROM sqlite_master");
    if ((check & 0xff) == SQLITE_NOTADB || (check & 0xff) == SQLITE_CORRUPT)
        fail(QStringLiteral("Файл \"%1\" не является базой данных или повреждён.").arg(path));
    if ((check & 0xff) == SQLITE_BUSY || (check & 0xff) == SQLITE_LOCKED)
        fail(QStringLiteral("База данных \"%1\" уже открыта другой программой.").arg(path));
    if (check != SQLITE_OK)
        fail(QStringLiteral("Не удалось открыть базу данных \"%1\": %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    // Take the write lock now and keep it: a second instance fails from here on.
    check = exec("BEGIN EXCLUSIVE");
    if ((check & 0xff) == SQLITE_BUSY || (check & 0xff) == SQLITE_LOCKED)
        fail(QStringLiteral("База данных \"%1\" уже открыта другой программой.").arg(path));
    exec("COMMIT");
    if (exec("PRAGMA journal_mode=WAL") != SQLITE_OK || exec("PRAGMA synchronous=FULL") != SQLITE_OK)
        fail(QStringLiteral("Не удалось открыть базу данных \"%1\": %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    exec("PRAGMA foreign_keys=OFF");
    registerUnicodeFunctions(db);
    m_db = db;
    m_path = path;
}

void Connection::close()
{
    if (!m_db)
        return;
    const auto listeners = m_closeListeners;
    for (const auto &[owner, fn] : listeners)
        fn();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Connection::ensureOpen() const
{
    if (!m_db)
        throw core::Error(QStringLiteral("Соединение с базой данных закрыто."));
}

void Connection::raise(const QString &context) const
{
    QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no connection");
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw core::Error(message);
}

int Connection::execute(const QString &sql)
{
    ensureOpen();
    int changed = 0;
    forEachStatement(*this, sql, [&](Statement &stmt) {
        while (stmt.step()) {
        }
        changed = sqlite3_changes(m_db);
    });
    return changed;
}

qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

void Connection::beginTransaction() { execute(QStringLiteral("BEGIN")); }
void Connection::commit() { execute(QStringLiteral("COMMIT")); }
void Connection::rollback() { execute(QStringLiteral("ROLLBACK")); }
bool Connection::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void Connection::addCloseListener(const void *owner, std::function<void()> listener)
{
    removeCloseListener(owner);
    m_closeListeners.emplace_back(owner, std::move(listener));
}

void Connection::removeCloseListener(const void *owner)
{
    std::erase_if(m_closeListeners, [owner](const auto &p) { return p.first == owner; });
}

} // namespace data::db
