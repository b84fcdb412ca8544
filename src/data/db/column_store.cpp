/*
 * Each row is one 64-bit slot read through the column's Slot: integers as is, doubles by bit
 * pattern, date-times as signed seconds from 1970, and texts as references into one UTF-8 arena.
 * Nulls live in a bitmap that grows only on demand, and a value that fits no slot goes into the
 * odd map. Database cells enter through append and assign, which hand everything but the inline
 * cases to put; QVariants enter through set. Rewritten texts leave dead arena bytes until
 * compactIfWasteful or squeeze repacks them.
 */
#include "data/db/column_store.h"

#include "core/errors.h"

#include <QDateTime>
#include <bit>
#include <cstring>

namespace data::db {

namespace {
// Largest length a reference can carry: the low 24 bits hold the length and the rest the arena
// offset, so 5 bytes at offset 100 are stored as (100 << 24) | 5.
constexpr std::uint64_t kMaxTextLength = (1u << 24) - 1;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so that a leap day ends its year, and January and February
    // count to the year before. For 1970-01-01: y is 1969, era 4, yoe 369, doy 306, doe 135080,
    // and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void civilFromDays(std::int64_t z, int &y, int &m, int &d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

bool digits(std::string_view s, std::size_t pos, std::size_t count, int &out)
{
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

ColumnStore::Slot slotOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::AutoInc:
    case FieldKind::Boolean: return ColumnStore::Slot::Int;
    case FieldKind::Float: return ColumnStore::Slot::Real;
    case FieldKind::DateTime: return ColumnStore::Slot::Date;
    default: return ColumnStore::Slot::Text;
    }
}
} // namespace

std::int64_t packDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

// Division truncates toward zero, so a negative remainder moves to the day before: packed -1 gives
// day -1 at 86399 seconds, the last second of 1969.
QDateTime unpackDateTime(std::int64_t packed)
{
    std::int64_t days = packed / 86400;
    std::int64_t secs = packed % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y, m, d;
    civilFromDays(days, y, m, d);
    return QDateTime(QDate(y, m, d), QTime(int(secs / 3600), int(secs / 60 % 60), int(secs % 60)));
}

bool parseIsoDateTime(std::string_view s, std::int64_t &packed)
{
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (s.size() < 10 || !digits(s, 0, 4, y) || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-'
        || !digits(s, 8, 2, d))
        return false;
    // February gets a 29th day only in a leap year, so that day is refused in 1900 and taken in
    // 2000.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0))
        return false;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !digits(s, 11, 2, h) || s.size() < 16 || s[13] != ':'
            || !digits(s, 14, 2, mi))
            return false;
        // Seconds are optional. After them only a '.' right behind the seconds, then digits, may
        // follow, so '12:00:00.5' passes and '12:00:00Z' fails.
        if (s.size() > 16) {
            if (s[16] != ':' || !digits(s, 17, 2, se))
                return false;
            for (std::size_t i = 19; i < s.size(); ++i) // fractions of a second are dropped
                if (!((s[i] >= '0' && s[i] <= '9') || (i == 19 && s[i] == '.')))
                    return false;
        }
        if (h > 23 || mi > 59 || se > 59)
            return false;
    }
    packed = packDateTime(y, mo, d, h, mi, se);
    return true;
}

QString isoText(std::int64_t packed)
{
    const QDateTime dt = unpackDateTime(packed);
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

ColumnStore::ColumnStore(FieldKind kind) : m_kind(kind), m_slot(slotOf(kind)) { }

// Null is checked before the odd map, and the odd map before the slot, because an odd row's slot
// is not its value; a Boolean column shows any nonzero slot as true.
QVariant ColumnStore::value(int row) const
{
    if (isNull(row))
        return QVariant();
    if (!m_odd.empty()) {
        auto it = m_odd.find(row);
        if (it != m_odd.end())
            return it->second;
    }
    switch (m_slot) {
    case Slot::Int:
        if (m_kind == FieldKind::Boolean)
            return QVariant(intAt(row) != 0);
        return QVariant(qlonglong(intAt(row)));
    case Slot::Real: return QVariant(realAt(row));
    case Slot::Date: return QVariant(unpackDateTime(intAt(row)));
    case Slot::Text: {
        const std::string_view t = textAt(row);
        return QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    }
    return QVariant(); // defensive: the switch covers every slot
}

// Needs an arena above 1 MiB and over four times the rest of memoryBytes, which still counts the
// arena's spare capacity. With 800,000 bytes of slots as the only rest, the arena must pass
// 3,200,004 bytes.
void ColumnStore::compactIfWasteful()
{
    // Rewriting a row leaves its old bytes behind; compact when the waste dominates.
    if (m_arena.size() > (1u << 20) && m_arena.size() > 4 * (memoryBytes() - m_arena.size() + 1))
        squeeze();
}

// Only setting a null allocates, and it sizes the bitmap to every row of m_data, so the row must
// already exist there. Clearing a bit past the bitmap does nothing, since those rows already read
// as not null.
void ColumnStore::setNull(int row, bool null)
{
    const std::size_t word = std::size_t(row) >> 6;
    if (null) {
        if (m_nulls.size() < (m_data.size() + 63) / 64)
            m_nulls.resize((m_data.size() + 63) / 64, 0);
        m_nulls[word] |= std::uint64_t(1) << (row & 63);
    } else if (word < m_nulls.size()) {
        m_nulls[word] &= ~(std::uint64_t(1) << (row & 63));
    }
}

std::uint64_t ColumnStore::storeText(const char *utf8, std::size_t len)
{
    if (len > kMaxTextLength)
        throw core::Error(QStringLiteral("Текст длиной %1 байт слишком велик для поля.").arg(qulonglong(len)));
    const std::uint64_t offset = m_arena.size();
    m_arena.append(utf8, len);
    return offset << 24 | len;
}

void ColumnStore::set(int row, const QVariant &value)
{
    if (!m_odd.empty())
        m_odd.erase(row);
    const bool null = value.isNull() || !value.isValid();
    setNull(row, null);
    if (null) {
        m_data[std::size_t(row)] = 0;
        return;
    }
    switch (m_slot) {
    case Slot::Int: m_data[std::size_t(row)] = std::uint64_t(value.toLongLong()); break;
    case Slot::Real: m_data[std::size_t(row)] = std::bit_cast<std::uint64_t>(value.toDouble()); break;
    // A QDate counts as midnight. An invalid date-time cannot be packed and is kept on the side as
    // given. Milliseconds are dropped.
    case Slot::Date: {
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        if (!dt.isValid()) {
            m_odd[row] = value;
            break;
        }
        const QDate d = dt.date();
        const QTime t = dt.time();
        m_data[std::size_t(row)] =
            std::uint64_t(packDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()));
        break;
    }
    // Compaction runs before the append, so the new bytes land in the repacked arena.
    case Slot::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        compactIfWasteful();
        m_data[std::size_t(row)] = storeText(utf8.constData(), std::size_t(utf8.size()));
        break;
    }
    }
}

void ColumnStore::appendOther(const Cell &cell)
{
    // Only a text in a Text slot can throw (too long), and that one is appended inline before
    // the row exists; here the row is added first and filled.
    Q_ASSERT(!(cell.type == CellType::Text && m_slot == Slot::Text));
    m_data.push_back(0);
    put(int(m_data.size() - 1), cell);
}

// Brings the row to the state put expects, with no odd value and no null bit. Only a text going
// into a Text slot adds arena bytes, so only then may it compact.
void ColumnStore::assign(int row, const Cell &cell)
{
    Q_ASSERT(row >= 0 && row < size());
    if (!m_odd.empty())
        m_odd.erase(row);
    setNull(row, false);
    if (cell.type == CellType::Text && m_slot == Slot::Text)
        compactIfWasteful();
    put(row, cell);
}

// The row holds 0, no null bit and no odd value when this is called.
void ColumnStore::put(int row, const Cell &cell)
{
    std::uint64_t &slot = m_data[std::size_t(row)];
    // The storage class picks the route. An integer goes into an Int slot as is or into a Real
    // slot as a double; a real goes only into a Real slot; a text goes into a Text slot, or into a
    // Date slot when parseIsoDateTime accepts it. Everything else, blobs included, goes to the odd
    // map.
    switch (cell.type) {
    case CellType::Null:
        slot = 0;
        setNull(row, true);
        return;
    case CellType::Integer:
        if (m_slot == Slot::Int)
            slot = std::uint64_t(cell.integer);
        else if (m_slot == Slot::Real)
            slot = std::bit_cast<std::uint64_t>(double(cell.integer));
        else
            m_odd[row] = QVariant(qlonglong(cell.integer));
        return;
    case CellType::Real:
        if (m_slot == Slot::Real)
            slot = std::bit_cast<std::uint64_t>(cell.real);
        else
            m_odd[row] = QVariant(cell.real);
        return;
    case CellType::Text: {
        if (m_slot == Slot::Text) {
            slot = storeText(cell.data, cell.size);
            return;
        }
        std::int64_t packed;
        if (m_slot == Slot::Date && parseIsoDateTime(cell.bytes(), packed))
            slot = std::uint64_t(packed);
        else
            m_odd[row] = QVariant(QString::fromUtf8(cell.data, qsizetype(cell.size)));
        return;
    }
    case CellType::Blob: m_odd[row] = QVariant(QByteArray(cell.data, qsizetype(cell.size))); return;
    }
}

// Keys at or above fromRow move by delta, and when removing, the key fromRow itself is dropped.
// With odd values at rows 2 and 5, inserting at 3 gives 2 and 6, and removing row 2 gives 4.
void ColumnStore::shiftOdd(int fromRow, int delta)
{
    if (m_odd.empty())
        return;
    std::unordered_map<int, QVariant> moved;
    for (auto &[row, v] : m_odd) {
        if (row < fromRow)
            moved.emplace(row, std::move(v));
        else if (delta > 0 || row > fromRow)
            moved.emplace(row + delta, std::move(v));
    }
    m_odd.swap(moved);
}

void ColumnStore::insertRow(int row)
{
    m_data.insert(m_data.begin() + row, 0);
    // Shift the null bits above row up by one, then mark the new row null.
    m_nulls.resize((m_data.size() + 63) / 64, 0);
    // Walks down from the top so each bit is read before it is overwritten; with row 2 null,
    // inserting at 1 leaves rows 1 and 3 null.
    for (std::size_t i = m_data.size() - 1; i > std::size_t(row); --i) {
        const bool bit = (m_nulls[(i - 1) >> 6] >> ((i - 1) & 63)) & 1u;
        if (bit)
            m_nulls[i >> 6] |= std::uint64_t(1) << (i & 63);
        else
            m_nulls[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
    }
    setNull(row, true);
    shiftOdd(row, 1);
}

void ColumnStore::removeRow(int row)
{
    if (!m_nulls.empty()) {
        for (std::size_t i = std::size_t(row); i + 1 < m_data.size(); ++i)
            setNull(int(i), isNull(int(i + 1)));
    }
    if (!m_odd.empty()) {
        m_odd.erase(row);
        shiftOdd(row, -1);
    }
    m_data.erase(m_data.begin() + row);
}

void ColumnStore::clear()
{
    m_data.clear();
    m_nulls.clear();
    m_arena.clear();
    m_odd.clear();
}

void ColumnStore::reserve(std::size_t rows) { m_data.reserve(rows); }

// Repacks only when the live lengths sum to less than the arena size: 300 live bytes in a
// 1,000-byte arena give a 300-byte arena, with references renumbered in row order. Odd rows keep
// their slots untouched.
void ColumnStore::squeeze()
{
    if (m_slot == Slot::Text && !m_arena.empty()) {
        std::string packed;
        std::size_t live = 0;
        for (std::size_t i = 0; i < m_data.size(); ++i)
            if (!isNull(int(i)))
                live += m_data[i] & kMaxTextLength;
        if (live < m_arena.size()) {
            packed.reserve(live);
            for (std::size_t i = 0; i < m_data.size(); ++i) {
                if (isNull(int(i)) || hasOddValue(int(i)))
                    continue;
                const std::string_view t = textAt(int(i));
                const std::uint64_t offset = packed.size();
                packed.append(t.data(), t.size());
                m_data[i] = offset << 24 | t.size();
            }
            m_arena.swap(packed);
        }
    }
    // Give back spare capacity only when it is worth a copy.
    if (m_arena.capacity() > m_arena.size() + m_arena.size() / 4)
        m_arena.shrink_to_fit();
    if (m_data.capacity() > m_data.size() + m_data.size() / 4)
        m_data.shrink_to_fit();
    m_nulls.shrink_to_fit();
}

std::size_t ColumnStore::memoryBytes() const
{
    // An estimate: 8 bytes per reserved slot and bitmap word, the arena's capacity, and a flat 48
    // bytes per odd value.
    return m_data.capacity() * 8 + m_nulls.capacity() * 8 + m_arena.capacity() + m_odd.size() * 48;
}

} // namespace data::db
