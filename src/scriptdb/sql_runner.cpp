#include "scriptdb/sql_runner.h"

#include "core/errors.h"
#include "data/db/column_store.h"
#include "data/db/connection.h"
#include "data/db/sql_dialect.h"
#include "data/db/statement.h"
#include "script/conversions.h"
#include "script/host_object.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "scriptdb/ado_error.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace scriptdb {

using script::Value;
using data::db::FieldKind;

namespace {

// Automation dates count days from 1899-12-30; packed date-times count seconds from 1970-01-01.
constexpr std::int64_t kDaysFrom1899To1970 = 25569;

double dateFromPacked(std::int64_t packed)
{
    std::int64_t days = packed / 86400;
    std::int64_t seconds = packed % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const double serial = double(days + kDaysFrom1899To1970);
    const double fraction = double(seconds) / 86400.0;
    // Before 1899-12-30 the time of day still counts forward from midnight.
    return serial >= 0 ? serial + fraction : serial - fraction;
}

QString isoFromDate(double date)
{
    const script::DateParts p = script::conv::splitDate(date);
    return data::db::isoText(data::db::packDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second));
}

int adoType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::WideText: return 202;
    case FieldKind::Memo: return 203;
    case FieldKind::Integer:
    case FieldKind::AutoInc: return 3;
    case FieldKind::SmallInt: return 2;
    case FieldKind::Float: return 5;
    case FieldKind::DateTime: return 7;
    case FieldKind::Boolean: return 11;
    }
    return 202;
}

int definedSize(int type, int textSize)
{
    switch (type) {
    case 202: return textSize;
    case 203: return 536870910;
    case 2:
    case 11: return 2;
    case 3: return 4;
    case 5:
    case 7: return 8;
    default: return 0;
    }
}

int typeOfStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: return 3;
    case SQLITE_FLOAT: return 5;
    case SQLITE_BLOB: return 205;
    default: return 202;
    }
}

struct ColumnReader {
    bool declared = false;
    FieldKind kind = FieldKind::WideText;
    bool typed = false; // the column's type is settled (declared, or seen a first non-null value)
};

Value cellValue(sqlite3_stmt *s, int c, const ColumnReader &r)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL: return Value::null();
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(s, c);
        if (r.declared && r.kind == FieldKind::Boolean)
            return Value::boolean(i != 0);
        if (i >= INT32_MIN && i <= INT32_MAX)
            return Value::longValue(std::int32_t(i));
        return Value::real(double(i));
    }
    case SQLITE_FLOAT: return Value::real(sqlite3_column_double(s, c));
    default: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        const int bytes = sqlite3_column_bytes(s, c);
        if (r.declared && r.kind == FieldKind::DateTime) {
            std::int64_t packed = 0;
            if (data::db::parseIsoDateTime(std::string_view(text, std::size_t(bytes)), packed))
                return Value::date(dateFromPacked(packed));
        }
        return Value::string(QString::fromUtf8(text, bytes));
    }
    }
}

void bindScriptValue(sqlite3_stmt *s, int index, const Value &given)
{
    const Value v = script::plainValue(given);
    switch (v.kind()) {
    case Value::Empty:
    case Value::Null:
    case Value::Missing: sqlite3_bind_null(s, index); return;
    case Value::Boolean: sqlite3_bind_int(s, index, v.boolValue() ? 1 : 0); return;
    case Value::Byte:
    case Value::Integer:
    case Value::Long: sqlite3_bind_int64(s, index, v.integral()); return;
    case Value::Single: sqlite3_bind_double(s, index, double(v.singleValue())); return;
    case Value::Double: {
        const double d = v.doubleValue();
        // Whole numbers go as integers so that they compare equal to integer columns.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            sqlite3_bind_int64(s, index, sqlite3_int64(d));
        else
            sqlite3_bind_double(s, index, d);
        return;
    }
    case Value::Currency: sqlite3_bind_double(s, index, double(v.currencyValue()) / 10000.0); return;
    case Value::Date: {
        const QByteArray t = isoFromDate(v.dateValue()).toUtf8();
        sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case Value::String: {
        const QByteArray t = v.str().toUtf8();
        sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    default: script::raise(script::err::TypeMismatch);
    }
}

// Numbers parameters over the whole text, statement after statement.
class ParameterBinder {
public:
    ParameterBinder(const std::vector<SqlParameter> &given, const QString &source) : m_given(given), m_source(source)
    {
    }

    void bind(sqlite3_stmt *s)
    {
        const int count = sqlite3_bind_parameter_count(s);
        for (int i = 1; i <= count; ++i) {
            const char *raw = sqlite3_bind_parameter_name(s, i);
            const QString name = raw && raw[0] != '?' ? QString::fromUtf8(raw + 1) : QString();
            int number;
            if (name.isEmpty()) {
                number = m_next++;
            } else {
                const QString key = name.toLower();
                const auto it = m_numbers.constFind(key);
                number = it != m_numbers.constEnd() ? it.value() : (m_numbers.insert(key, m_next), m_next++);
            }
            bindScriptValue(s, i, valueFor(name, number));
        }
    }

private:
    const Value &valueFor(const QString &name, int number) const
    {
        if (!name.isEmpty()) {
            for (const SqlParameter &p : m_given) {
                if (!p.name.isEmpty() && p.name.compare(name, Qt::CaseInsensitive) == 0)
                    return p.value;
            }
        }
        if (number >= int(m_given.size()))
            raiseAdo(ado::MissingParameter, m_source);
        return m_given[std::size_t(number)].value;
    }

    const std::vector<SqlParameter> &m_given;
    const QString &m_source;
    QHash<QString, int> m_numbers;
    int m_next = 0;
};

std::shared_ptr<ResultSet> readRows(data::db::Statement &stmt)
{
    sqlite3_stmt *s = stmt.get();
    auto rs = std::make_shared<ResultSet>();
    const int count = sqlite3_column_count(s);
    std::vector<ColumnReader> readers(static_cast<std::size_t>(count));
    rs->columns.resize(std::size_t(count));
    for (int c = 0; c < count; ++c) {
        ResultColumn &col = rs->columns[std::size_t(c)];
        col.name = QString::fromUtf8(sqlite3_column_name(s, c));
        if (const char *decl = sqlite3_column_decltype(s, c)) {
            int size = 0;
            ColumnReader &r = readers[std::size_t(c)];
            r.declared = r.typed = true;
            r.kind = data::db::kindOfDeclaredType(QString::fromUtf8(decl), size);
            col.type = adoType(r.kind);
            col.definedSize = definedSize(col.type, size);
        }
    }
    while (stmt.step()) {
        for (int c = 0; c < count; ++c) {
            ColumnReader &r = readers[std::size_t(c)];
            if (!r.typed && sqlite3_column_type(s, c) != SQLITE_NULL) {
                ResultColumn &col = rs->columns[std::size_t(c)];
                col.type = typeOfStorage(sqlite3_column_type(s, c));
                col.definedSize = definedSize(col.type, 0);
                r.typed = true;
            }
            rs->cells.push_back(cellValue(s, c, r));
        }
        ++rs->rowCount;
    }
    return rs;
}

} // namespace

SqlOutcome runSql(data::db::Connection &connection, const QString &sql, const std::vector<SqlParameter> &parameters,
                  const QString &source)
{
    SqlOutcome outcome;
    ParameterBinder binder(parameters, source);
    sqlite3 *db = connection.handle();
    try {
        data::db::forEachStatement(connection, sql, [&](data::db::Statement &stmt) {
            binder.bind(stmt.get());
            if (sqlite3_column_count(stmt.get()) > 0) {
                std::shared_ptr<ResultSet> rows = readRows(stmt);
                if (!outcome.rows)
                    outcome.rows = std::move(rows);
            } else {
                const int before = sqlite3_total_changes(db);
                while (stmt.step()) {
                }
                // Statements that change nothing (DDL, a transaction statement) leave the count
                // of the last data statement in sqlite3_changes; only a moved total is theirs.
                const int changed = sqlite3_total_changes(db) != before ? sqlite3_changes(db) : 0;
                outcome.recordsAffected = std::max(outcome.recordsAffected, 0) + changed;
            }
        });
    } catch (const core::Error &e) {
        raiseAdo(ado::CommandFailed, source, e.message());
    }
    return outcome;
}

const script::ScriptLocale &currentLocale()
{
    static const script::ScriptLocale english = script::ScriptLocale::english();
    script::Interpreter *i = script::Interpreter::running();
    return i ? i->locale() : english;
}

bool isTableName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral(R"(^\s*(\[[^\]]+\]|"[^"]+"|`[^`]+`|[\w]+)\s*$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return name.match(text).hasMatch();
}

QString tableQuery(const QString &table)
{
    const QString t = table.trimmed();
    const QChar first = t.isEmpty() ? QChar() : t.front();
    if (first == QLatin1Char('[') || first == QLatin1Char('"') || first == QLatin1Char('`'))
        return QStringLiteral("select * from ") + t;
    return QStringLiteral("select * from \"") + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList parameterMarkers(const QString &sql)
{
    QStringList markers;
    QStringList seen;
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i) {
                if (sql[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close)
                        ++i; // doubled quote inside the text
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('?')) {
            while (i + 1 < n && sql[i + 1].isDigit())
                ++i;
            markers << QString();
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
                   && isNameChar(sql[i + 1]) && !sql[i + 1].isDigit()) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!seen.contains(name, Qt::CaseInsensitive)) {
                seen << name;
                markers << name;
            }
            i = j - 1;
        }
    }
    return markers;
}

} // namespace scriptdb
