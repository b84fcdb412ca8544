/*
 * Computes footer and group summaries straight from a dataset's column stores over a given list of
 * row indices, and turns a computed value into the footer's text. computeSummary chooses its path
 * by the column's storage slot. Integer and real columns, and text-stored columns of a numeric
 * field kind for sum and average, go through numericSummary. Date columns give only minimum,
 * maximum and count, and other text columns take minimum and maximum in collation order.
 * summaryText formats the value through the field and puts the kind's short name and an equals
 * sign in front.
 */
#include "ui/grid/summary.h"

#include "data/db/column_store.h"
#include "data/db/dataset.h"
#include "ui/grid/text_collation.h"

#include <limits>

namespace ui::grid {

using data::db::ColumnStore;

namespace {

// Empty values never count here; odd values (a text in a number column) count when they convert.
bool numberAt(const ColumnStore &s, int row, double &out)
{
    // An empty value never contributes, whatever nullIgnore says at the callers.
    if (s.isNull(row))
        return false;
    // An odd value is read through its variant; a text that does not convert leaves ok false and
    // the row is skipped.
    if (s.hasOddValue(row)) {
        bool ok = false;
        out = s.value(row).toDouble(&ok);
        return ok;
    }
    // Plain values come from the typed slot; integers are widened to double here.
    out = s.slot() == ColumnStore::Slot::Real ? s.realAt(row) : double(s.intAt(row));
    return true;
}

// Walks the rows once. Plain integers go into a separate 64-bit sum so that they stay exact, while
// reals and converted odd values go into the double sum; n counts the rows that contributed. In a
// Text slot every row takes the numberAt path.
QVariant numericSummary(const ColumnStore &s, SummaryKind kind, const int *rows, std::size_t count, bool nullIgnore)
{
    const bool real = s.slot() == ColumnStore::Slot::Real;
    const bool plain = s.slot() != ColumnStore::Slot::Text;
    double sum = 0;
    std::int64_t isum = 0;
    std::size_t n = 0;
    // Minimum starts at +infinity and maximum at -infinity, so the first contributing value
    // replaces both.
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (std::size_t i = 0; i < count; ++i) {
        const int row = rows[i];
        // Fast path for plain stored values; nulls and odd values fall through to numberAt below.
        if (plain && !s.isNull(row) && !s.hasOddValue(row)) {
            if (real) {
                const double v = s.realAt(row);
                sum += v;
                mn = v < mn ? v : mn;
                mx = v > mx ? v : mx;
            } else {
                const std::int64_t v = s.intAt(row);
                isum += v;
                mn = double(v) < mn ? double(v) : mn;
                mx = double(v) > mx ? double(v) : mx;
            }
            ++n;
            continue;
        }
        double v;
        if (!numberAt(s, row, v))
            continue;
        sum += v;
        mn = v < mn ? v : mn;
        mx = v > mx ? v : mx;
        ++n;
    }
    // With nullIgnore only the rows that gave a number are counted, else every row passed in: 5
    // rows with 2 empty give 3 or 5.
    if (kind == SummaryKind::Count)
        return QVariant(qlonglong(nullIgnore ? n : count));
    // No contributing row: sum, average, minimum and maximum are null.
    if (n == 0)
        return QVariant();
    // Both sums are merged: an integer sum of 7 plus a converted text of 2.5 gives 9.5.
    const double total = sum + double(isum);
    switch (kind) {
    case SummaryKind::Sum:
        // In a non-real column a zero double sum means no converted value added anything, so the
        // exact integer sum is returned as an integer: ints 3 and 4 give qlonglong 7.
        if (!real && sum == 0)
            return QVariant(qlonglong(isum));
        return QVariant(total);
    case SummaryKind::Average: return QVariant(total / double(n));
    // For non-real columns the minimum and maximum are tracked as doubles and returned as
    // integers.
    case SummaryKind::Min: return real ? QVariant(mn) : QVariant(qlonglong(mn));
    case SummaryKind::Max: return real ? QVariant(mx) : QVariant(qlonglong(mx));
    default: return QVariant();
    }
}

} // namespace

// Gives null for None, for a field outside the dataset, and for any kind a slot does not support.
QVariant computeSummary(const data::db::Dataset &dataset, int field, SummaryKind kind, const int *rows,
                        std::size_t count, bool nullIgnore)
{
    if (kind == SummaryKind::None || field < 0 || field >= dataset.fieldCount())
        return QVariant();
    const ColumnStore &s = dataset.column(field);
    // Count without nullIgnore does not read the column: it is the number of rows passed in, for
    // every slot.
    if (kind == SummaryKind::Count && !nullIgnore)
        return QVariant(qlonglong(count));
    switch (s.slot()) {
    case ColumnStore::Slot::Int:
    case ColumnStore::Slot::Real: return numericSummary(s, kind, rows, count, nullIgnore);
    // Dates are stored as packed 64-bit integers and compared as such; sum and average of dates
    // give null.
    case ColumnStore::Slot::Date:
        if (kind == SummaryKind::Min || kind == SummaryKind::Max || kind == SummaryKind::Count) {
            bool any = false;
            std::int64_t best = 0;
            std::size_t n = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const int row = rows[i];
                if (s.isNull(row) || s.hasOddValue(row))
                    continue;
                ++n;
                const std::int64_t v = s.intAt(row);
                // The first row taken sets best; after that only a strictly smaller (Min) or
                // larger (Max) value replaces it, so ties keep the earliest row.
                if (!any || (kind == SummaryKind::Min ? v < best : v > best))
                    best = v;
                any = true;
            }
            if (kind == SummaryKind::Count)
                return QVariant(qlonglong(n));
            return any ? QVariant(data::db::unpackDateTime(best)) : QVariant();
        }
        return QVariant();
    case ColumnStore::Slot::Text: {
        // The text count skips only nulls; odd values count.
        if (kind == SummaryKind::Count) {
            std::size_t n = 0;
            for (std::size_t i = 0; i < count; ++i)
                n += s.isNull(rows[i]) ? 0 : 1;
            return QVariant(qlonglong(n));
        }
        // Sum and average of a text-stored column exist only for numeric field kinds, whose values
        // are converted row by row.
        if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
            if (data::db::isNumericKind(s.kind()))
                return numericSummary(s, kind, rows, count, nullIgnore);
            return QVariant();
        }
        QString best, bestKey;
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) {
            const int row = rows[i];
            if (s.isNull(row))
                continue;
            const QString t = s.value(row).toString();
            // Values are ranked by their collation key, with the text passed along to
            // compareKeyed; ties keep the first value met.
            const QString k = collationKey(t);
            const int c = any ? compareKeyed(k, t, bestKey, best) : 0;
            if (!any || (kind == SummaryKind::Min ? c < 0 : c > 0)) {
                best = t;
                bestKey = k;
            }
            any = true;
        }
        return any ? QVariant(best) : QVariant();
    }
    }
    return QVariant();
}

// Long names of the summary kinds, None included.
QString summaryKindName(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::None: return QStringLiteral("Нет");
    case SummaryKind::Sum: return QStringLiteral("Сумма");
    case SummaryKind::Min: return QStringLiteral("Минимум");
    case SummaryKind::Max: return QStringLiteral("Максимум");
    case SummaryKind::Count: return QStringLiteral("Количество");
    case SummaryKind::Average: return QStringLiteral("Среднее");
    }
    return QString();
}

// The prefix shown in front of the value; None gives an empty prefix.
QString summaryKindShortName(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::Sum: return QStringLiteral("Сумма");
    case SummaryKind::Min: return QStringLiteral("Мин");
    case SummaryKind::Max: return QStringLiteral("Макс");
    case SummaryKind::Count: return QStringLiteral("Кол-во");
    case SummaryKind::Average: return QStringLiteral("Сред");
    default: return QString();
    }
}

// Returns empty for None; a null or invalid value still yields the short name and the equals sign,
// with nothing after them.
QString summaryText(const data::db::Dataset &dataset, int field, SummaryKind kind, const QVariant &value)
{
    if (kind == SummaryKind::None)
        return QString();
    QString text;
    if (!value.isValid() || value.isNull()) {
        text = QString();
    } else if (kind == SummaryKind::Count || field < 0 || field >= dataset.fieldCount()) {
        text = value.toString();
    } else {
        const data::db::Field *f = dataset.field(field);
        // An average of a field with no text handler and no display format is shown with two
        // decimals (2.5 as 2.50). Fields with a text handler, numbers and dates go through
        // formatValue, and the rest are shown as plain text.
        if (kind == SummaryKind::Average && !f->hasOnGetText() && f->displayFormat().isEmpty())
            text = QString::number(value.toDouble(), 'f', 2);
        else if (f->hasOnGetText() || data::db::isNumericKind(f->kind()) || f->kind() == data::db::FieldKind::DateTime)
            text = f->formatValue(value, true);
        else
            text = value.toString();
    }
    return summaryKindShortName(kind) + QLatin1Char('=') + text;
}

} // namespace ui::grid
