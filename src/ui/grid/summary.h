#pragma once
// Footer and group summaries over the rows a view shows. The column stores are read directly;
// empty values never enter a sum, minimum, maximum or average, and count only when nullIgnore is
// off (then the count is the number of rows).

#include "ui/grid/table_view_options.h"

#include <QString>
#include <QVariant>

namespace data::db {
class Dataset;
}

namespace ui::grid {

// Null when there is nothing to summarise (no rows, or only empty values). Sum and average are
// doubles for float columns and for averages, integers otherwise; min and max keep the column's
// kind (texts compared under the grid's collation).
QVariant computeSummary(const data::db::Dataset &dataset, int field, SummaryKind kind, const int *rows,
                        std::size_t count, bool nullIgnore);

QString summaryKindName(SummaryKind kind);      // "Сумма", ...
QString summaryKindShortName(SummaryKind kind); // prefix shown before the value
// The value as the footer shows it: through the field's display format for numbers and dates.
QString summaryText(const data::db::Dataset &dataset, int field, SummaryKind kind, const QVariant &value);

} // namespace ui::grid
