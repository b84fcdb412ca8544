#pragma once
// The one normalisation of stored cell values for comparing them (sorting, grouping, placing a
// single record): what rankRows() ranks by and RowComparer compares by must agree exactly, or a
// record placed by binary search lands somewhere a re-sort would not put it.
//   - numbers in a Real column: NaN, and a value kept on the side that is no number, rank last
//     among the non-empty values (+infinity);
//   - Int and Date columns: a value kept on the side that is no integer ranks last (int64 max);
//   - Text columns: the UTF-8 text (a value kept on the side by its text).
// Empty values (null) are the caller's to test first.

#include "data/db/column_store.h"

#include <QVariant>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace ui::grid {

inline double realKeyAt(const data::db::ColumnStore &s, int row)
{
    double v;
    if (s.hasOddValue(row)) {
        bool ok = false;
        v = s.value(row).toDouble(&ok);
        if (!ok)
            v = std::numeric_limits<double>::infinity();
    } else {
        v = s.realAt(row);
    }
    return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
}

inline std::int64_t intKeyAt(const data::db::ColumnStore &s, int row)
{
    if (!s.hasOddValue(row))
        return s.intAt(row);
    bool ok = false;
    const std::int64_t v = s.value(row).toLongLong(&ok);
    return ok ? v : std::numeric_limits<std::int64_t>::max();
}

// The text of a Text column's cell; a value kept on the side is converted into holder, which the
// result then points into.
inline std::string_view textKeyAt(const data::db::ColumnStore &s, int row, std::string &holder)
{
    if (!s.hasOddValue(row))
        return s.textAt(row);
    holder = s.value(row).toString().toStdString();
    return holder;
}

} // namespace ui::grid
