// Grid benchmarks on 1,000,000 rows of 8 columns, each against the bare cost of the same work:
//   grid_paint_1m   dataset open + model built + first paint, against the dataset's open alone
//   grid_sort_1m    sort by a text column, against std::sort of the same strings, same collation
//   grid_filter_1m  filter to 10 % (a text value), against a loop over the raw texts
//   grid_group_1m   group by a column of 50 values, against bucketing the raw texts by value
//   grid_sum_1m     a sum summary, against a loop over the raw numbers
//   grid_scroll_1m  scrolling through 1,000 rows, repainting each step, against painting the same
//                   cells' texts from raw values with a plain painter
//   grid_post_sorted_1m  one posted edit (sorted text and group column changed) in a view sorted by
//                   a text column and grouped by another, all groups expanded, until the view
//                   shows the record at its new place; against the same edit posted to a dataset
//                   that no view watches
//   bench_grid [NAME...]

#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"
#include "ui/grid/text_collation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

using namespace ui::grid;

namespace {

constexpr int kRows = 1000000;

const char *kWords[] = {"Иванов", "Петрова",  "Сидоренко", "Кузнецова", "Смирнов", "Васильева",
                        "Попов",  "Новикова", "Морозов",   "Волкова",   "Соколов", "Лебедева"};

// Writes kRows generated rows in one transaction with the fixed seed 7. City takes i % 50, so
// there are exactly 50 distinct cities. Note is "Взнос " followed by a random digit, so each note
// value covers about a tenth of the rows.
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
        const std::string city = std::string("Город ") + std::to_string(i % 50);
        const std::string note = std::string("Взнос ") + std::to_string(rng() % 10);
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
        sqlite3_bind_text(ins, 1, member.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, city.c_str(), -1, SQLITE_TRANSIENT);
        // Every 17th row, counted from i = 0, gets a NULL amount. Among 1,000,000 rows that makes
        // 58,824 NULLs.
        if (i % 17 == 0)
            sqlite3_bind_null(ins, 3);
        else
            sqlite3_bind_double(ins, 3, double(rng() % 100000) / 100.0);
        sqlite3_bind_int(ins, 4, int(rng() % 1000));
        sqlite3_bind_text(ins, 5, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 6, i % 2);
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

// Best time of fn over several runs; setup, when given, runs before each and is not timed.
template <typename F, typename S = void (*)()>
double bestOf(
    int runs, F &&fn, S &&setup = [] {})
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        setup();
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

// Copies one field's value from every record as a QString before any timing starts, so the
// baselines work from texts already in memory.
std::vector<QString> textsOf(const data::db::Dataset &ds, int field)
{
    std::vector<QString> out(std::size_t(ds.recordCount()));
    for (int r = 0; r < ds.recordCount(); ++r)
        out[std::size_t(r)] = ds.value(r, field).toString();
    return out;
}

// The same as textsOf but as UTF-8 std::string, so the filter baseline compares bytes.
std::vector<std::string> utf8Of(const data::db::Dataset &ds, int field)
{
    std::vector<std::string> out(std::size_t(ds.recordCount()));
    for (int r = 0; r < ds.recordCount(); ++r)
        out[std::size_t(r)] = ds.value(r, field).toString().toStdString();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the views show and paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList names = app.arguments().mid(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.dat"));
    buildTable(path);
    data::db::Connection conn;
    conn.open(path);
    const QString sql = QStringLiteral("select * from facts");

    // ---- grid_paint_1m
    data::db::Dataset ds(&conn);
    ds.setSql(sql);
    // The shared view is shown while still empty. It receives ds only after the paint benchmark,
    // which builds its own datasets and views.
    auto view = std::make_unique<TableView>();
    view->resize(1000, 700);
    view->show();
    if (wanted(names, "grid_paint_1m")) {
        // Both sides create and open a fresh Dataset on each run, so the ratio shows what
        // building, showing and painting the view adds to the open.
        const double base = bestOf(3, [&] {
            data::db::Dataset d(&conn);
            d.setSql(sql);
            d.open();
        });
        const double ours = bestOf(3, [&] {
            data::db::Dataset d(&conn);
            d.setSql(sql);
            d.open();
            TableView v;
            v.resize(1000, 700);
            v.setDataset(&d);
            v.createAllColumns();
            v.show();
            v.repaint();
            // Handles the events that show and repaint queued, so their work falls inside the
            // timed run.
            QCoreApplication::processEvents();
        });
        report("grid_paint_1m", ours, base);
    }
    // ds is opened once and stays open for all the remaining benchmarks on the shared view.
    ds.open();
    view->setDataset(&ds);
    view->createAllColumns();
    QCoreApplication::processEvents();
    GridColumn *member = view->columnByFieldName(QStringLiteral("member"));
    GridColumn *city = view->columnByFieldName(QStringLiteral("city"));
    GridColumn *amount = view->columnByFieldName(QStringLiteral("amount"));
    GridColumn *note = view->columnByFieldName(QStringLiteral("note"));

    if (wanted(names, "grid_sort_1m")) {
        const std::vector<QString> raw = textsOf(ds, member->fieldIndex());
        const double base = bestOf(2, [&] {
            // The baseline sorts with collationKey and compareKeyed from text_collation, the same
            // functions the grid's header ties to its collation.
            std::vector<std::pair<QString, const QString *>> keyed(raw.size());
            for (std::size_t i = 0; i < raw.size(); ++i)
                keyed[i] = {collationKey(raw[i]), &raw[i]};
            std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
                return compareKeyed(a.first, *a.second, b.first, *b.second) < 0;
            });
        });
        // Sorting is cleared before each run, so each sortBy starts from unsorted rows. The extra
        // clear afterwards leaves the view unsorted for the filter benchmark.
        const double ours = bestOf(
            2, [&] { view->sortBy(member, SortOrder::Ascending); }, [&] { view->clearSorting(); });
        view->clearSorting();
        report("grid_sort_1m", ours, base);
    }

    if (wanted(names, "grid_filter_1m")) {
        const std::vector<std::string> raw = utf8Of(ds, note->fieldIndex());
        const std::string target = QStringLiteral("Взнос 3").toStdString();
        std::size_t kept = 0;
        // The baseline keeps the indices of rows whose note equals the target, and records how
        // many it kept so the grid's result can be checked.
        const double base = bestOf(5, [&] {
            std::vector<int> rows;
            rows.reserve(raw.size());
            for (std::size_t i = 0; i < raw.size(); ++i)
                if (raw[i] == target)
                    rows.push_back(int(i));
            kept = rows.size();
        });
        GridFilter f;
        f.addCondition(note->name(), FilterOperator::Equal, QStringLiteral("Взнос 3"));
        const double ours = bestOf(
            5, [&] { view->setFilter(f); }, [&] { view->clearFilter(); });
        // After filtering, the view's row count must equal the count the raw loop kept.
        if (std::size_t(view->model()->rowCount()) != kept)
            std::fprintf(stderr, "bench: filter kept %d rows, expected %zu\n", view->model()->rowCount(), kept);
        view->clearFilter();
        report("grid_filter_1m", ours, base);
    }

    if (wanted(names, "grid_group_1m")) {
        const std::vector<QString> raw = textsOf(ds, city->fieldIndex());
        // The baseline buckets row indices by city and then sorts the 50 buckets by collation key.
        const double base = bestOf(3, [&] {
            std::unordered_map<QString, std::vector<int>> buckets;
            for (std::size_t i = 0; i < raw.size(); ++i)
                buckets[raw[i]].push_back(int(i));
            std::vector<std::pair<QString, std::vector<int> *>> groups;
            for (auto &[k, v] : buckets)
                groups.emplace_back(collationKey(k), &v);
            std::sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        });
        // Grouping and sorting are both cleared before each run, so every groupBy starts from the
        // ungrouped, unsorted view.
        const double ours = bestOf(
            3, [&] { view->groupBy(city); },
            [&] {
                view->clearGrouping();
                view->clearSorting();
            });
        // After grouping, the model is expected to show exactly 50 rows, one per distinct city.
        if (view->model()->rowCount() != 50)
            std::fprintf(stderr, "bench: %d group rows, expected 50\n", view->model()->rowCount());
        view->clearGrouping();
        view->clearSorting();
        report("grid_group_1m", ours, base);
    }

    if (wanted(names, "grid_sum_1m")) {
        std::vector<double> raw(std::size_t(ds.recordCount()));
        // Rows with a NULL amount are marked absent, so the baseline sum leaves them out.
        std::vector<char> present(raw.size());
        for (int r = 0; r < ds.recordCount(); ++r) {
            const QVariant v = ds.value(r, amount->fieldIndex());
            present[std::size_t(r)] = !v.isNull();
            raw[std::size_t(r)] = v.toDouble();
        }
        double sum = 0;
        const double base = bestOf(10, [&] {
            double s = 0;
            for (std::size_t i = 0; i < raw.size(); ++i)
                if (present[i])
                    s += raw[i];
            sum = s;
        });
        QVariant got;
        // Before each run the footer summary is reset to None, so every run computes the sum
        // again.
        const double ours = bestOf(
            10,
            [&] {
                amount->setFooterSummary(SummaryKind::Sum);
                got = view->footerSummaryValue(amount);
            },
            [&] { amount->setFooterSummary(SummaryKind::None); });
        // The check allows a relative difference of 1e-6 of the expected sum, which absorbs
        // differences in the order of floating-point additions.
        if (std::fabs(got.toDouble() - sum) > 1e-6 * std::fabs(sum))
            std::fprintf(stderr, "bench: sum %f, expected %f\n", got.toDouble(), sum);
        report("grid_sum_1m", ours, base);
    }

    if (wanted(names, "grid_scroll_1m")) {
        GridTable *table = view->table();
        QWidget *vp = table->viewport();
        const int rowH = view->rowHeight();
        // One extra row covers a partly visible row at the bottom. For example, a 660-pixel
        // viewport with 22-pixel rows gives 30 + 1 = 31.
        const int visibleRows = vp->height() / rowH + 1;
        std::vector<int> widths, fields;
        for (int i = 0; i < view->columnCount(); ++i) {
            widths.push_back(view->column(i)->width());
            fields.push_back(view->column(i)->fieldIndex());
        }
        // Raw values of the first rows the scroll shows, as texts.
        const int shown = 1000 + visibleRows;
        // shown = 1000 + visibleRows, so the largest index used, 999 + visibleRows − 1, stays
        // inside raw.
        std::vector<std::vector<QString>> raw(std::size_t(shown), std::vector<QString>(fields.size()));
        for (int r = 0; r < shown; ++r)
            for (std::size_t c = 0; c < fields.size(); ++c)
                raw[std::size_t(r)][c] = ds.field(fields[c])->displayTextAt(r);
        QImage image(vp->size(), QImage::Format_ARGB32_Premultiplied);
        // The baseline paints into an offscreen image. Each step does a full background fill, then
        // for each cell an alternating row fill, elided left-aligned text, and right and bottom
        // grid lines.
        const double base = bestOf(3, [&] {
            for (int step = 0; step < 1000; ++step) {
                QPainter p(&image);
                p.fillRect(image.rect(), Qt::white);
                const QFontMetrics fm(table->font());
                for (int r = 0; r < visibleRows; ++r) {
                    int x = 0;
                    const int y = r * rowH;
                    for (std::size_t c = 0; c < fields.size(); ++c) {
                        const QRect cell(x, y, widths[c], rowH);
                        p.fillRect(cell, (r % 2) ? QColor(239, 234, 214) : QColor(249, 249, 236));
                        p.setPen(Qt::black);
                        p.drawText(cell.adjusted(4, 1, -4, -1), Qt::AlignLeft | Qt::AlignVCenter,
                                   fm.elidedText(raw[std::size_t(step + r)][c], Qt::ElideRight, cell.width() - 8));
                        p.setPen(QColor(214, 214, 210));
                        p.drawLine(cell.topRight(), cell.bottomRight());
                        p.drawLine(cell.bottomLeft(), cell.bottomRight());
                        x += widths[c];
                    }
                }
            }
        });
        const double ours = bestOf(3, [&] {
            for (int step = 0; step < 1000; ++step) {
                // Each step sets the scroll value and then repaints synchronously. Afterwards the
                // scroll position returns to 0, so every run starts at the top.
                table->verticalScrollBar()->setValue(step);
                vp->repaint();
            }
            table->verticalScrollBar()->setValue(0);
        });
        report("grid_scroll_1m", ours, base);
    }

    if (wanted(names, "grid_post_sorted_1m")) {
        // The shared view is destroyed and ds closed, so the baseline posts go to a dataset that
        // no view watches.
        view.reset();
        ds.close();
        data::db::Dataset d(&conn);
        d.setSql(sql);
        d.open();
        const int memberField = d.fieldByName(QStringLiteral("member"))->index();
        const int cityField = d.fieldByName(QStringLiteral("city"))->index();
        // Each edit sends a record to the other end of the order and into another group.
        int edit = 0;
        auto postOne = [&] {
            // The index is (edit × 7919) % 990000 + 1000, so rows fall between 1000 and 990999.
            // For example, edit 0 picks row 1000, edit 1 picks 8919 and edit 2 picks 16838.
            const int row = 1000 + edit * 7919 % 990000;
            d.moveTo(row);
            d.edit();
            d.setFieldValue(memberField, QString::fromUtf8(edit % 2 ? "Аанс %1" : "Яшина %1").arg(edit));
            // The city is chosen by edit × 13 % 50. For example, edit 3 gives "Город 39".
            d.setFieldValue(cityField, QString::fromUtf8("Город %1").arg(edit * 13 % 50));
            d.post();
            ++edit;
            // Pending events are handled inside the timed call, so any work queued by the post is
            // counted.
            QCoreApplication::processEvents();
        };
        // edit keeps counting across both runs, so the five baseline posts and the five watched
        // posts all write different rows and values.
        const double base = bestOf(5, postOne);
        TableView v;
        v.resize(1000, 700);
        v.setDataset(&d);
        v.createAllColumns();
        v.beginUpdate();
        v.groupBy(v.columnByFieldName(QStringLiteral("city")));
        v.sortBy(v.columnByFieldName(QStringLiteral("member")), SortOrder::Ascending);
        v.endUpdate();
        // All groups are expanded so that record rows, not only group headers, are in the model
        // when posts arrive.
        v.expandAll();
        v.show();
        QCoreApplication::processEvents();
        const double ours = bestOf(5, postOne);
        // The check looks up the last posted record's display row. It must exist and show the same
        // member text the dataset holds.
        const int shown = v.model()->displayRow(d.recNo());
        const QString text = shown >= 0 ? v.model()->index(shown, memberField).data().toString() : QString();
        if (shown < 0 || text != d.value(d.recNo(), memberField).toString())
            std::fprintf(stderr, "bench: the posted record is not shown at its place\n");
        report("grid_post_sorted_1m", ours, base);
    }
    return 0;
}
