#include "data/db/command.h"

#include "core/errors.h"
#include "data/db/connection.h"
#include "data/db/sql_dialect.h"
#include "data/db/statement.h"

#include <sqlite3.h>

namespace data::db {

QStringList parseParameterNames(const QString &sql)
{
    QStringList names;
    const int n = int(sql.size());
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const int end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end; // a doubled quote re-enters the same scan, which is harmless
        } else if (c == QLatin1Char('[')) {
            const int end = sql.indexOf(QLatin1Char(']'), i + 1);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            bool seen = false;
            for (const QString &s : names)
                seen = seen || equalsNoCase(s, name);
            if (!seen)
                names.append(name);
            i = j - 1;
        }
    }
    return names;
}

void Command::setText(const QString &sql)
{
    m_text = sql;
    m_names = parseParameterNames(sql);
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

void Command::clearParameters()
{
    std::fill(m_values.begin(), m_values.end(), QVariant());
    std::fill(m_assigned.begin(), m_assigned.end(), false);
}

int Command::execute()
{
    if (m_text.trimmed().isEmpty())
        return 0;
    if (!m_connection)
        throw core::Error(QStringLiteral("Команде не назначено соединение с базой данных."));
    m_connection->ensureOpen();
    for (std::size_t i = 0; i < m_assigned.size(); ++i)
        if (!m_assigned[i])
            throw core::Error(QStringLiteral("No value given for the parameter \"%1\".").arg(m_names.at(int(i))));

    int changed = 0;
    forEachStatement(*m_connection, m_text, [&](Statement &stmt) {
        sqlite3_stmt *s = stmt.get();
        const int count = sqlite3_bind_parameter_count(s);
        for (int p = 1; p <= count; ++p) {
            const char *raw = sqlite3_bind_parameter_name(s, p);
            const QString name = raw ? QString::fromUtf8(raw + 1) : QString();
            const int index = parameterIndex(name);
            if (index < 0)
                throw core::Error(QStringLiteral("No value given for the parameter \"%1\".").arg(name));
            bindValue(s, p, m_values[std::size_t(index)]);
        }
        while (stmt.step()) {
        }
        changed = m_connection->changes();
    });
    return changed;
}

} // namespace data::db
