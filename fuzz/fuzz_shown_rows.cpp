// Random sequences of record changes (edit and post, cancel, insert, append, delete, the new-item
// row) and of settings (sort, filter, grouping, expanding, group footers) on a small dataset; after
// every step the shown rows must be consistent, equal to rows rebuilt from scratch, and reached
// without a reset when only single records changed. Any difference aborts with both row lists.
//
// Input: byte 0 settings, byte 1 the number of records (up to 15), three bytes per record, then
// two bytes per operation.

#include "data/db/connection.h"
#include "data/db/dataset.h"
#include "shown_rows_harness.h"
#include "ui/grid/filter_matcher.h"
#include "ui/grid/grid_filter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace ui::grid;
using ui::grid::testing::ShownRowsHarness;

namespace {

const char *const kNames[] = {"Белов", "белов", "Ёжиков", "Ежов", "Яшин", "", "ель", "Ель"};
const char *const kCities[] = {"Москва", "Тверь", "Омск", nullptr};
// Stored literally: a text in the number column is kept on the side by the column store.
const char *const kAmounts[] = {"NULL", "5", "10", "20.5", "-1", "300", "'abc'", "1e300"};

struct Input {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

data::db::Connection &connection()
{
    static data::db::Connection *conn = [] {
        static int argc = 1;
        static char name[] = "fuzz_shown_rows";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        const QString path =
            QDir::temp().filePath(QStringLiteral("fuzz_shown_rows_%1.dat").arg(QCoreApplication::applicationPid()));
        QFile::remove(path);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        auto *c = new data::db::Connection;
        c->open(path);
        // Nothing here has to survive a crash; the runs are many.
        c->execute(QStringLiteral("PRAGMA synchronous=OFF"));
        c->execute(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        c->execute(QStringLiteral("create table t(id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(20), "
                                  "city varchar(20), amount float, active bit, kind integer)"));
        return c;
    }();
    return *conn;
}

QVariant nameValue(std::uint8_t b) { return QString::fromUtf8(kNames[b % 8]); }
QVariant cityValue(std::uint8_t b)
{
    const char *c = kCities[b % 4];
    return c ? QVariant(QString::fromUtf8(c)) : QVariant();
}

void setFields(data::db::Dataset &ds, std::uint8_t b)
{
    // Low bits choose the fields, high bits the values.
    const std::uint8_t v = std::uint8_t(b >> 3);
    if (b & 1)
        ds.setFieldValue(1, nameValue(v));
    if (b & 2)
        ds.setFieldValue(2, cityValue(v));
    if (b & 4)
        ds.setFieldValue(3, v % 5 == 0 ? QVariant() : QVariant(double(v % 7) * 2.5));
    if ((b & 7) == 0)
        ds.setFieldValue(5, v % 4 == 0 ? QVariant() : QVariant(int(v % 9) - 2));
    if (v & 16)
        ds.setFieldValue(4, bool(v & 8));
}

void configure(ShownRowsHarness &h, std::uint8_t s, std::uint8_t extra)
{
    // Fields: 1 name, 2 city, 3 amount, 4 active, 5 kind.
    const data::db::Dataset &ds = h.ds;
    h.sorts.clear();
    h.groups.clear();
    if (s & 1)
        h.sorts.push_back({1, bool(extra & 1)});
    if (s & 2)
        h.sorts.push_back({3, bool(extra & 2)});
    if (s & 4)
        h.sorts.push_back({5, bool(extra & 4)});
    const int levels = (s >> 3) % 3;
    const int groupFields[] = {2, 4, 5, 1};
    for (int l = 0; l < levels; ++l)
        h.groups.push_back({groupFields[(extra >> (3 + l)) % 4], bool(extra & 128)});
    h.rankedField = (s & 32) ? 5 : -1;
    h.filter.reset();
    if (s & 64) {
        GridFilter filter;
        if (extra & 16) {
            filter.addCondition(QStringLiteral("amount"), FilterOperator::IsNull, QVariant());
            filter.addCondition(QStringLiteral("amount"), FilterOperator::GreaterEqual, 5);
        } else {
            filter.addCondition(QStringLiteral("name"), FilterOperator::Like, QStringLiteral("%е%"));
        }
        h.filter = std::make_shared<FilterMatcher>(
            filter, ds, [&ds](const QString &n) { return ds.fieldByName(n) ? ds.fieldByName(n)->index() : -1; });
    }
}

[[noreturn]] void fail(int step, int op, const QString &why)
{
    std::fprintf(stderr, "step %d, operation %d:\n%s\n", step, op, why.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    data::db::Connection &conn = connection();
    Input in{data, size};
    const std::uint8_t settings = in.next();
    const std::uint8_t extra = in.next();
    const int records = in.next() % 16;
    conn.execute(QStringLiteral("delete from t"));
    for (int i = 0; i < records; ++i) {
        const std::uint8_t a = in.next(), b = in.next(), c = in.next();
        const QVariant city = cityValue(b);
        conn.execute(
            QStringLiteral("insert into t(name,city,amount,active,kind) values('%1',%2,%3,%4,%5)")
                .arg(nameValue(a).toString(),
                     city.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + city.toString() + QLatin1Char('\''),
                     QString::fromLatin1(kAmounts[c % 8]))
                .arg(int(b >> 7))
                .arg(c / 8 % 6 == 0 ? QStringLiteral("NULL") : QString::number(int(c / 8 % 6) - 2)));
    }

    data::db::Dataset ds(&conn);
    ds.setSql(QStringLiteral("select * from t"));
    ds.open();
    ShownRowsHarness h(ds);
    h.newItemRow = settings & 128;
    h.expanded = extra & 64;
    h.footers = GroupFootersMode((extra >> 5) % 3);
    configure(h, settings, extra);
    h.rebuild();

    for (int step = 0; !in.empty() && step < 64; ++step) {
        const std::uint8_t op = in.next();
        const std::uint8_t arg = in.next();
        const int count = ds.recordCount();
        const int row = count > 0 ? arg % count : -1;
        try {
            switch (op % 14) {
            case 0: // edit, post
            case 1: // edit, cancel
                if (row < 0)
                    break;
                ds.moveTo(row);
                ds.edit();
                setFields(ds, std::uint8_t(arg * 37 + op));
                if (op % 14 == 0)
                    ds.post();
                else
                    ds.cancel();
                break;
            case 2: // insert, post
            case 3: // insert, cancel
                if (row >= 0)
                    ds.moveTo(row);
                ds.insert();
                setFields(ds, std::uint8_t(arg * 13 + op));
                if (op % 14 == 2)
                    ds.post();
                else
                    ds.cancel();
                break;
            case 4: // append, post
                ds.append();
                setFields(ds, arg);
                ds.post();
                break;
            case 5: // delete
                if (row < 0)
                    break;
                ds.moveTo(row);
                ds.deleteRecord();
                break;
            case 6: // the new-item row, posted
                if (!h.newItemRow)
                    break;
                h.beginNewItem();
                setFields(ds, arg);
                ds.post();
                break;
            case 7: // sort, filter, grouping
            case 8:
                configure(h, arg, std::uint8_t(op ^ arg));
                h.rebuild();
                break;
            case 9: { // a group collapsed or expanded by hand, checked, and back
                std::vector<int> groupRows;
                for (int r = 0; r < h.rows.rowCount(); ++r)
                    if (h.rows.kind(r) == ShownRows::Kind::Group)
                        groupRows.push_back(r);
                if (groupRows.empty())
                    break;
                const int r = groupRows[arg % groupRows.size()];
                const bool was = h.rows.groupExpanded(h.rows.groupOfRow(r));
                h.perform(h.rows.setExpanded(r, !was), false);
                const QString why = h.rows.checkConsistency();
                if (!why.isEmpty())
                    fail(step, op, why);
                h.perform(h.rows.setExpanded(r, was), false);
                break;
            }
            case 10: // expand or collapse all
                h.expanded = !h.expanded;
                h.perform(h.rows.setAllExpanded(h.expanded), false);
                break;
            case 11: // group footers
                h.footers = GroupFootersMode(arg % 3);
                h.perform(h.rows.setFootersMode(h.footers), false);
                break;
            case 12: // the new-item row shown or hidden
                h.newItemRow = !h.newItemRow;
                h.perform(h.rows.setNewItemRowVisible(h.newItemRow), false);
                break;
            case 13: // several records changed before the rows catch up
                for (int i = 0; i < 1 + arg % 3 && count > 0; ++i) {
                    ds.moveTo((row + i * 5) % count);
                    ds.edit();
                    setFields(ds, std::uint8_t(arg + i * 71));
                    ds.post();
                }
                break;
            }
        } catch (...) {
            // A refused change (a text too long, say): the dataset stays as it was.
            if (ds.isEditing())
                ds.cancel();
        }
        h.placePending();
        const QString why = h.check();
        if (!why.isEmpty())
            fail(step, op, why);
        if (h.recordResets != 0)
            fail(step, op, QStringLiteral("a change of single records reset the rows"));
    }
    return 0;
}
