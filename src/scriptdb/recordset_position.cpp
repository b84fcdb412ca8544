/*
 * Moves a cursor over rows held in memory, keeping the row index and the BOF/EOF flags consistent
 * through one helper, place, which every open and move goes through. Each move first checks that
 * rows are attached, then rejects a step past an end already reached, so the error is raised
 * before the position changes.
 */
#include "scriptdb/recordset_position.h"

#include "scriptdb/ado_error.h"

#include <algorithm>

namespace scriptdb {

void RecordsetPosition::open(std::shared_ptr<const ResultSet> rows)
{
    m_rows = std::move(rows);
    // Each open bumps the generation, so anything holding an earlier generation can tell the rows
    // were replaced, even when the same position object is reopened.
    ++m_generation;
    place(0);
}

void RecordsetPosition::close()
{
    m_rows.reset();
    ++m_generation;
    m_position = -1;
    m_bof = m_eof = true;
}

void RecordsetPosition::requireOpen(const QString &source) const
{
    if (!m_rows)
        raiseAdo(ado::ObjectClosed, source);
}

void RecordsetPosition::place(int row)
{
    const int count = m_rows ? m_rows->rowCount : 0;
    // With no rows both flags are set and the position is -1, so opening an empty result reads as
    // BOF and EOF at once.
    if (count == 0) {
        m_position = -1;
        m_bof = m_eof = true;
    } else if (row < 0) {
        m_position = -1;
        m_bof = true;
        m_eof = false;
    } else if (row >= count) {
        m_position = count;
        m_bof = false;
        m_eof = true;
    } else {
        m_position = row;
        m_bof = m_eof = false;
    }
}

void RecordsetPosition::moveNext(const QString &source)
{
    requireOpen(source);
    if (m_eof)
        raiseAdo(ado::NoCurrentRecord, source);
    place(m_position + 1);
}

void RecordsetPosition::movePrevious(const QString &source)
{
    requireOpen(source);
    if (m_bof)
        raiseAdo(ado::NoCurrentRecord, source);
    place(m_position - 1);
}

void RecordsetPosition::moveFirst(const QString &source)
{
    requireOpen(source);
    if (m_rows->rowCount == 0)
        raiseAdo(ado::NoCurrentRecord, source);
    place(0);
}

void RecordsetPosition::moveLast(const QString &source)
{
    requireOpen(source);
    if (m_rows->rowCount == 0)
        raiseAdo(ado::NoCurrentRecord, source);
    place(m_rows->rowCount - 1);
}

void RecordsetPosition::move(int offset, const QString &source)
{
    requireOpen(source);
    if (m_rows->rowCount == 0 || (m_bof && offset < 0) || (m_eof && offset > 0))
        raiseAdo(ado::NoCurrentRecord, source);
    // The sum is taken in 64 bits and clamped to -1..rowCount, so Move(1000000) from row 2 of 5
    // rows lands on 5 (EOF) without overflow.
    place(int(std::clamp<qint64>(qint64(m_position) + offset, -1, m_rows->rowCount)));
}

void RecordsetPosition::moveTo(int row, const QString &source)
{
    requireOpen(source);
    if (row < 0 || row >= m_rows->rowCount)
        raiseAdo(ado::WrongArguments, source);
    place(row);
}

const script::Value &RecordsetPosition::value(int column, const QString &source) const
{
    requireOpen(source);
    if (m_bof || m_eof)
        raiseAdo(ado::NoCurrentRecord, source);
    return m_rows->at(m_position, column);
}

} // namespace scriptdb
