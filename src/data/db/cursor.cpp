/*
 * Gives Cursor its shared parts: a default that fetches cells one at a time, conversion of a
 * fetched cell to QVariant, and binding of a QVariant parameter through the type-specific bind
 * calls.
 */
#include "data/db/cursor.h"

#include "data/db/column_store.h"

#include <QDateTime>

namespace data::db {

Cursor::~Cursor() = default;

void Cursor::cells(int first, int count, Cell *out) const
{
    // Fills count cells from column first on; out must have room for count cells.
    for (int c = 0; c < count; ++c)
        out[c] = cell(first + c);
}

QVariant Cell::toVariant() const
{
    switch (type) {
    case CellType::Null: return QVariant();
    case CellType::Integer: return QVariant(qlonglong(integer));
    case CellType::Real: return QVariant(real);
    case CellType::Text: return QVariant(QString::fromUtf8(data, qsizetype(size)));
    case CellType::Blob: return QVariant(QByteArray(data, qsizetype(size)));
    }
    return QVariant(); // defensive: the switch covers every storage class
}

void Cursor::bind(int index, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        bindNull(index);
        return;
    }
    switch (value.typeId()) {
    // A bool is bound as the integer 1 or 0.
    case QMetaType::Bool: bindInteger(index, value.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: bindInteger(index, value.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: bindReal(index, value.toDouble()); return;
    // Dates and date-times are bound as ISO text through isoText, so a midnight value becomes
    // 'YYYY-MM-DD'; otherwise seconds are kept and milliseconds and time zone are dropped.
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        bindText(index, isoText(packDateTime(d.year(), d.month(), d.day(), 0, 0, 0)));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        bindText(index, isoText(packDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())));
        return;
    }
    case QMetaType::QByteArray: bindBlob(index, value.toByteArray()); return;
    // Any other type is bound as its QVariant string form.
    default: bindText(index, value.toString()); return;
    }
}

} // namespace data::db
