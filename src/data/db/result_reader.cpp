/*
 * Describes a cursor's result columns and moves its cells into column stores, starting at a chosen
 * first column. The constructor fixes the column range; columns() needs the cursor already
 * stepped. appendRow and assignRow copy the current row's cells, while leading cells before the
 * range stay readable in a buffer the reader reuses.
 */
#include "data/db/result_reader.h"

#include "data/db/driver.h"

namespace data::db {

ResultReader::ResultReader(const Driver &driver, const Cursor &cursor, int firstColumn)
    : m_driver(driver), m_cursor(cursor), m_first(firstColumn), m_count(std::max(cursor.columnCount() - firstColumn, 0))
{ }

std::vector<ResultColumn> ResultReader::columns(bool onRow) const
{
    std::vector<ResultColumn> out(static_cast<std::size_t>(m_count));
    for (int c = 0; c < m_count; ++c) {
        ResultColumn &r = out[std::size_t(c)];
        const int source = c + m_first;
        r.name = m_cursor.columnName(source);
        const QString declared = m_cursor.declaredType(source);
        // A declared type decides the kind through the driver. Without one, the current row's cell
        // type decides, but only when a row exists.
        if (!declared.isEmpty()) {
            r.declared = true;
            r.kind = m_driver.kindOfDeclaredType(declared, r.size);
        } else if (onRow) {
            switch (m_cursor.cell(source).type) {
            case CellType::Integer: r.kind = FieldKind::Integer; break;
            case CellType::Real: r.kind = FieldKind::Float; break;
            default: r.kind = FieldKind::WideText; break;
            }
        }
        const ColumnOrigin origin = m_cursor.columnOrigin(source);
        if (origin.known) {
            r.required = origin.notNull;
            r.generatedKey = origin.generatedKey;
            // A column the engine numbers is always AutoInc, and a declared AutoInc type also
            // counts as a generated key.
            if (r.generatedKey)
                r.kind = FieldKind::AutoInc;
        }
        if (r.kind == FieldKind::AutoInc)
            r.generatedKey = true;
    }
    return out;
}

void ResultReader::appendRow(std::vector<ColumnStore> &stores) const
{
    Q_ASSERT(int(stores.size()) == m_count);
    m_row.resize(std::size_t(m_first + m_count));
    // Reads from column 0, not firstColumn, so the leading cells stay in m_row for leadingCell.
    m_cursor.cells(0, m_first + m_count, m_row.data());
    const Cell *cells = m_row.data() + m_first;
    for (int c = 0; c < m_count; ++c)
        stores[std::size_t(c)].append(cells[c]);
}

void ResultReader::assignRow(std::vector<ColumnStore> &stores, const std::vector<int> &storeOfColumn, int row) const
{
    Q_ASSERT(int(storeOfColumn.size()) == m_count);
    for (int c = 0; c < m_count; ++c)
        if (const int s = storeOfColumn[std::size_t(c)]; s >= 0)
            stores[std::size_t(s)].assign(row, m_cursor.cell(c + m_first));
}

} // namespace data::db
