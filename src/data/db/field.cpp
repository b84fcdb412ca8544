/*
 * Converts between a dataset column's stored values and the text users see and type, under the
 * default locale. A Field holds no value itself: reads and writes go through its Dataset by column
 * index. formatValue turns a value into text, and parseText turns text into a value of the field's
 * kind. coerce brings any value to the kind and sends strings through parseText, which passes text
 * kinds back to coerce; coerce never reparses those, so the two never loop. Bad input throws
 * core::Error naming the text or the field's display label.
 */
#include "data/db/field.h"

#include "core/errors.h"
#include "data/db/dataset.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace data::db {

bool isNumericKind(FieldKind kind)
{
    return kind == FieldKind::Integer || kind == FieldKind::SmallInt || kind == FieldKind::Float
           || kind == FieldKind::AutoInc;
}

bool isTextKind(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::WideText || kind == FieldKind::Memo;
}

namespace {
QString timeFormat()
{
    // The locale's long time format can carry a time-zone letter 't'. Dropping it and trimming
    // keeps stored times free of zone text.
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

QString dateFormat()
{
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Forces four-digit years, so a short format such as "dd.MM.yy" becomes "dd.MM.yyyy" and shown
    // dates stay unambiguous.
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

QString stripSpaces(QString s)
{
    // Also removes the no-break spaces some locales group digits with, so "1 234" and "1234" parse
    // alike.
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    return s;
}
} // namespace

QString formatFloat(const QString &pattern, double value)
{
    // Splits the pattern at its '.'. For ",0.00", intPart is ",0" and fracPart is "00", giving
    // grouping, one minimum integer digit, two fixed decimals and no optional ones.
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = point >= 0 ? pattern.left(point) : pattern;
    const QString fracPart = point >= 0 ? pattern.mid(point + 1) : QString();
    const bool group = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int fixed = int(fracPart.count(QLatin1Char('0')));
    const int optional = int(fracPart.count(QLatin1Char('#')));

    // Formats the magnitude without locale in the 'f' style, so the split on '.' below is
    // reliable; the sign is added at the end.
    QString digits = QString::number(std::fabs(value), 'f', fixed + optional);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString frac = digits.section(QLatin1Char('.'), 1);
    // Trims trailing zeros only among the '#' positions. With "0.###", 2.5 first becomes "2.500"
    // and then "2.5".
    while (frac.size() > fixed && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // With no '0' before the point, a lone zero integer part is dropped: "#.##" shows 0.25 as
    // ".25".
    if (whole == QLatin1String("0") && minInt == 0 && !frac.isEmpty())
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    const QLocale locale;
    if (group && whole.size() > 3) {
        const QString sep = locale.groupSeparator();
        // Inserts separators from the right so earlier indices stay valid: "1234567" gets one at
        // 4, then at 1, giving "1,234,567" with the locale's separator.
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, sep);
    }
    QString result = whole;
    if (!frac.isEmpty())
        result += locale.decimalPoint() + frac;
    // A value that rounds to zero at the shown precision gets no minus sign. With two decimals,
    // -0.001 is below 0.005 and shows as "0.00", not "-0.00".
    const bool zero = std::fabs(value) < 0.5 * std::pow(10.0, -(fixed + optional));
    if (value < 0 && !zero)
        result.prepend(locale.negativeSign());
    return result;
}

Field::Field(Dataset *dataset, int index, QString fieldName, FieldKind kind, int size)
    : m_dataset(dataset), m_index(index), m_fieldName(std::move(fieldName)), m_kind(kind), m_size(size)
{ }

int Field::displayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_kind) {
    // A Text field without a size falls back to 20 characters.
    case FieldKind::Text: return m_size > 0 ? m_size : 20;
    case FieldKind::SmallInt: return 6;
    case FieldKind::Boolean: return 5;
    case FieldKind::DateTime: return 18;
    default: return 10;
    }
}

QVariant Field::value() const { return m_dataset->bufferValue(m_index); }

void Field::setValue(const QVariant &value) { m_dataset->setFieldValue(m_index, value); }

bool Field::isNull() const { return value().isNull(); }

QString Field::asString() const { return formatValue(value(), false); }

void Field::setAsString(const QString &text) { setValue(parseText(text)); }

QString Field::displayText() const { return formatValue(value(), true); }

QString Field::editText() const { return formatValue(value(), false); }

QVariant Field::valueAt(int row) const { return m_dataset->value(row, m_index); }

QString Field::displayTextAt(int row) const { return formatValue(valueAt(row), true); }

QString Field::editTextAt(int row) const { return formatValue(valueAt(row), false); }

QString Field::formatValue(const QVariant &value, bool display) const
{
    // A handler replaces all formatting, including for null values.
    if (m_onGetText)
        return m_onGetText(*this, value, display);
    if (value.isNull() || !value.isValid())
        return QString();
    const QLocale locale;
    switch (m_kind) {
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::AutoInc:
        // A string stored in a numeric or date column is shown as it is, not converted.
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        if (display && !m_displayFormat.isEmpty())
            return formatFloat(m_displayFormat, double(value.toLongLong()));
        return QString::number(value.toLongLong());
    case FieldKind::Float: {
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        const double d = value.toDouble();
        if (display && !m_displayFormat.isEmpty())
            return formatFloat(m_displayFormat, d);
        // Uses fifteen significant digits with the group separators removed, so the text parses
        // back through parseText without loss.
        QString s = locale.toString(d, 'g', 15);
        s.remove(locale.groupSeparator());
        return s;
    }
    case FieldKind::DateTime: {
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        QString s = locale.toString(dt.date(), dateFormat());
        // Midnight counts as "no time": a date alone shows only the date part.
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + locale.toString(dt.time(), timeFormat());
        return s;
    }
    case FieldKind::Boolean: return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    default: return value.toString();
    }
}

QVariant Field::parseText(const QString &text) const
{
    // Empty text means null. Whitespace-only text is not empty, so it is trimmed and then parsed.
    if (text.isEmpty())
        return QVariant();
    const QLocale locale;
    const QString t = text.trimmed();
    switch (m_kind) {
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::AutoInc: {
        bool ok = false;
        const QString s = stripSpaces(t);
        // Tries the locale's number syntax first, then the C syntax, so both "1 234" and "-12" are
        // accepted.
        qlonglong v = locale.toLongLong(s, &ok);
        if (!ok)
            v = s.toLongLong(&ok);
        if (!ok)
            throw core::Error(QStringLiteral("\"%1\" не является правильным целым числом.").arg(text));
        // The range -32768..65535 takes both signed and unsigned 16-bit values.
        if (m_kind == FieldKind::SmallInt && (v < -32768 || v > 65535))
            throw core::Error(
                QStringLiteral("Значение %1 вне допустимого диапазона поля \"%2\".").arg(v).arg(displayLabel()));
        return QVariant(v);
    }
    case FieldKind::Float: {
        bool ok = false;
        QString s = stripSpaces(t);
        double v = locale.toDouble(s, &ok);
        if (!ok) {
            // When the locale rejects the text, a decimal comma is read as a point: "3,5" then
            // gives 3.5.
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            v = s.toDouble(&ok);
        }
        // Infinity and NaN are refused, so only finite numbers reach the store.
        if (!ok || !std::isfinite(v))
            throw core::Error(QStringLiteral("\"%1\" не является правильным числом.").arg(text));
        return QVariant(v);
    }
    case FieldKind::DateTime: {
        std::int64_t packed;
        const QByteArray utf8 = t.toUtf8();
        // ISO text is tried before any locale format.
        if (parseIsoDateTime(std::string_view(utf8.constData(), std::size_t(utf8.size())), packed))
            return QVariant(unpackDateTime(packed));
        const QString df = dateFormat();
        // Tries the locale's date format before the fixed ones. Each date format is tried alone,
        // with the locale's time, and with "H:mm:ss" or "H:mm", and the first that parses wins.
        const QStringList dateFormats{df, QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                      QStringLiteral("dd.MM.yy"), QStringLiteral("d/M/yyyy")};
        const QString tf = timeFormat();
        for (const QString &f : dateFormats) {
            const QStringList fulls{f, f + QLatin1Char(' ') + tf, f + QStringLiteral(" H:mm:ss"),
                                    f + QStringLiteral(" H:mm")};
            for (const QString &full : fulls) {
                QDateTime dt = locale.toDateTime(t, full);
                // Falls back to parsing without the locale when locale names or markers do not
                // match.
                if (!dt.isValid())
                    dt = QDateTime::fromString(t, full);
                if (dt.isValid()) {
                    // When the format ends in a two-digit year, years before 1950 move forward a
                    // century: "5.3.25" read as 1925 becomes 2025, while 1975 stays.
                    if (full.endsWith(QStringLiteral("yy")) && !full.endsWith(QStringLiteral("yyyy"))
                        && dt.date().year() < 1950)
                        dt = dt.addYears(100);
                    return QVariant(dt);
                }
            }
        }
        throw core::Error(QStringLiteral("\"%1\" не является правильной датой.").arg(text));
    }
    case FieldKind::Boolean: {
        const QString l = t.toLower();
        if (l == QLatin1String("да") || l == QLatin1String("true") || l == QLatin1String("1")
            || l == QLatin1String("yes"))
            return QVariant(true);
        if (l == QLatin1String("нет") || l == QLatin1String("false") || l == QLatin1String("0")
            || l == QLatin1String("no"))
            return QVariant(false);
        throw core::Error(QStringLiteral("\"%1\" не является логическим значением.").arg(text));
    }
    // Text kinds go to coerce, which applies the size limit of a Text field.
    default: return coerce(QVariant(text));
    }
}

QVariant Field::coerce(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (m_kind) {
    case FieldKind::Text:
    case FieldKind::WideText:
    case FieldKind::Memo: {
        // A non-string value goes through formatValue, so a text handler shapes the text that is
        // stored.
        const QString s = value.typeId() == QMetaType::QString ? value.toString() : formatValue(value, false);
        // Only a Text field with a positive size has a length limit; WideText and Memo take any
        // length.
        if (m_kind == FieldKind::Text && m_size > 0 && s.size() > m_size)
            throw core::Error(
                QStringLiteral("Значение поля \"%1\" длиннее допустимых %2 символов.").arg(displayLabel()).arg(m_size));
        return QVariant(s);
    }
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::AutoInc:
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        // Doubles are rounded half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (value.typeId() == QMetaType::Double)
            return QVariant(qlonglong(std::llround(value.toDouble())));
        {
            bool ok = false;
            const qlonglong v = value.toLongLong(&ok);
            if (!ok)
                throw core::Error(QStringLiteral("Недопустимое значение для поля \"%1\".").arg(displayLabel()));
            return QVariant(v);
        }
    case FieldKind::Float:
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok)
                throw core::Error(QStringLiteral("Недопустимое значение для поля \"%1\".").arg(displayLabel()));
            return QVariant(v);
        }
    case FieldKind::DateTime:
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        // A bare date becomes that date at midnight. Other non-string types are refused.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        throw core::Error(QStringLiteral("Недопустимое значение для поля \"%1\".").arg(displayLabel()));
    case FieldKind::Boolean:
        // Non-string values use QVariant's truth test, so a number 0 is false and any other number
        // is true.
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        return QVariant(value.toBool());
    }
    return value;
}

} // namespace data::db
