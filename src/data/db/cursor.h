#pragma once
// One prepared statement of a database driver and the rows it yields, read forward only.
//
// A cursor is made by Driver::prepare and owned by its caller (std::unique_ptr). It must be
// destroyed before its driver closes: the driver checks that in debug builds. Parameters are
// bound before the first step(); columns and cells are read after a step() that returned true.
// Texts read from a cell point into the driver's own memory and stay valid until the next
// step() or reset(), or until the cursor is destroyed; whoever keeps one copies it.
//
// Numbering: parameters and columns are counted from 0 here, whatever the engine counts from.
// Errors of the engine are thrown as core::Error carrying its message; nothing else throws.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <string_view>

namespace data::db {

// The storage class of one value as the engine hands it over.
enum class CellType : std::uint8_t { Null, Integer, Real, Text, Blob };

// One value of the current row: integer or real in its member, text (UTF-8) or blob as bytes.
struct Cell {
    CellType type = CellType::Null;
    std::int64_t integer = 0;
    double real = 0;
    const char *data = nullptr;
    std::size_t size = 0;

    std::string_view bytes() const { return std::string_view(data, size); }
    // Integer as qlonglong, real as double, text as QString, blob as QByteArray, null as QVariant().
    QVariant toVariant() const;
};

// Where a result column comes from, when it is a column of a table rather than an expression.
struct ColumnOrigin {
    bool known = false;        // false for expressions: the other members say nothing then
    bool notNull = false;      // the table's column refuses nulls
    bool generatedKey = false; // the engine numbers it on insert (an auto-increment key)
};

class Cursor {
public:
    virtual ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Parameters: a positional marker has an empty name; a named one its name without the prefix.
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;
    virtual void bindNull(int index) = 0;
    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindReal(int index, double value) = 0;
    virtual void bindText(int index, const QString &value) = 0;
    virtual void bindBlob(int index, const QByteArray &value) = 0;
    // A QVariant as the program stores it: booleans as 0/1, dates as ISO text
    // ("YYYY-MM-DD" at midnight, else "YYYY-MM-DD HH:MM:SS"), other values by their type.
    void bind(int index, const QVariant &value);

    // Runs the statement on to its next row: true when a row is ready, false when done.
    // Throws core::Error on an engine error, or when an interrupt check stopped the statement.
    virtual bool step() = 0;
    // Back to before the first row, bindings kept.
    virtual void reset() = 0;
    // Rows the statement inserted, changed or deleted; 0 for a query or DDL. Valid once step()
    // returned false.
    virtual int rowsChanged() const = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The column's declared type as written in its table ("varchar(50)"); empty for expressions.
    virtual QString declaredType(int column) const = 0;
    virtual ColumnOrigin columnOrigin(int column) const = 0;
    virtual Cell cell(int column) const = 0;
    // Cells first..first+count-1 of the current row into out, as cell() gives them: the one call
    // per row for readers of many rows.
    virtual void cells(int first, int count, Cell *out) const;

protected:
    Cursor() = default;
};

} // namespace data::db
