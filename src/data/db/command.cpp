/*
 * Holds a statement text with its parameter names and values and runs it through the connection.
 * setText resets every value to unassigned and setParameter fills them. execute checks that each
 * one is assigned, then splits the text and runs the statements in turn.
 */
#include "data/db/command.h"

#include "core/errors.h"
#include "data/db/connection.h"
#include "data/db/cursor.h"
#include "data/db/sql_dialect.h"

namespace data::db {

void Command::setText(const QString &sql)
{
    m_text = sql;
    m_names = parseParameterNames(sql);
    // Any change of text discards earlier values; each name gets one slot even when its marker
    // repeats.
    m_values.assign(std::size_t(m_names.size()), QVariant());
    m_assigned.assign(std::size_t(m_names.size()), false);
}

int Command::parameterIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (equalsNoCase(m_names.at(i), name))
            return i;
    return -1;
}

void Command::setParameter(int index, const QVariant &value)
{
    // at() throws std::out_of_range for an index outside the parameters.
    m_values.at(std::size_t(index)) = value;
    m_assigned.at(std::size_t(index)) = true;
}

bool Command::setParameter(const QString &name, const QVariant &value)
{
    const int i = parameterIndex(name);
    if (i < 0)
        return false;
    setParameter(i, value);
    return true;
}

int Command::execute()
{
    // An empty text returns before the connection is checked, so it needs none.
    if (m_text.trimmed().isEmpty())
        return 0;
    if (!m_connection)
        throw core::Error(QStringLiteral("Команде не назначено соединение с базой данных."));
    m_connection->ensureOpen();
    for (std::size_t i = 0; i < m_assigned.size(); ++i)
        if (!m_assigned[i])
            throw core::Error(QStringLiteral("No value given for the parameter \"%1\".").arg(m_names.at(int(i))));

    int changed = 0;
    for (const QString &statement : m_connection->splitStatements(m_text)) {
        const std::unique_ptr<Cursor> stmt = m_connection->prepare(statement);
        if (!stmt)
            continue;
        for (int p = 0; p < stmt->parameterCount(); ++p) {
            const QString name = stmt->parameterName(p);
            // Looked up by name without regard to case, so every marker takes its command
            // parameter's value.
            const int index = parameterIndex(name);
            if (index < 0)
                throw core::Error(QStringLiteral("No value given for the parameter \"%1\".").arg(name));
            stmt->bind(p, m_values[std::size_t(index)]);
        }
        // Steps to the end; the returned count comes from the last statement that prepared to a
        // cursor.
        while (stmt->step()) { }
        changed = stmt->rowsChanged();
    }
    return changed;
}

} // namespace data::db
