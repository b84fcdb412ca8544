/*
 * Linear scan; the first case-insensitive match wins, so duplicate names resolve to the leftmost
 * column.
 */
#include "scriptdb/result_set.h"

namespace scriptdb {

int ResultSet::columnIndex(const QString &name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace scriptdb
