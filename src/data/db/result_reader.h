#pragma once
// The one reader of results: what a cursor's columns are (name, field kind, size, whether the
// table requires a value, whether the engine numbers it) and how its cells enter column stores.
// Datasets fill their column stores with it; the script objects take the same descriptions and
// turn the same cells (Cursor::cell) into script values.

#include "data/db/column_store.h"
#include "data/db/cursor.h"
#include "data/db/field.h"

#include <QString>
#include <vector>

namespace data::db {

class Driver;

struct ResultColumn {
    QString name;
    FieldKind kind = FieldKind::WideText;
    int size = 0;              // characters of a sized text
    bool declared = false;     // the kind comes from a declared type
    bool required = false;     // the table's column refuses nulls
    bool generatedKey = false; // the engine numbers it on insert; kind is then AutoInc
};

class ResultReader {
public:
    // Reads columns firstColumn.. of cursor.
    ResultReader(const Driver &driver, const Cursor &cursor, int firstColumn = 0);

    // Call after the first step(), telling whether it gave a row: a column without a declared
    // type (an expression) takes the kind of its value in that row (WideText when there is none).
    std::vector<ResultColumn> columns(bool onRow) const;
    // Appends the current row to stores (one per column read, in order). The cells before
    // firstColumn are read with it and stay readable through leadingCell until the next call.
    void appendRow(std::vector<ColumnStore> &stores) const;
    const Cell &leadingCell(int column) const
    {
        Q_ASSERT(column >= 0 && column < m_first);
        return m_row[std::size_t(column)];
    }
    // Puts the current row's cell of each column over row of the store the column's
    // storeOfColumn entry names (-1: the column is not kept).
    void assignRow(std::vector<ColumnStore> &stores, const std::vector<int> &storeOfColumn, int row) const;

private:
    const Driver &m_driver;
    const Cursor &m_cursor;
    int m_first;
    int m_count;
    mutable std::vector<Cell> m_row; // the cells of the row appendRow reads
};

} // namespace data::db
