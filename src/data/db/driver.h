#pragma once
// The seam between the data layer and a database engine. Everything particular to an engine
// sits behind it: opening and locking, preparing and running statements, transactions, the last
// inserted key, the rowid by which datasets write rows back, the field kind of a declared type,
// the type names DDL must use, how a text splits into statements, which statements would undo
// crash safety, and interrupting a statement that runs too long. The data layer and everything
// above it reach an engine only through this interface and Cursor (cursor.h); no engine handle
// is ever handed out.
//
// Errors: calls that reach the engine throw core::Error with a message a user can read (the
// engine's own, or ours with the file's name); close() and the const queries never throw.
// Calls other than open(), close(), isOpen() and the text functions need an open driver; the
// caller (Connection) checks that first. Not thread-safe: one thread uses a driver.

#include "core/errors.h"
#include "data/db/field.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data::db {

class Cursor;

// The database is held by another program (a second instance of ours among them): the one
// refusal of open() a caller may want to tell apart, to say so and end instead of going on.
class DatabaseInUse : public core::Error {
public:
    explicit DatabaseInUse(const QString &target)
        : core::Error(QStringLiteral("База данных уже открыта другой программой.\r%1").arg(target))
    { }
};

class Driver {
public:
    virtual ~Driver();
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    // The engine's name as the program shows it ("SQLite").
    virtual QString name() const = 0;

    // Opens the database named by target (a file for an embedded engine) for this process alone
    // where the engine allows; a database another process holds fails with DatabaseInUse and is
    // not changed. Closes a database that is open first.
    virtual void open(const QString &target) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Prepares exactly one statement (the first of the text; the rest is ignored). Returns null
    // when the text holds no statement (only blanks or comments). The cursor belongs to the
    // caller and must go before the driver closes.
    virtual std::unique_ptr<Cursor> prepare(const QString &statement) = 0;
    // Prepares and runs one statement to its end; returns the rows it changed.
    int execute(const QString &statement);

    virtual bool inTransaction() const = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Key the engine gave the last row inserted on this connection; 0 when none.
    virtual qint64 lastInsertId() const = 0;

    // The expression naming a row for UPDATE / DELETE ... WHERE <rowId>=?; empty when the
    // engine has none (datasets are then read-only).
    virtual QString rowIdColumn() const = 0;
    // Field kind and text size of a declared column type ("varchar(50)" gives Text of 50).
    virtual FieldKind kindOfDeclaredType(const QString &declaredType, int &size) const = 0;
    // A CREATE TABLE / ALTER TABLE ... ADD statement with its type names replaced by ones this
    // engine stores as entered; other statements come back unchanged.
    virtual QString mapDdlTypes(const QString &statement) const = 0;
    // The statements of a text in order, each with its own text; blank ones (only blanks and
    // comments) are left out.
    virtual QStringList splitStatements(const QString &sql) const = 0;
    // Empty when the statement leaves crash safety and the schema alone; otherwise a sentence
    // saying what it would switch off, for statements that callers not trusted with that
    // (scripts) must refuse.
    virtual QString safetyViolation(const QString &statement) const = 0;

    // check is called now and then while a statement runs (and never after this is called
    // again); returning true stops the statement, whose step() then throws. An empty function
    // removes the check. An exception from check stops the statement as true would.
    virtual void setInterruptCheck(std::function<bool()> check) = 0;

protected:
    Driver() = default;
};

} // namespace data::db
