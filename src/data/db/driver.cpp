/*
 * Runs one statement to its end through the driver's own prepare() and reports the rows it
 * changed.
 */
#include "data/db/driver.h"

#include "data/db/cursor.h"

namespace data::db {

Driver::~Driver() = default;

int Driver::execute(const QString &statement)
{
    const std::unique_ptr<Cursor> cursor = prepare(statement);
    // Text that is only blanks or comments prepares to null and counts as zero rows changed.
    if (!cursor)
        return 0;
    while (cursor->step()) { }
    return cursor->rowsChanged();
}

} // namespace data::db
