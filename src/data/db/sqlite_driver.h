#pragma once
// The SQLite driver: one database file, opened exclusively (a second process fails to open it)
// with write-ahead logging and full synchronisation, so that nothing is half-written after a
// kill. Every connection registers Unicode-aware upper, lower, like and a NOCASE collation.
// Contracts are those of Driver (driver.h).

#include "data/db/driver.h"

struct sqlite3;

namespace data::db {

class SqliteCursor;

class SqliteDriver final : public Driver {
public:
    SqliteDriver();
    ~SqliteDriver() override;

    QString name() const override { return QStringLiteral("SQLite"); }
    void open(const QString &path) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }

    std::unique_ptr<Cursor> prepare(const QString &statement) override;

    bool inTransaction() const override;
    void commit() override;
    void rollback() override;
    qint64 lastInsertId() const override;

    QString rowIdColumn() const override { return QStringLiteral("_rowid_"); }
    FieldKind kindOfDeclaredType(const QString &declaredType, int &size) const override;
    QString mapDdlTypes(const QString &statement) const override;
    QStringList splitStatements(const QString &sql) const override;
    QString safetyViolation(const QString &statement) const override;

    void setInterruptCheck(std::function<bool()> check) override;

private:
    friend class SqliteCursor;
    // The engine's last error as core::Error (a stopped statement gets a text of its own).
    [[noreturn]] void raise(int rc) const;
    static int progress(void *self);

    sqlite3 *m_db = nullptr;
    std::function<bool()> m_interruptCheck;
    int m_liveCursors = 0;
};

} // namespace data::db
