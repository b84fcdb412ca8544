#include "data/db/sqlite_driver.h"

#include "core/errors.h"
#include "data/db/sql_dialect.h"
#include "data/db/sql_text.h"
#include "data/db/sqlite_cursor.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace data::db {

namespace {

// The Unicode-aware functions and collation every connection registers: SQLite's own fold
// ASCII only.
QString argText(sqlite3_value *v)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so that the byte count is that of
    // the UTF-8 form. A null pointer gives an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the result before utf8 is freed.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void upperFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQL NULL stays NULL instead of becoming an empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).toLower());
}

// LIKE with % and _ (and an optional escape character), folding case for all of Unicode.
bool likeMatch(const QString &pattern, int pi, const QString &text, int ti, QChar escape)
{
    while (pi < pattern.size()) {
        QChar p = pattern.at(pi);
        // An escape followed by a character matches that character literally, still folding case.
        // With escape "!", the pattern "100!%" matches only "100%". An escape that is the last
        // pattern character falls through and counts as an ordinary one.
        if (!escape.isNull() && p == escape && pi + 1 < pattern.size()) {
            if (ti >= text.size() || pattern.at(pi + 1).toCaseFolded() != text.at(ti).toCaseFolded())
                return false;
            pi += 2;
            ++ti;
            continue;
        }
        if (p == QLatin1Char('%')) {
            // A run of "%" acts as one, and a trailing run matches any rest of the text, including
            // none.
            while (pi < pattern.size() && pattern.at(pi) == QLatin1Char('%'))
                ++pi;
            if (pi == pattern.size())
                return true;
            // Every split of the remaining text is tried, from the empty one to all of it.
            // Example: for "a%c" against "ABC", "a" matches "A". Then k = 1 fails on "c" against
            // "B", and k = 2 matches "C", ending with ti == 3.
            for (int k = ti; k <= text.size(); ++k)
                if (likeMatch(pattern, pi, text, k, escape))
                    return true;
            return false;
        }
        if (ti >= text.size())
            return false;
        if (p != QLatin1Char('_') && p.toCaseFolded() != text.at(ti).toCaseFolded())
            return false;
        ++pi;
        ++ti;
    }
    // The pattern is used up, so it matches only when the text is used up too.
    return ti == text.size();
}

void likeFn(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL operand gives NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            // An escape of zero or of several characters ends the call with an SQL error instead
            // of a result.
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // like(pattern, text) is how SQLite calls the function for "text LIKE pattern".
    sqlite3_result_int(ctx, likeMatch(argText(argv[0]), 0, argText(argv[1]), 0, escape) ? 1 : 0);
}

int noCaseCollation(void *, int la, const void *a, int lb, const void *b)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    // ASCII fast path: fold only letters, stop at the first non-ASCII byte.
    const int n = std::min(la, lb);
    int i = 0;
    // Every earlier byte is ASCII, so when the loop breaks at i both strings stand at the start of
    // a UTF-8 character and their tails decode whole.
    for (; i < n; ++i) {
        unsigned char ca = pa[i], cb = pb[i];
        if (ca >= 0x80 || cb >= 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text is an ASCII prefix of the other, so the shorter sorts first: "ab" before "abc".
    if (i == n)
        return la == lb ? 0 : (la < lb ? -1 : 1);
    const QString sa = QString::fromUtf8(reinterpret_cast<const char *>(pa + i), la - i);
    const QString sb = QString::fromUtf8(reinterpret_cast<const char *>(pb + i), lb - i);
    // Example: "abc" against "ABD" returns -1 in the fast path and never gets here, while "é"
    // against "É" compares equal here.
    const int c = QString::compare(sa, sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void registerUnicodeFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering under the built-in names and argument counts replaces SQLite's ASCII-only
    // versions on this connection, and "NOCASE" replaces the built-in collation.
    // SQLITE_DETERMINISTIC lets the functions appear in indexes and CHECK constraints.
    sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFn, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, noCaseCollation);
}

// Reads the words of a statement one by one, past blanks and comments: a name (quotes taken
// off) in lower case, or a single character of punctuation; empty at the end.
class Words {
public:
    explicit Words(QStringView sql) : m_sql(sql) { }

    QString next()
    {
        const qsizetype n = m_sql.size();
        while (m_pos < n) {
            if (m_sql[m_pos].isSpace()) {
                ++m_pos;
                continue;
            }
            const QChar c = m_sql[m_pos];
            const bool comment = c == QLatin1Char('-') || c == QLatin1Char('/');
            // Only a quote or a comment moves past; any other character ends the skipping.
            const qsizetype past = skipQuotedOrComment(m_sql, m_pos);
            if (past == m_pos)
                break;
            if (!comment) { // a quoted name
                // This drops the first and last character, so `"Main"` gives "main". The max
                // guards a quote left open as the last character of the text, where past - m_pos
                // is 1.
                const QStringView inner = m_sql.mid(m_pos + 1, std::max<qsizetype>(past - m_pos - 2, 0));
                m_pos = past;
                return inner.toString().toLower();
            }
            m_pos = past;
        }
        if (m_pos >= n)
            return {};
        const qsizetype start = m_pos;
        while (m_pos < n && (m_sql[m_pos].isLetterOrNumber() || m_sql[m_pos] == QLatin1Char('_')))
            ++m_pos;
        // A character that is no letter, digit or "_" becomes a one-character word, such as "=",
        // "(" or ".".
        if (m_pos == start)
            ++m_pos;
        return m_sql.mid(start, m_pos - start).toString().toLower();
    }

private:
    QStringView m_sql;
    qsizetype m_pos = 0;
};

} // namespace

SqliteDriver::SqliteDriver() = default;

SqliteDriver::~SqliteDriver() { close(); }

void SqliteDriver::open(const QString &path)
{
    // Reopening releases the previous connection first.
    close();
    // The flags below lack SQLITE_OPEN_CREATE, so a missing file is never created; this check
    // gives its own message for that case.
    if (!QFileInfo(path).isFile())
        throw core::Error(QStringLiteral("Файл базы данных \"%1\" не найден.").arg(path));

    sqlite3 *db = nullptr;
    // NOMUTEX turns off the connection's own mutex, so the handle must not be used from two
    // threads at once.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
    // closed. Both lambdas close it before throwing.
    auto fail = [&](const QString &message) {
        sqlite3_close(db);
        throw core::Error(message);
    };
    auto failInUse = [&] {
        sqlite3_close(db);
        throw DatabaseInUse(path);
    };
    if (rc != SQLITE_OK)
        fail(QStringLiteral("Не удалось открыть базу данных \"%1\": %2")
                 .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
    // With extended codes on, results carry detail in their upper bits, so the tests below compare
    // rc & 0xff with the primary codes.
    sqlite3_extended_result_codes(db, 1);

    auto exec = [&](const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    // Read the schema before anything is written, so that a file which is not a database is
    // rejected untouched.
    exec("PRAGMA locking_mode=EXCLUSIVE");
    // This first read of the file is what detects a file that is not a database, and nothing has
    // been written to it yet.
    int check = exec("SELECT count(*) FROM sqlite_master");
    if ((check & 0xff) == SQLITE_NOTADB || (check & 0xff) == SQLITE_CORRUPT)
        fail(QStringLiteral("Файл \"%1\" не является базой данных или повреждён.").arg(path));
    if ((check & 0xff) == SQLITE_BUSY || (check & 0xff) == SQLITE_LOCKED)
        failInUse();
    if (check != SQLITE_OK)
        fail(QStringLiteral("Не удалось открыть базу данных \"%1\": %2")
                 .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    // Take the write lock now and keep it: a second instance fails from here on.
    check = exec("BEGIN EXCLUSIVE");
    // In EXCLUSIVE locking mode, the locks taken by BEGIN EXCLUSIVE stay held after the COMMIT
    // that follows, until the connection closes.
    if ((check & 0xff) == SQLITE_BUSY || (check & 0xff) == SQLITE_LOCKED)
        failInUse();
    exec("COMMIT");
    // Journal mode and synchronisation are set only after the lock is held. A failure of either
    // closes the handle and throws.
    if (exec("PRAGMA journal_mode=WAL") != SQLITE_OK || exec("PRAGMA synchronous=FULL") != SQLITE_OK)
        fail(QStringLiteral("Не удалось открыть базу данных \"%1\": %2")
                 .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    exec("PRAGMA foreign_keys=OFF");
    registerUnicodeFunctions(db);
    m_db = db;
    // An interrupt check set before open is installed here; setInterruptCheck covers a connection
    // that is already open.
    if (m_interruptCheck)
        sqlite3_progress_handler(m_db, 1000, &SqliteDriver::progress, this);
}

void SqliteDriver::close()
{
    if (!m_db)
        return;
    // sqlite3_close_v2 would only defer the close while statements remain, so the assertion
    // demands that every SqliteCursor is gone first.
    Q_ASSERT_X(m_liveCursors == 0, "SqliteDriver::close", "a cursor outlives its connection");
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDriver::raise(int rc) const
{
    // The primary code is tested, so extended interrupt codes also get the fixed message. Other
    // errors take the connection's message, or the code's generic text when no connection is open.
    if ((rc & 0xff) == SQLITE_INTERRUPT)
        throw core::Error(QStringLiteral("Выполнение оператора SQL прервано."));
    throw core::Error(QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
}

std::unique_ptr<Cursor> SqliteDriver::prepare(const QString &statement)
{
    Q_ASSERT(m_db);
    const QByteArray utf8 = statement.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement of the text is compiled; any text after it is ignored.
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raise(rc);
    }
    // Text holding only blanks or comments compiles to no statement, and callers get a null
    // pointer instead of a cursor.
    if (!stmt)
        return nullptr;
    return std::make_unique<SqliteCursor>(*this, stmt);
}

// SQLite leaves autocommit mode between BEGIN and COMMIT or ROLLBACK.
bool SqliteDriver::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void SqliteDriver::commit() { execute(QStringLiteral("COMMIT")); }

void SqliteDriver::rollback() { execute(QStringLiteral("ROLLBACK")); }

// This gives 0 when no connection is open.
qint64 SqliteDriver::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

FieldKind SqliteDriver::kindOfDeclaredType(const QString &declaredType, int &size) const
{
    return data::db::kindOfDeclaredType(declaredType, size);
}

QString SqliteDriver::mapDdlTypes(const QString &statement) const { return data::db::mapDdlTypes(statement); }

QStringList SqliteDriver::splitStatements(const QString &sql) const
{
    // A ";" outside quotes and comments ends a statement unless the engine finds the text so far
    // incomplete (inside the BEGIN ... END of a trigger).
    QStringList statements;
    const QStringView text(sql);
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    auto take = [&](qsizetype end) {
        const QStringView piece = text.mid(start, end - start);
        if (!isBlankSql(piece))
            statements.append(piece.toString());
        start = end;
    };
    while (i < n) {
        if (const qsizetype past = skipQuotedOrComment(text, i); past != i) {
            i = past;
            continue;
        }
        // sqlite3_complete sees the text from the start of the current statement through this ";".
        // Example: in "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = 1; END; SELECT
        // 1", the first ";" leaves the trigger incomplete and is passed over, and the second one
        // ends it.
        if (text[i] == QLatin1Char(';') && sqlite3_complete(text.mid(start, i + 1 - start).toUtf8().constData()))
            take(i + 1);
        ++i;
    }
    // Whatever follows the last ";" becomes a statement too, unless it is blank.
    take(n);
    return statements;
}

QString SqliteDriver::safetyViolation(const QString &statement) const
{
    Words words(statement);
    // An empty result means the statement is allowed. EXPLAIN and EXPLAIN QUERY PLAN are skipped
    // so that the statement they describe is the one checked.
    QString first = words.next();
    if (first == QLatin1String("explain")) {
        first = words.next();
        if (first == QLatin1String("query")) {
            words.next(); // plan
            first = words.next();
        }
    }
    if (first == QLatin1String("pragma")) {
        QString name = words.next();
        QString after = words.next();
        if (after == QLatin1String(".")) { // schema.pragma
            name = words.next();
            after = words.next();
        }
        const bool setting = after == QLatin1String("=") || after == QLatin1String("(");
        if (!setting)
            return {};
        if (name == QLatin1String("journal_mode") || name == QLatin1String("synchronous"))
            return QStringLiteral("PRAGMA %1 меняет защиту базы данных от сбоев.").arg(name);
        if (name == QLatin1String("locking_mode"))
            return QStringLiteral("PRAGMA locking_mode снимает монопольный доступ программы к базе данных.");
        if (name == QLatin1String("writable_schema"))
            return QStringLiteral("PRAGMA writable_schema открывает схему базы данных для прямой правки.");
        return {};
    }
    if (first == QLatin1String("vacuum")) {
        const QString second = words.next();
        // INTO is looked for as the second or the third word, which covers "VACUUM INTO 'f'" and
        // "VACUUM main INTO 'f'". The third word is read only when the second is not "into".
        if (second == QLatin1String("into") || words.next() == QLatin1String("into"))
            return QStringLiteral("VACUUM INTO записывает копию базы данных в другой файл.");
    }
    return {};
}

int SqliteDriver::progress(void *self)
{
    // Called from inside the engine: nothing may be thrown through it.
    try {
        // A nonzero return makes the engine stop the statement with SQLITE_INTERRUPT, which raise
        // turns into its own message.
        return static_cast<SqliteDriver *>(self)->m_interruptCheck() ? 1 : 0;
    } catch (...) {
        // A check that throws counts as a request to stop.
        return 1;
    }
}

void SqliteDriver::setInterruptCheck(std::function<bool()> check)
{
    m_interruptCheck = std::move(check);
    // Without an open connection only the function is kept, and open installs it later. An empty
    // function removes the handler.
    if (m_db) {
        if (m_interruptCheck)
            sqlite3_progress_handler(m_db, 1000, &SqliteDriver::progress, this);
        else
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
}

} // namespace data::db
