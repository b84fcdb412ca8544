#pragma once
// The rows one statement produced, read whole and kept as script values, so that a recordset
// never holds a statement of the connection open and survives the connection's closing.

#include "script/value.h"

#include <QString>
#include <vector>

namespace scriptdb {

struct ResultColumn {
    QString name;
    int type = 202;      // ADO's type code: 3 Long, 5 Double, 7 Date, 11 Boolean, 202/203 text, ...
    int definedSize = 0; // characters of a sized text column, bytes of a number; 0 when unknown
};

struct ResultSet {
    std::vector<ResultColumn> columns;
    std::vector<script::Value> cells; // row after row
    int rowCount = 0;

    const script::Value &at(int row, int column) const
    {
        return cells[std::size_t(row) * columns.size() + std::size_t(column)];
    }
    // Column by name without regard to case (Cyrillic included); -1 when there is none.
    int columnIndex(const QString &name) const;
};

} // namespace scriptdb
