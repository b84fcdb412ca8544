#pragma once
// Typed storage for one result column of a dataset: one 64-bit slot per row (integer, double
// bits, packed date-time, or a text reference into a UTF-8 arena) and a null bitmap allocated
// only when a null appears. Values whose storage class does not fit the column's kind (SQLite
// lets any column hold anything) are kept as QVariants on the side, so nothing read is lost.
// QVariants are made only when a caller asks for one.

#include "data/db/cursor.h"
#include "data/db/field.h"

#include <QtGlobal>

#include <QVariant>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace data::db {

// Seconds since 1970-01-01 00:00:00 of a calendar date and time (no time zone).
std::int64_t packDateTime(int year, int month, int day, int hour, int minute, int second);
QDateTime unpackDateTime(std::int64_t packed);
// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" or with 'T'; false when it is none of these.
bool parseIsoDateTime(std::string_view text, std::int64_t &packed);
// "YYYY-MM-DD" when the time is midnight, else "YYYY-MM-DD HH:MM:SS".
QString isoText(std::int64_t packed);

class ColumnStore {
public:
    enum class Slot { Int, Real, Date, Text };

    explicit ColumnStore(FieldKind kind);

    FieldKind kind() const { return m_kind; }
    Slot slot() const { return m_slot; }
    int size() const { return int(m_data.size()); }

    // The null bitmap grows only as far as its last null row: rows past it are not null.
    bool isNull(int row) const
    {
        const std::size_t word = std::size_t(row) >> 6;
        return word < m_nulls.size() && (m_nulls[word] >> (row & 63)) & 1u;
    }
    bool hasOddValue(int row) const { return !m_odd.empty() && m_odd.count(row); }
    // Raw access for sorting, filtering and summaries: the row must hold a value of the column's
    // own slot (not null, not odd); intAt serves Int and Date slots.
    std::int64_t intAt(int row) const
    {
        Q_ASSERT(holdsPlain(row) && (m_slot == Slot::Int || m_slot == Slot::Date));
        return std::int64_t(m_data[std::size_t(row)]);
    }
    double realAt(int row) const
    {
        Q_ASSERT(holdsPlain(row) && m_slot == Slot::Real);
        return std::bit_cast<double>(m_data[std::size_t(row)]);
    }
    std::string_view textAt(int row) const
    {
        Q_ASSERT(holdsPlain(row) && m_slot == Slot::Text);
        const std::uint64_t ref = m_data[std::size_t(row)];
        return std::string_view(m_arena.data() + (ref >> 24), std::size_t(ref & ((1u << 24) - 1)));
    }

    QVariant value(int row) const;
    void set(int row, const QVariant &value); // value already of the column's kind, or null

    // The one way a value read from the database enters a column, appended while rows are read
    // or put over a row read again: kept in the slot when its storage class fits the column's
    // kind (an ISO text in a Date column is parsed), otherwise kept as it came on the side, so
    // that a value read shows the same after either. Throws core::Error for a text too long to
    // be referenced (16 MiB).
    void append(const Cell &cell)
    {
        // The common cases inline: a value whose storage class is the column's own.
        if (cell.type == CellType::Integer && m_slot == Slot::Int)
            m_data.push_back(std::uint64_t(cell.integer));
        else if (cell.type == CellType::Real && m_slot == Slot::Real)
            m_data.push_back(std::bit_cast<std::uint64_t>(cell.real));
        else if (cell.type == CellType::Text && m_slot == Slot::Text)
            m_data.push_back(storeText(cell.data, cell.size));
        else
            appendOther(cell);
    }
    void assign(int row, const Cell &cell);

    void insertRow(int row); // a null row
    void removeRow(int row);
    void clear();
    void reserve(std::size_t rows);
    void squeeze();
    std::size_t memoryBytes() const;

private:
    bool holdsPlain(int row) const { return row >= 0 && row < size() && !isNull(row) && !hasOddValue(row); }
    void appendOther(const Cell &cell);
    void put(int row, const Cell &cell);
    void compactIfWasteful();
    void setNull(int row, bool null);
    std::uint64_t storeText(const char *utf8, std::size_t len);
    void shiftOdd(int fromRow, int delta);

    FieldKind m_kind;
    Slot m_slot;
    std::vector<std::uint64_t> m_data;
    std::vector<std::uint64_t> m_nulls;
    std::string m_arena; // UTF-8 texts, referenced as offset << 24 | length
    std::unordered_map<int, QVariant> m_odd;
};

} // namespace data::db
