// Dataset benchmarks: opening every row of a table of 8 typed columns against a raw sqlite3_step
// loop reading every column of the same rows (on a connection of its own, before the program's
// exclusive one opens), and the memory the rows take against the bytes of
// the values themselves.
// Also a business object built from metadata over such a table (with a lookup, a duration and a
// formatted number field) against the raw loop over the same SELECT.
//   bench_data [NAME...]   names: dataset_open_100k dataset_open_1m dataset_memory_1m
//                                 bizobject_open_100k bizobject_open_1m

#include "core/platform.h"
#include "data/data_module.h"
#include "data/db/connection.h"
#include "data/db/dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

const char *kWords[] = {"Иванов", "Петрова",  "Сидоренко", "Кузнецова", "Смирнов", "Васильева",
                        "Попов",  "Новикова", "Морозов",   "Волкова",   "Соколов", "Лебедева"};

void buildTable(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The create statement and "begin" run in one exec call, so the transaction opened here stays
    // open until the commit after the loop and every insert lands in it.
    sqlite3_exec(db,
                 "create table facts(id INTEGER PRIMARY KEY AUTOINCREMENT, fdate datetext, emp integer,"
                 " amount float, member varchar(100), city varchar(50), note longtext, kind smallint);"
                 "begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    // The id column is left out of the insert, so the AUTOINCREMENT key numbers the rows from 1
    // upward.
    sqlite3_prepare_v2(db, "insert into facts(fdate, emp, amount, member, city, note, kind) values (?,?,?,?,?,?,?)", -1,
                       &ins, nullptr);
    char date[32];
    for (int i = 0; i < rows; ++i) {
        // Worked example: for i = 30 this gives year 10 + 0 = "2010", month 1 + 6 = "07" and day 1
        // + 2 = "03", so the date is "2010-07-03". Years run from 2010 to 2024 and days stop at
        // 28, so every generated date exists in every month.
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
        // Two words picked by i and i / 12, followed by the index itself, so every member text
        // differs. For example, i = 13 picks kWords[1] twice and ends in "13".
        const std::string member = std::string(kWords[i % 12]) + " " + kWords[(i / 12) % 12] + " " + std::to_string(i);
        // The city word changes every 7 rows and cycles through all 12 words, which gives 12
        // distinct city texts in total.
        const std::string city = std::string("Город ") + kWords[(i / 7) % 12];
        const std::string note = std::string("Взнос за период ") + std::to_string(i % 97);
        // SQLITE_TRANSIENT makes SQLite copy the text. The buffers are rewritten or destroyed
        // before the next row is inserted, so SQLite must not keep pointers to them.
        sqlite3_bind_text(ins, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, i % 500);
        // The amount repeats every 10,000 rows and runs from 0 to 9999 × 1.25 = 12498.75.
        sqlite3_bind_double(ins, 3, (i % 10000) * 1.25);
        sqlite3_bind_text(ins, 4, member.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, city.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 7, i % 4);
        sqlite3_step(ins);
        // Reset makes the statement ready to step again. Bindings survive the reset, and each one
        // is overwritten in the next iteration.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // Committing here writes all rows at once, instead of committing each insert on its own.
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The raw work: step through every row reading every column; returns the bytes of the values.
double rawReadOnce(sqlite3 *db, std::size_t &valueBytes)
{
    // The timer starts before the statement is prepared, so compiling the SELECT counts toward the
    // raw time.
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    // id is an INTEGER PRIMARY KEY and therefore aliases the rowid. That means this SELECT returns
    // the key twice, giving 9 columns per row.
    sqlite3_prepare_v2(db, "select _rowid_, * from facts", -1, &st, nullptr);
    std::size_t bytes = 0;
    long long sink = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            // Integers and floats count 8 bytes each and texts count their UTF-8 byte length.
            // NULLs and any other type add nothing to the total.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(st, c);
                bytes += 8;
                break;
            case SQLITE_FLOAT:
                sink += (long long)sqlite3_column_double(st, c);
                bytes += 8;
                break;
            case SQLITE_TEXT:
                // Reading the first byte fetches the text itself, not only its type.
                sink += sqlite3_column_text(st, c)[0];
                bytes += std::size_t(sqlite3_column_bytes(st, c));
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
    valueBytes = bytes;
    // The running sum is tested so that its value is actually used. Output happens only on one
    // specific total.
    if (sink == 42)
        std::puts("");
    // nsecsElapsed is in nanoseconds, so dividing by 1e6 gives milliseconds.
    return double(t.nsecsElapsed()) / 1e6;
}

// The best of five raw reads on a connection of its own, after one that warms the page cache.
// It runs before the program's connection opens (that one holds the file exclusively), in the
// same locking and journal modes.
double rawRead(const QString &path, std::size_t &valueBytes)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    rawReadOnce(db, valueBytes);
    // The best time starts at 1e300, so the first measured time always replaces it. Every pass
    // recomputes valueBytes over the same rows, so the final total is the same as the first.
    double best = 1e300;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, rawReadOnce(db, valueBytes));
    sqlite3_close(db);
    return best;
}

// Reads the second field of /proc/self/statm, which is the resident set size in pages, and
// converts it to MiB. For example, 25,600 pages of 4,096 bytes give 100 MiB. If the file cannot be
// read, both fields stay 0 and the result is 0.
double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// An empty name list selects every benchmark. Otherwise a benchmark runs only if its name matches
// an argument exactly.
bool wanted(const QStringList &names, const char *name)
{
    return names.isEmpty() || names.contains(QString::fromLatin1(name));
}

// The ratio is ours divided by baseline, so a value above 1 means the program's path is slower or
// larger.
void line(const char *name, double ours, double base, const char *unit = "ms")
{
    std::printf("bench %s: ours %.1f %s, baseline %.1f %s, ratio %.2f\n", name, ours, unit, base, unit, ours / base);
    std::fflush(stdout);
}

// memName may be null, as it is for the 100k size. In that case only the timing line can print.
// The early return skips building the table when neither result is wanted.
void runSize(const QString &dir, int rows, const char *timeName, const char *memName, const QStringList &names)
{
    const bool time = wanted(names, timeName);
    const bool mem = memName && wanted(names, memName);
    if (!time && !mem)
        return;
    // The row count is part of the file name, for example "facts_100000.db", so each size gets a
    // file of its own in the shared directory.
    const QString path = dir + QStringLiteral("/facts_%1.db").arg(rows);
    buildTable(path, rows);

    std::size_t valueBytes = 0;
    // The best of five for both sides, each after the page cache is warm.
    const double raw = rawRead(path, valueBytes);
    data::db::Connection conn;
    conn.open(path);
    double ours = 1e300;
    for (int i = 0; i < 5; ++i) {
        // Each pass constructs a fresh Dataset and starts the timer only around open.
        // Construction, setSql and destruction are therefore not timed.
        data::db::Dataset ds(&conn);
        ds.setSql(QStringLiteral("select * from facts"));
        QElapsedTimer t;
        t.start();
        ds.open();
        ours = std::min(ours, double(t.nsecsElapsed()) / 1e6);
    }
    // The timing loop runs even when only the memory figure is wanted, because its five opens warm
    // the page cache first.
    if (time)
        line(timeName, ours, raw);
    if (mem) {
        // Trimming the heap before and after returns freed memory to the system. The resident
        // difference then reflects what the still-open dataset holds, not freed leftovers.
        malloc_trim(0);
        const double before = residentMiB();
        data::db::Dataset ds(&conn);
        ds.setSql(QStringLiteral("select * from facts"));
        ds.open();
        malloc_trim(0);
        const double added = residentMiB() - before;
        // The baseline is the raw value bytes in MiB. For example, 50,000,000 bytes give about
        // 47.7 MiB.
        line(memName, added, double(valueBytes) / (1024.0 * 1024.0), "MiB");
    }
}

// Runs as one script. The second objects row gets id 2, which is the obj_id every field row refers
// to. The emp field row carries linkobject bo_emp and linkfield name, and emps holds a single row.
const char *kMetadata = R"(
create table orvel_objects(id INTEGER PRIMARY KEY AUTOINCREMENT, obj_guid varchar(50), obj_name varchar(50),
  table_name varchar(50), caption varchar(50), description varchar(200), parent integer, flags integer);
create table orvel_objects_fields(id INTEGER PRIMARY KEY AUTOINCREMENT, obj_id integer, fld_name varchar(50),
  fld_type integer, data_type integer, description varchar(200), displaylabel varchar(50), displaywidth smallint,
  linkobject varchar(50), linkfield varchar(50), fld_properties longtext, edit_data_type integer, max_value double,
  min_value double, default_value varchar(50), requied smallint, precession smallint, flags integer,
  edit_control_flags integer, hist_list varchar(250));
create table emps(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(50));
insert into emps(name) values ('Сотрудник');
insert into orvel_objects(obj_name, table_name, caption, parent, flags) values ('bo_emp', 'emps', 'Сотрудники', -2, 0);
insert into orvel_objects(obj_name, table_name, caption, parent, flags) values ('bo_facts', 'facts', 'Факты', -2, 0);
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, requied)
  values (2, 'fdate', 0, 4, 'Дата', 12, 1);
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, linkobject, linkfield, flags)
  values (2, 'emp', 1, 5, 'Сотрудник', 20, 'bo_emp', 'name', 128);
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, precession)
  values (2, 'amount', 0, 3, 'Сумма', 12, 2);
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth)
  values (2, 'member', 0, 1, 'Член', 30);
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, edit_control_flags, hist_list)
  values (2, 'city', 0, 1, 'Город', 20, 0, 'Город Иванов');
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth)
  values (2, 'note', 0, 2, 'Примечание', 30);
insert into orvel_objects_fields(obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, precession, edit_control_flags)
  values (2, 'kind', 0, 3, 'Стаж', 10, 3, 2);
)";

// The bench opens a named file and runs no commands: nothing of the program is needed.
class BenchHost final : public data::DataModuleHost {
public:
    void CloseObjects(const QString &) override { }
    void LockTypeRows(bool) override { }
    void decodeTemplate(const QString &, const QString &, const QString &) override { }
    void runScript(const QString &) override { }
    void setBusyCursor(bool) override { }
    void resetProgress() override { }
    void setCardGridMode(bool) override { }
    void applyDataTypeRows() override { }
};

// The table goes into its own biz_<rows>.db file. The metadata is added on a short-lived
// connection, which is closed before the raw read and before the program opens the file.
void runBizObject(const QString &dir, int rows, const char *name, const QStringList &names)
{
    if (!wanted(names, name))
        return;
    const QString path = dir + QStringLiteral("/biz_%1.db").arg(rows);
    buildTable(path, rows);
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // The metadata must be in place before OpenDatabase. The raw read selects only from facts,
        // so the added tables do not change the baseline.
        sqlite3_exec(db, kMetadata, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::size_t valueBytes = 0;
    const double raw = rawRead(path, valueBytes);
    BenchHost host;
    data::TDM dm(host);
    dm.OpenDatabase(path);
    double ours = 1e300;
    for (int i = 0; i < 5; ++i) {
        // Both clearing calls run before the timer starts, so only the GetBizObject call is
        // measured.
        dm.freeUserActions();
        dm.ClearBizObjects();
        QElapsedTimer t;
        t.start();
        data::TBizObject *o = dm.GetBizObject(QStringLiteral("bo_facts"));
        ours = std::min(ours, double(t.nsecsElapsed()) / 1e6);
        // A row count different from the table's is reported on stderr, but the timing line still
        // prints.
        if (o->Query.recordCount() != rows)
            std::fprintf(stderr, "bench: wrong row count\n");
    }
    line(name, ours, raw);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList names = app.arguments().mid(1);
    // Every database file lives in this temporary directory, which is removed when dir goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    runSize(dir.path(), 100000, "dataset_open_100k", nullptr, names);
    runSize(dir.path(), 1000000, "dataset_open_1m", "dataset_memory_1m", names);
    // Set only after the plain dataset runs and before the business-object runs, to a path inside
    // the temporary directory.
    core::setProgramFilePath(dir.path() + QStringLiteral("/zep"));
    runBizObject(dir.path(), 100000, "bizobject_open_100k", names);
    runBizObject(dir.path(), 1000000, "bizobject_open_1m", names);
    return 0;
}
