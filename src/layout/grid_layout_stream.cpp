/*
 * Serializes a GridLayout into a checksummed, versioned envelope and parses it back. write builds
 * the body with a little-endian Writer, then wraps it with the signature, version, body length and
 * CRC-32. read checks the envelope first, then walks the body with a bounds-checked Reader, and
 * readColumn and readFilter validate each field as they go. Any inconsistency throws core::Error,
 * so the caller gets either a whole layout or nothing.
 */
#include "layout/grid_layout_stream.h"

#include "core/errors.h"

#include <QDateTime>
#include <QSet>
#include <cstring>
#include <zlib.h>

namespace layout {

namespace {

const char kSignature[4] = {'P', 'L', 'X', 'L'};
// This caps the byte count of any single text read from a stream at 1 MiB.
constexpr quint32 kMaxText = 1u << 20;

class Writer {
public:
    QByteArray bytes;
    // Writes sizeof(T) bytes with the low byte first. A negative value is sign-extended and then
    // cut, so qint16 -1 becomes FF FF.
    template <typename T> void put(T v)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.append(char((quint64(v) >> (8 * i)) & 0xFF));
    }
    void text(const QString &s)
    {
        // The length prefix counts UTF-8 bytes, not characters.
        const QByteArray u = s.toUtf8();
        put<quint32>(quint32(u.size()));
        bytes.append(u);
    }
    // The tag byte says how the value is stored: 0 null, 1 64-bit integer, 2 double bits, 3 text,
    // 4 boolean, 5 date-time, 6 date. Both invalid and null variants become tag 0 and read back as
    // an invalid QVariant.
    void value(const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) {
            put<quint8>(0);
            return;
        }
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            put<quint8>(4);
            put<quint8>(v.toBool() ? 1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            // Every integer type is widened to 64 bits, so it reads back as qlonglong; a Float
            // likewise reads back as a double.
            put<quint8>(1);
            put<qint64>(v.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            put<quint8>(2);
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            put<quint64>(bits);
            return;
        }
        case QMetaType::QDate:
            put<quint8>(6);
            put<qint64>(v.toDate().toJulianDay());
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            put<quint8>(5);
            put<qint64>(dt.date().toJulianDay());
            // Only the date and the milliseconds since midnight are written, not the time spec.
            // read() rebuilds the value with QDateTime's default spec.
            put<qint32>(dt.time().msecsSinceStartOfDay());
            return;
        }
        // Any other type is stored as its toString() text and reads back as a string.
        default: put<quint8>(3); text(v.toString());
        }
    }
};

// Moves a cursor over a fixed byte range. Each read first checks how many bytes remain, so a short
// or damaged stream throws instead of reading past the end.
class Reader {
public:
    Reader(const char *data, qsizetype size) : m_data(data), m_size(size) { }

    [[noreturn]] static void damaged(const QString &what)
    {
        throw core::Error(QStringLiteral("Раскладка таблицы повреждена: %1.").arg(what));
    }
    template <typename T> T get()
    {
        // Comparing against the remaining size avoids the overflow that m_pos + sizeof(T) could
        // cause.
        if (m_size - m_pos < qsizetype(sizeof(T)))
            damaged(QStringLiteral("данные обрываются"));
        quint64 v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= quint64(quint8(m_data[m_pos + qsizetype(i)])) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        // The cast keeps the low bytes, so FF FF read as qint16 gives -1.
        return T(v);
    }
    // A code no greater than last.
    quint8 code(quint8 last, const char *what)
    {
        const quint8 v = get<quint8>();
        if (v > last)
            damaged(QString::fromUtf8(what));
        return v;
    }
    QString text()
    {
        const quint32 n = get<quint32>();
        // The length must pass both the 1 MiB cap and the bytes left in the range.
        if (n > kMaxText || qsizetype(n) > m_size - m_pos)
            damaged(QStringLiteral("неверная длина текста"));
        const QString s = QString::fromUtf8(m_data + m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return s;
    }
    QVariant value()
    {
        switch (get<quint8>()) {
        case 0: return QVariant();
        case 1: return QVariant(qlonglong(get<qint64>()));
        case 2: {
            const quint64 bits = get<quint64>();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return QVariant(d);
        }
        case 3: return QVariant(text());
        case 4: {
            const quint8 b = get<quint8>();
            if (b > 1)
                damaged(QStringLiteral("неверное логическое значение"));
            return QVariant(b == 1);
        }
        case 5: {
            const QDate d = QDate::fromJulianDay(get<qint64>());
            const qint32 ms = get<qint32>();
            // A day has 86400000 ms, so the valid range is 0 to 86399999.
            if (!d.isValid() || ms < 0 || ms >= 86400000)
                damaged(QStringLiteral("неверная дата"));
            // A date-time covers fewer days than a date: those beyond it are refused here, not
            // turned into an invalid value that would be written back as something else.
            const QDateTime dt(d, QTime::fromMSecsSinceStartOfDay(ms));
            if (!dt.isValid())
                damaged(QStringLiteral("неверная дата"));
            return QVariant(dt);
        }
        case 6: {
            const QDate d = QDate::fromJulianDay(get<qint64>());
            if (!d.isValid())
                damaged(QStringLiteral("неверная дата"));
            return QVariant(d);
        }
        // damaged() does not return, so no value is needed after it.
        default: damaged(QStringLiteral("неизвестный тип значения"));
        }
    }
    bool atEnd() const { return m_pos == m_size; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Column names are compared case-folded, so "Name" after "name" is refused as a duplicate. The
// sort and group indices must lie between -1 and count - 1. A sort order of none must go together
// with a negative sort index and nothing else: with count 3, sortIndex 3 is refused, and so is
// order 1 with sortIndex -1.
GridLayoutColumn readColumn(Reader &r, bool summaries, quint16 count, QSet<QString> &names)
{
    GridLayoutColumn c;
    c.name = r.text();
    c.fieldName = r.text();
    c.caption = r.text();
    if (c.name.isEmpty() || names.contains(c.name.toCaseFolded()))
        Reader::damaged(QStringLiteral("неверное имя столбца"));
    names.insert(c.name.toCaseFolded());
    const quint8 visible = r.get<quint8>();
    if (visible > 1)
        Reader::damaged(QStringLiteral("неверная видимость столбца"));
    c.visible = visible == 1;
    c.width = r.get<qint32>();
    if (c.width < 0 || c.width > 100000)
        Reader::damaged(QStringLiteral("неверная ширина столбца"));
    c.sortOrder = r.code(GridLayoutColumn::kSortLast, "неверный порядок сортировки");
    c.sortIndex = r.get<qint16>();
    c.groupIndex = r.get<qint16>();
    if (c.sortIndex < -1 || c.sortIndex >= count || c.groupIndex < -1 || c.groupIndex >= count
        || (c.sortOrder == GridLayoutColumn::kSortNone) != (c.sortIndex < 0))
        Reader::damaged(QStringLiteral("неверная сортировка или группировка"));
    // The summary bytes exist only when the parts flag says so; otherwise both summaries stay 0.
    if (summaries) {
        c.footerSummary = r.code(GridLayoutColumn::kSummaryLast, "неверный вид итога");
        c.groupSummary = r.code(GridLayoutColumn::kSummaryLast, "неверный вид итога");
    }
    return c;
}

// Reads the filter part: the active byte, a u16 filter count, and for each filter its column name,
// or-join byte, a u16 condition count and the conditions. A filter with no conditions is refused.
// Column names are not matched against the columns.
void readFilter(Reader &r, GridLayout &l)
{
    const quint8 active = r.get<quint8>();
    if (active > 1)
        Reader::damaged(QStringLiteral("неверный признак фильтра"));
    l.filterActive = active == 1;
    const quint16 filters = r.get<quint16>();
    for (quint16 i = 0; i < filters; ++i) {
        GridLayoutColumnFilter f;
        f.columnName = r.text();
        const quint8 orJoin = r.get<quint8>();
        if (orJoin > 1 || f.columnName.isEmpty())
            Reader::damaged(QStringLiteral("неверное условие фильтра"));
        f.orJoin = orJoin == 1;
        const quint16 conds = r.get<quint16>();
        for (quint16 k = 0; k < conds; ++k) {
            GridLayoutCondition c;
            c.op = r.code(GridLayoutCondition::kOperatorLast, "неверная операция фильтра");
            c.value = r.value();
            c.displayText = r.text();
            f.conditions.push_back(std::move(c));
        }
        if (f.conditions.empty())
            Reader::damaged(QStringLiteral("пустое условие фильтра"));
        l.filter.push_back(std::move(f));
    }
}

} // namespace

quint32 GridLayoutStream::checksum(const char *data, qsizetype size)
{
    // crc32(0, Z_NULL, 0) gives zlib's starting value. Each call then takes at most 2^30 bytes, so
    // a 3 GiB buffer is fed in three pieces.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed large buffers in pieces.
    while (size > 0) {
        const uInt part = uInt(std::min<qsizetype>(size, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), part);
        data += part;
        size -= part;
    }
    return quint32(crc);
}

// The body is built separately so its length is known before the envelope is written. The Q_ASSERT
// checks only debug builds.
QByteArray GridLayoutStream::write(const GridLayout &l)
{
    Q_ASSERT(l.columns.size() <= 0xFFFF && l.groupFooters <= GridLayout::kGroupFootersLast);
    Writer body;
    // For example, footer on, groupFooters 2 and no group-by box give 1 | 4 = 5.
    body.put<quint8>(quint8((l.footer ? 1 : 0) | (l.groupFooters << 1) | (l.groupByBox ? 8 : 0)));
    body.put<quint8>(quint8((l.hasFilter ? 1 : 0) | (l.hasSummaries ? 2 : 0)));
    body.put<quint16>(quint16(l.columns.size()));
    for (const GridLayoutColumn &c : l.columns) {
        body.text(c.name);
        body.text(c.fieldName);
        body.text(c.caption);
        body.put<quint8>(c.visible ? 1 : 0);
        body.put<qint32>(c.width);
        body.put<quint8>(c.sortOrder);
        body.put<qint16>(c.sortIndex);
        body.put<qint16>(c.groupIndex);
        // The summary and filter bytes follow the same conditions that read() tests; if the two
        // sides differed, reading a stream back would fail.
        if (l.hasSummaries) {
            body.put<quint8>(c.footerSummary);
            body.put<quint8>(c.groupSummary);
        }
    }
    if (l.hasFilter) {
        body.put<quint8>(l.filterActive ? 1 : 0);
        body.put<quint16>(quint16(l.filter.size()));
        for (const GridLayoutColumnFilter &cf : l.filter) {
            body.text(cf.columnName);
            body.put<quint8>(cf.orJoin ? 1 : 0);
            body.put<quint16>(quint16(cf.conditions.size()));
            for (const GridLayoutCondition &c : cf.conditions) {
                body.put<quint8>(c.op);
                body.value(c.value);
                body.text(c.displayText);
            }
        }
    }
    Writer out;
    out.bytes.append(kSignature, 4);
    out.put<quint16>(kVersion);
    out.put<quint32>(quint32(body.bytes.size()));
    out.bytes.append(body.bytes);
    // The checksum covers the signature, version, length and body: the whole output so far.
    out.put<quint32>(checksum(out.bytes.constData(), out.bytes.size()));
    return out.bytes;
}

GridLayout GridLayoutStream::read(const QByteArray &bytes)
{
    // 14 bytes is only the envelope. A body shorter than its fixed fields is refused later, once
    // the Reader runs out.
    if (bytes.size() < kEnvelopeSize || std::memcmp(bytes.constData(), kSignature, 4) != 0)
        throw core::Error(QStringLiteral("Данные не являются раскладкой таблицы."));
    // The version and length are read from the six bytes after the signature.
    Reader head(bytes.constData() + 4, 6);
    const quint16 version = head.get<quint16>();
    const quint32 length = head.get<quint32>();
    if (version == 0 || version > kVersion)
        throw core::Error(QStringLiteral("Раскладка таблицы версии %1 не поддерживается.").arg(version));
    // The length must match exactly: a 30-byte stream needs a length of 16.
    if (qsizetype(length) != bytes.size() - kEnvelopeSize)
        Reader::damaged(QStringLiteral("неверная длина"));
    Reader crcReader(bytes.constData() + bytes.size() - 4, 4);
    if (checksum(bytes.constData(), bytes.size() - 4) != crcReader.get<quint32>())
        Reader::damaged(QStringLiteral("контрольная сумма не сходится"));

    // Limiting the body reader to the stated length stops its reads before the checksum bytes.
    Reader r(bytes.constData() + 10, qsizetype(length));
    GridLayout l;
    const quint8 flags = r.get<quint8>();
    // Bits 4 to 7 have no meaning and must be clear.
    if (flags & ~quint8(0x0F))
        Reader::damaged(QStringLiteral("неизвестные флаги"));
    l.footer = flags & 1;
    l.groupByBox = flags & 8;
    // The two bits can hold 3, which is above the last valid mode and is refused.
    l.groupFooters = quint8((flags >> 1) & 3);
    if (l.groupFooters > GridLayout::kGroupFootersLast)
        Reader::damaged(QStringLiteral("неверный режим итогов групп"));
    const quint8 parts = r.get<quint8>();
    if (parts & ~quint8(3))
        Reader::damaged(QStringLiteral("неизвестные части"));
    l.hasFilter = parts & 1;
    l.hasSummaries = parts & 2;
    const quint16 count = r.get<quint16>();
    QSet<QString> names;
    for (quint16 i = 0; i < count; ++i) {
        l.columns.push_back(readColumn(r, l.hasSummaries, count, names));
    }
    if (l.hasFilter)
        readFilter(r, l);
    // Bytes left after the filter mean the body does not match its own counts.
    if (!r.atEnd())
        Reader::damaged(QStringLiteral("лишние байты"));
    return l;
}

} // namespace layout
