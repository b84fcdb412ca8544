#pragma once
// An SQL statement run without a result set. Setting the text takes its parameters from the
// colon markers in it (":name", outside quotes and comments), in order of first appearance; values
// are set by index or by name and bound when the command runs. Running with a parameter that was
// given no value fails (a Null is a value).

#include "data/db/sql_text.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace data::db {

class Connection;

class Command {
public:
    explicit Command(Connection *connection = nullptr) : m_connection(connection) { }

    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }

    void setText(const QString &sql);
    const QString &text() const { return m_text; }

    int parameterCount() const { return int(m_names.size()); }
    QString parameterName(int index) const { return m_names.value(index); }
    int parameterIndex(const QString &name) const; // -1 when absent (case-insensitive)
    QVariant parameterValue(int index) const { return m_values.at(std::size_t(index)); }
    void setParameter(int index, const QVariant &value);
    bool setParameter(const QString &name, const QVariant &value); // false when no such parameter

    // Runs every statement of the text; returns the rows changed by the last one. An empty text
    // does nothing. Errors of the database, and a statement's marker without a value, are thrown
    // as core::Error; statements before the failing one have run.
    int execute();

private:
    Connection *m_connection;
    QString m_text;
    QStringList m_names;
    std::vector<QVariant> m_values;
    std::vector<bool> m_assigned;
};

} // namespace data::db
