// Export benchmarks on a grid view of 100,000 rows of 8 columns (texts, a lookup-free number with
// two decimals, an integer, a date, a flag), each against writing the same cell texts (read from
// the same grid model) with plain buffered writes:
//   export_xls_100k    the .xls writer (BIFF8 in its compound file)
//   export_html_100k   the HTML writer
//   export_xlsx_100k   the .xlsx writer
//   export_xls_vs_libreoffice  our .xls export against LibreOffice's headless conversion of the same
//                      rows from CSV to XLS (only when LibreOffice is installed)
//   bench_export [NAME...]

#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "ui/export/grid_export.h"
#include "ui/export/grid_report_source.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/table_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>

using namespace ui::report;

namespace {

constexpr int kRows = 100000;

const char *kWords[] = {"Иванов", "Петрова",  "Сидоренко", "Кузнецова", "Смирнов", "Васильева",
                        "Попов",  "Новикова", "Морозов",   "Волкова",   "Соколов", "Лебедева"};

// The generator uses the fixed seed 7, so every run produces the same rows. Dates depend only on
// the row index.
void buildTable(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "create table facts(id INTEGER PRIMARY KEY AUTOINCREMENT, member varchar(100), city varchar(50),"
                 " amount float, qty integer, fdate datetext, paid bit, note varchar(60)); begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "insert into facts(member, city, amount, qty, fdate, paid, note) values (?,?,?,?,?,?,?)", -1,
                       &ins, nullptr);
    std::mt19937 rng(7);
    char date[32];
    for (int i = 0; i < kRows; ++i) {
        const std::string member = std::string(kWords[rng() % 12]) + " " + std::to_string(rng() % 900000);
        const std::string city = "Город " + std::to_string(rng() % 50);
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
        const std::string note = "Примечание " + std::to_string(i);
        sqlite3_bind_text(ins, 1, member.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, city.c_str(), -1, SQLITE_TRANSIENT);
        // A random number of cents, giving amounts from 0 to 9999.99 with two decimals.
        sqlite3_bind_double(ins, 3, double(rng() % 1000000) / 100.0);
        sqlite3_bind_int(ins, 4, int(rng() % 1000));
        sqlite3_bind_text(ins, 5, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 6, int(rng() % 2));
        sqlite3_bind_text(ins, 7, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void report(const char *name, double ours, double base)
{
    std::printf("bench %s: ours %.1f ms, baseline %.1f ms, ratio %.2f\n", name, ours, base, ours / base);
    std::fflush(stdout);
}

// Returns the shortest of runs executions of fn in milliseconds. Everything fn does is inside the
// timed span.
template <typename F> double bestOf(int runs, F &&fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

bool wanted(const QStringList &names, const char *name)
{
    return names.isEmpty() || names.contains(QString::fromLatin1(name));
}

// The baseline: every shown cell's text, as the grid model gives it, written as UTF-8 lines of
// tab-separated fields through one buffered stdio stream.
void plainWrite(const ui::grid::TableView &view, const QString &path)
{
    std::FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    // A 1 MiB fully buffered stream keeps the baseline to large block writes.
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
    const ui::grid::GridModel *model = view.model();
    std::vector<int> fields;
    // Only visible columns bound to a field are written, in the view's column order. The hidden id
    // column is therefore skipped.
    for (int c = 0; c < view.columnCount(); ++c)
        if (view.column(c)->isVisible() && view.column(c)->fieldIndex() >= 0)
            fields.push_back(view.column(c)->fieldIndex());
    for (int r = 0; r < model->rowCount(); ++r) {
        for (std::size_t k = 0; k < fields.size(); ++k) {
            // DisplayRole returns the text as the model formats it, so the display format set on
            // amount in main applies here too.
            const QByteArray text = model->data(model->index(r, fields[k]), Qt::DisplayRole).toString().toUtf8();
            std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
            // A tab goes after every field except the last, which gets a newline instead.
            std::fputc(k + 1 < fields.size() ? '\t' : '\n', out);
        }
    }
    std::fclose(out);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the widgets be created and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList names = app.arguments().mid(1);
    const char *all[] = {"export_xls_100k", "export_html_100k", "export_xlsx_100k", "export_xls_vs_libreoffice"};
    // When no known benchmark is named, the program returns before building the 100,000-row table.
    if (std::none_of(std::begin(all), std::end(all), [&](const char *n) { return wanted(names, n); }))
        return 0;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.dat"));
    buildTable(path);
    data::db::Connection conn;
    conn.open(path);
    data::db::Dataset ds(&conn);
    ds.setSql(QStringLiteral("select * from facts"));
    ds.open();
    // The two-decimal display format is set before the view is built, so both the baseline and the
    // exports see the formatted amount texts.
    ds.fieldByName(QStringLiteral("amount"))->setDisplayFormat(QStringLiteral(",0.00"));
    ui::grid::TableView view;
    view.setDataset(&ds);
    view.createAllColumns();
    view.columnByFieldName(QStringLiteral("id"))->setVisible(false);
    // Lets queued view work finish before the first timed run.
    QCoreApplication::processEvents();

    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const double base = bestOf(3, [&] { plainWrite(view, plain); });
    auto ours = [&](ExportFormat format, const QString &file) {
        // A new GridReportSource is built from the view inside each timed run, so its construction
        // counts toward the export time.
        return bestOf(3, [&] { GridExport::write(GridReportSource(view), format, file); });
    };
    const QString xls = dir.filePath(QStringLiteral("export.xls"));
    double xlsTime = 0;
    // The .xls export is timed once and shared: its time feeds the export_xls_100k line and the
    // comparison with the converter.
    if (wanted(names, "export_xls_100k") || wanted(names, "export_xls_vs_libreoffice"))
        xlsTime = ours(ExportFormat::Xls, xls);
    if (wanted(names, "export_xls_100k"))
        report("export_xls_100k", xlsTime, base);
    if (wanted(names, "export_html_100k"))
        report("export_html_100k", ours(ExportFormat::Html, dir.filePath(QStringLiteral("export.html"))), base);
    if (wanted(names, "export_xlsx_100k"))
        report("export_xlsx_100k", ours(ExportFormat::Xlsx, dir.filePath(QStringLiteral("export.xlsx"))), base);

    // findExecutable returns an empty string when soffice is not on PATH, and then the comparison
    // is skipped without any message.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (wanted(names, "export_xls_vs_libreoffice") && !soffice.isEmpty()) {
        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        // The CSV file written here is the converter's input, and writing it is not timed.
        GridExport::write(GridReportSource(view), ExportFormat::Csv, csv);
        const QString outDir = dir.filePath(QStringLiteral("lo"));
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(soffice, {QStringLiteral("--headless"),
                          QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"),
                          outDir, csv});
        p.waitForFinished(-1);
        const double lo = double(t.nsecsElapsed()) / 1e6;
        // The conversion counts as successful only if the exit code is 0 and rows.xls exists. In
        // that case the converter's time becomes the baseline for the .xls export.
        if (p.exitCode() != 0 || !QFile::exists(outDir + QStringLiteral("/rows.xls")))
            std::fprintf(stderr, "bench: LibreOffice did not convert: %s\n", p.readAllStandardError().constData());
        else
            report("export_xls_vs_libreoffice", xlsTime, lo);
    }
    return 0;
}
