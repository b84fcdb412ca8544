// Dataset benchmarks: opening every row of a table of 8 typed columns against a raw sqlite3_step
// loop reading every column of the same rows, and the memory the rows take against the bytes of
// the values themselves.
//   bench_data [NAME...]   names: dataset_open_100k dataset_open_1m dataset_memory_1m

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

const char *kWords[] = {"Иванов", "Петрова", "Сидоренко", "Кузнецова", "Смирнов", "Васильева",
                        "Попов", "Новикова", "Морозов", "Волкова", "Соколов", "Лебедева"};

void buildTable(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "create table facts(id INTEGER PRIMARY KEY AUTOINCREMENT, fdate datetext, emp integer,"
                 " amount float, member varchar(100), city varchar(50), note longtext, kind smallint);"
                 "begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "insert into facts(fdate, emp, amount, member, city, note, kind) values (?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    char date[32];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
        const std::string member = std::string(kWords[i % 12]) + " " + kWords[(i / 12) % 12] + " " + std::to_string(i);
        const std::string city = std::string("Город ") + kWords[(i / 7) % 12];
        const std::string note = std::string("Взнос за период ") + std::to_string(i % 97);
        sqlite3_bind_text(ins, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, i % 500);
        sqlite3_bind_double(ins, 3, (i % 10000) * 1.25);
        sqlite3_bind_text(ins, 4, member.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, city.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 7, i % 4);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The raw work: step through every row reading every column; returns the bytes of the values.
double rawRead(sqlite3 *db, std::size_t &valueBytes)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select _rowid_, * from facts", -1, &st, nullptr);
    std::size_t bytes = 0;
    long long sink = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); bytes += 8; break;
            case SQLITE_FLOAT: sink += (long long)sqlite3_column_double(st, c); bytes += 8; break;
            case SQLITE_TEXT: sink += sqlite3_column_text(st, c)[0]; bytes += std::size_t(sqlite3_column_bytes(st, c)); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
    valueBytes = bytes;
    if (sink == 42)
        std::puts("");
    return double(t.nsecsElapsed()) / 1e6;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool wanted(const QStringList &names, const char *name)
{
    return names.isEmpty() || names.contains(QString::fromLatin1(name));
}

void line(const char *name, double ours, double base, const char *unit = "ms")
{
    std::printf("bench %s: ours %.1f %s, baseline %.1f %s, ratio %.2f\n", name, ours, unit, base, unit, ours / base);
    std::fflush(stdout);
}

void runSize(const QString &dir, int rows, const char *timeName, const char *memName, const QStringList &names)
{
    const bool time = wanted(names, timeName);
    const bool mem = memName && wanted(names, memName);
    if (!time && !mem)
        return;
    const QString path = dir + QStringLiteral("/facts_%1.db").arg(rows);
    buildTable(path, rows);

    data::db::Connection conn;
    conn.open(path);
    std::size_t valueBytes = 0;
    // Warm the page cache, then take the best of three for both sides.
    rawRead(conn.handle(), valueBytes);
    double raw = 1e300, ours = 1e300;
    for (int i = 0; i < 3; ++i) {
        raw = std::min(raw, rawRead(conn.handle(), valueBytes));
        data::db::Dataset ds(&conn);
        ds.setSql(QStringLiteral("select * from facts"));
        QElapsedTimer t;
        t.start();
        ds.open();
        ours = std::min(ours, double(t.nsecsElapsed()) / 1e6);
    }
    if (time)
        line(timeName, ours, raw);
    if (mem) {
        malloc_trim(0);
        const double before = residentMiB();
        data::db::Dataset ds(&conn);
        ds.setSql(QStringLiteral("select * from facts"));
        ds.open();
        malloc_trim(0);
        const double added = residentMiB() - before;
        line(memName, added, double(valueBytes) / (1024.0 * 1024.0), "MiB");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList names = app.arguments().mid(1);
    QTemporaryDir dir;
    runSize(dir.path(), 100000, "dataset_open_100k", nullptr, names);
    runSize(dir.path(), 1000000, "dataset_open_1m", "dataset_memory_1m", names);
    return 0;
}
