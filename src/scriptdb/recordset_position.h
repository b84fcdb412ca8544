#pragma once
// The position of a recordset in its rows. Shared by the recordset and the Fields and Field
// objects taken from it: as in ADO, a Field object stays live and gives the value of whatever
// record is current when it is read.
//
// States: closed (no rows); open with a current record (bof() and eof() false); before the
// first record (bof(), after MovePrevious from the first or when there are no rows); after the
// last (eof(), after MoveNext from the last or when there are no rows). Each open and close
// starts a new generation, by which Field objects of an earlier opening notice that their rows
// are gone.

#include "scriptdb/result_set.h"

#include <memory>

namespace scriptdb {

class RecordsetPosition {
public:
    bool isOpen() const { return bool(m_rows); }
    void open(std::shared_ptr<const ResultSet> rows);
    void close();
    int generation() const { return m_generation; }

    // Raises 3704 (closed) with source when not open.
    void requireOpen(const QString &source) const;
    const ResultSet &rows() const { return *m_rows; }

    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // 0-based row of the current record; -1 before the first, rowCount after the last.
    int position() const { return m_position; }

    // Moves as ADO does; moving past an end that is already reached raises 3021.
    void moveNext(const QString &source);
    void movePrevious(const QString &source);
    void moveFirst(const QString &source);
    void moveLast(const QString &source);
    void move(int offset, const QString &source);
    // Makes row (0-based) current; out of range raises 3001.
    void moveTo(int row, const QString &source);

    // A value of the current record; 3021 when there is none.
    const script::Value &value(int column, const QString &source) const;

private:
    void place(int row);

    std::shared_ptr<const ResultSet> m_rows;
    int m_position = -1;
    bool m_bof = true;
    bool m_eof = true;
    int m_generation = 0;
};

} // namespace scriptdb
