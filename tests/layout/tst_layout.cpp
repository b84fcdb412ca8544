// Block headers, the view store file byte for byte, the stored-view logic over a plain grid view,
// and the grid layout stream's envelope.

#include "core/errors.h"
#include "core/scripted_dialog_service.h"
#include "layout/grid_layout_stream.h"
#include "layout/header.h"
#include "layout/store_list.h"

#include <QBuffer>
#include <QDateTime>
#include <QTest>

using namespace layout;

namespace {

// A grid view as the store sees it: its layout is a byte string, restoring one records it.
struct FakeState {
    // State shared by the test and its FakeView. The test changes these fields to stand in for a
    // user editing the grid on screen, then inspects them after the store has acted.
    QString name = QStringLiteral("ViewA");
    QByteArray layout = QByteArray(32, 'L');
    // The switching test expects stored payloads built with this footer flag and these 3 columns.
    qint32 flags = TMemViewStore::kFooter;
    qint32 columns = 3;
    // Makes saveLayout throw core::Error, so the store meets a grid that cannot report its layout.
    bool failSave = false;
    // A one-shot flag: repairColumns consumes it, so a repair happens once per setting.
    bool fieldsChanged = false;
    bool filterActive = false;
    // exists() reports this; clearing it makes an attached list treat its grid as gone.
    bool alive = true;
    // Every layout passed to restoreLayout, in call order, so a test can see what was applied and
    // when.
    QList<QByteArray> restored;
    // Counts only the repairColumns calls that changed something.
    int repairs = 0;
};

// The view keeps a reference to a FakeState owned by the test, so the state stays inspectable
// after the view itself is handed to a list. Every test declares that state before the list, so
// the state outlives the view.
class FakeView final : public StoredGridView {
public:
    explicit FakeView(FakeState &s) : m_s(s) { }
    bool exists() const override { return m_s.alive; }
    QString name() const override { return m_s.name; }
    bool isDataTable() const override { return true; }
    // Returns whatever is "on screen", which is the last restored or test-assigned layout.
    QByteArray saveLayout() const override
    {
        if (m_s.failSave)
            throw core::Error(QStringLiteral("grid failed"));
        return m_s.layout;
    }
    // Overwriting the layout means a later saveLayout returns what was just applied, as a real
    // grid would.
    void restoreLayout(const QByteArray &bytes) override
    {
        m_s.layout = bytes;
        m_s.restored << bytes;
    }
    qint32 footerFlags() const override { return m_s.flags; }
    qint32 columnCount() const override { return m_s.columns; }
    void applyFooterFlags(qint32 flags) override { m_s.flags = flags; }
    // Returns true once per fieldsChanged. Appending "+new" lets a test tell whether the repaired
    // layout, rather than the original, was stored back.
    bool repairColumns() override
    {
        const bool changed = m_s.fieldsChanged;
        if (changed) {
            ++m_s.repairs;
            m_s.layout += "+new";
            m_s.fieldsChanged = false;
        }
        return changed;
    }
    bool isFilterActive() const override { return m_s.filterActive; }
    void setFilterActive(bool active) override { m_s.filterActive = active; }

private:
    FakeState &m_s;
};

// Spaces are removed first, so the byte strings below can be grouped by field.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Serializes into an in-memory buffer. Any core::Error from SaveToStream reaches the caller.
QByteArray write(const TStoreList &store)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    store.SaveToStream(b);
    return b.data();
}

// Reads bytes into store; the error text, empty when none.
QString read(TStoreList &store, const QByteArray &bytes)
{
    // Only core::Error is caught. Lists read before the failure stay in the store, and the error
    // tests count them.
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    try {
        store.LoadFromStream(b);
    } catch (const core::Error &e) {
        return e.message();
    }
    return QString();
}

// The worked example: grid view "ViewA" with view "Q1" (current), a 40-byte payload.
const QByteArray kExample = hex("02201001 0100 01000000 00000000"
                                "02201001 0F00 01000000 05000000 5669657741"
                                "02201001 1000 01000000 02000000 5131"
                                "02201001 1100 28000000 02000000 5131"
                                "01000000 03000000")
                            + QByteArray(32, 'L');

} // namespace

// Dialog-service tests depend on init and cleanup running around each test and each data row.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    // Installs the scripted service, so warnings are recorded instead of shown.
    void init() { core::setDialogService(&m_dialogs); }
    void cleanup()
    {
        // Uninstalls and clears the service, so message counts from one row do not leak into the
        // next.
        core::setDialogService(nullptr);
        m_dialogs.clear();
    }

    // SaveHeader treats a block type of 0 and a count of 0 or below as "keep the previous value",
    // so one THeader can stamp repeated blocks. Each header is 4 signature bytes, a 2-byte type
    // and a 4-byte count, both little-endian, then a 4-byte description length and one byte per
    // character.
    void headerSaveKeepsValuesItIsNotGiven()
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        THeader h;
        h.description = QStringLiteral("Вид");
        h.SaveHeader(b, 16, 7);
        h.SaveHeader(b, 0, 0);   // keeps type 16 and count 7
        h.SaveHeader(b, 17, -3); // keeps count 7
        // The type and count fields read 0x10/7 for the first two headers and 0x11/7 for the
        // third.
        const QByteArray one = hex("02201001 1000 07000000 03000000 C2E8E4");
        QCOMPARE(b.data(), one + one + hex("02201001 1100 07000000 03000000 C2E8E4"));

        // QBuffer keeps its data across close. Reopening read-only starts reading at the first
        // header.
        b.close();
        b.open(QIODevice::ReadOnly);
        THeader r;
        r.LoadHeader(b, 16);
        QCOMPARE(r.signature, THeader::kSignature);
        QCOMPARE(r.count, 7);
        QCOMPARE(r.description, QStringLiteral("Вид"));
        // Passing 0 as the expected type still reads the next header, and blockType then holds the
        // type found in the stream.
        r.LoadHeader(b, 0);
        QCOMPARE(r.blockType, quint16(16));
    }

    // The file holds only lists with a grid view behind them or with stored views.
    void exampleFileWrittenAndRead()
    {
        FakeState s;
        TStoreList store;
        auto list = std::make_unique<TViewStoreList>(std::make_unique<FakeView>(s));
        // No stored views exist yet, so "Q1" is created from the layout the grid currently holds.
        list->SetCurrentView(QStringLiteral("Q1")); // a new view from the layout "on screen"
        store.PutViews(QStringLiteral("ViewA"), std::move(list));
        store.PutViews(QStringLiteral("Empty"), std::make_unique<TViewStoreList>()); // never written
        const QByteArray bytes = write(store);
        // The 105 bytes are four headers of 14, 19, 16 and 16 bytes, followed by the 40-byte view
        // payload.
        QCOMPARE(bytes.size(), 105);
        QCOMPARE(bytes.toHex(' '), kExample.toHex(' '));

        TStoreList back;
        QCOMPARE(read(back, bytes), QString());
        QCOMPARE(back.count(), 1);
        // Lookups ignore case.
        TViewStoreList *views = back.FindViews(QStringLiteral("viewa"));
        QVERIFY(views);
        // A list read from a stream has no grid attached, so its stored current name is kept as
        // loadedViewName and CurrentView stays empty.
        QVERIFY(!views->gridView());
        QCOMPARE(views->loadedViewName(), QStringLiteral("Q1"));
        QCOMPARE(views->CurrentView(), QString());
        QCOMPARE(views->FindView(QStringLiteral("q1"))->payload(), kExample.right(40));
        // Read and written again without being shown: the same bytes, current view included.
        QCOMPARE(write(back), kExample);
    }

    // Both levels sort case-insensitively. PutView keeps the first spelling as the entry's name,
    // but the last payload given under that name.
    void namesSortedWithoutRegardToCase()
    {
        TStoreList store;
        for (const char *grid : {"gv_b", "GV_A", "gv_c"}) {
            auto list = std::make_unique<TViewStoreList>();
            for (const char *view : {"beta", "Alpha", "ALPHA"}) {
                auto v = std::make_unique<TMemViewStore>();
                v->setPayload(TMemViewStore::makePayload(0, 0, QByteArray(view)));
                list->PutView(QString::fromLatin1(view), std::move(v));
            }
            store.PutViews(QString::fromLatin1(grid), std::move(list));
        }
        // An empty grid-view name is not stored at all.
        store.PutViews(QString(), std::make_unique<TViewStoreList>());              // dropped
        // Matches "gv_c" regardless of case and swaps in an empty list, which sorts last at index
        // 2.
        store.PutViews(QStringLiteral("gv_C"), std::make_unique<TViewStoreList>()); // replaces
        QCOMPARE(store.count(), 3);
        QCOMPARE(store.name(0), QStringLiteral("GV_A"));
        QCOMPARE(store.views(2)->count(), 0);
        TViewStoreList *a = store.views(0);
        QCOMPARE(a->count(), 2);
        QCOMPARE(a->name(0), QStringLiteral("Alpha")); // the first spelling names the entry
        QCOMPARE(a->FindView(QStringLiteral("alpha"))->layoutStream(), QByteArray("ALPHA"));
    }

    // The "lists" column is how many grid views the store holds after the error.
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("lists");
        // Empty input is an empty file, not an error.
        QTest::newRow("0 bytes") << QByteArray() << QString() << 0;
        QTest::newRow("short header") << kExample.left(9) << QStringLiteral("STREAM READCOUNT ERROR") << 0;
        // Twelve bytes end inside the 4-byte description length, which spans bytes 10 to 13.
        QTest::newRow("ends inside the length") << kExample.left(12) << QStringLiteral("STREAM READCOUNT ERROR") << 0;
        QTest::newRow("signature") << hex("02201002") + kExample.mid(4) << QStringLiteral("STREAM SIGNATURE ERROR")
                                   << 0;
        QTest::newRow("file header of another type")
            << hex("02201001 0200") + kExample.mid(6) << QStringLiteral("STREAM BLOCK TYPE ERROR") << 0;
        // Cutting bytes 14 to 32 removes the grid-view block, so the views header (type 0x10) sits
        // where type 0x0F is expected.
        QTest::newRow("views block where a grid-view block belongs")
            << kExample.left(14) + kExample.mid(33) << QStringLiteral("STREAM BLOCK TYPE ERROR") << 0;
        // The grid-view name starts at byte 28, so 30 bytes leave 2 of its 5 name bytes.
        QTest::newRow("grid-view name cut")
            << kExample.left(30) << QStringLiteral("STREAM Description read error") << 0;
        // A grid-view block promised but not there.
        QTest::newRow("second grid view missing") << hex("02201001 0100 02000000 00000000") + kExample.mid(14)
                                                  << QStringLiteral("STREAM READCOUNT ERROR") << 1;
    }
    // The store count after the error shows that partial reads are kept.
    void readErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, lists);
        TStoreList store;
        QCOMPARE(read(store, bytes), error);
        QCOMPARE(store.count(), lists);
    }

    // A damaged views block empties its own list without an error; reading goes on from where the
    // stream stands, which usually makes the next grid-view header fail.
    void damagedViewsBlock_data()
    {
        // "loadedName" is the current-view name that survives from a views header read before the
        // damage.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("loadedName");
        // A file header that promises two grid views, then a grid-view block named "B".
        const QByteArray two = hex("02201001 0100 02000000 00000000");
        const QByteArray gridB = hex("02201001 0F00 02000000 01000000 42");
        // The example's views block, starting at byte 33, reused after "B".
        const QByteArray views = kExample.mid(33);
        // The payload is cut at 35 of its 40 bytes. The views header was already read, so "Q1"
        // survives as the loaded name.
        QTest::newRow("last, payload cut") << kExample.left(100) << QString() << QStringLiteral("Q1");
        // Bytes 49 to 54 become a views-type header where a view-type header belongs.
        QTest::newRow("last, view header wrong")
            << kExample.left(49) + hex("02201001 1000") + kExample.mid(55) << QString() << QStringLiteral("Q1");
        // The cut falls at byte 40, inside the 16-byte views header that starts at 33, so no
        // loaded name is kept.
        QTest::newRow("last, views header cut") << kExample.left(40) << QString() << QString();
        // The view header fails after its first 10 bytes; the next grid-view header then starts
        // inside the damaged block.
        QTest::newRow("middle, view header wrong")
            << two + kExample.mid(14, 35) + hex("02201001 1000") + kExample.mid(55) + gridB + views
            << QStringLiteral("STREAM SIGNATURE ERROR") << QStringLiteral("Q1");
    }
    // In every row the damaged list exists but is empty, and "B" is never reached.
    void damagedViewsBlock()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, loadedName);
        TStoreList store;
        QCOMPARE(read(store, bytes), error);
        TViewStoreList *a = store.FindViews(QStringLiteral("ViewA"));
        QVERIFY(a);
        QCOMPARE(a->count(), 0);
        QCOMPARE(a->loadedViewName(), loadedName);
        QVERIFY(!store.FindViews(QStringLiteral("B")));
    }

    // Three raw view blocks under one views header: an empty name, then "x" and "X".
    void viewsBlockDropsEmptyNamesAndKeepsLastOfEqualNames()
    {
        QByteArray bytes = hex("02201001 0100 01000000 00000000 02201001 0F00 01000000 01000000 41"
                               "02201001 1000 03000000 00000000");
        auto block = [](const char *name, const QByteArray &payload) {
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            TMemViewStore v;
            v.setPayload(payload);
            v.SaveBlock(b, QString::fromLatin1(name));
            return b.data();
        };
        // The payloads are ASCII text, not hex.
        bytes += block("", "00000000") + block("x", "11111111") + block("X", "22222222");
        TStoreList store;
        // Reading drops the empty name, and "X" replaces "x", so the last block's payload wins.
        QCOMPARE(read(store, bytes), QString());
        TViewStoreList *a = store.FindViews(QStringLiteral("A"));
        QCOMPARE(a->count(), 1);
        QCOMPARE(a->FindView(QStringLiteral("x"))->payload(), QByteArray("22222222"));
    }

    // Writing into a read-only QBuffer fails, and SaveToStream reports it as core::Error.
    void writeFailureReported()
    {
        FakeState s;
        TStoreList store;
        auto list = std::make_unique<TViewStoreList>(std::make_unique<FakeView>(s));
        list->SetCurrentView(QStringLiteral("Q1"));
        store.PutViews(QStringLiteral("ViewA"), std::move(list));
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(core::Error, store.SaveToStream(readOnly));
        // Run again to check the text of the error that the macro only checked for.
        try {
            store.SaveToStream(readOnly);
        } catch (const core::Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Stream write error"));
        }
    }

    // ---- the stored-view logic

    void switchingStoresTheViewLeftAndAppliesTheNext()
    {
        // Switching away from a view first stores what is on screen under that view's name, then
        // restores either the next stored view or the built layout kept for kSimpleList.
        FakeState s;
        TViewStoreList list(std::make_unique<FakeView>(s));
        const QByteArray built = s.layout;
        list.SetCurrentView(TViewStoreList::kSimpleList);
        // Switching to the built layout from the start may restore it or do nothing.
        QVERIFY(s.restored.isEmpty() || s.restored.last() == built);

        s.layout = "one";
        // A name not yet stored is created from the current screen, here "one".
        list.SetCurrentView(QStringLiteral("One")); // new: a copy of the screen
        s.layout = "one changed";
        s.flags = TMemViewStore::kGroupFooters;
        list.SetCurrentView(TViewStoreList::kSimpleList); // "One" stored, built layout back
        QCOMPARE(s.layout, built);
        // The stored payload takes the flags and column count current when the view was left, not
        // those it was created with.
        QCOMPARE(list.FindView(QStringLiteral("one"))->payload(),
                 TMemViewStore::makePayload(TMemViewStore::kGroupFooters, 3, "one changed"));

        s.flags = 0;
        // Restoring also applies the stored footer flags and finds the entry regardless of case,
        // so the count stays 1.
        list.SetCurrentView(QStringLiteral("ONE")); // the same view, other spelling
        QCOMPARE(s.layout, QByteArray("one changed"));
        QCOMPARE(s.flags, TMemViewStore::kGroupFooters);
        QCOMPARE(list.count(), 1);
        QVERIFY(m_dialogs.requests().isEmpty());
    }

    void deletingTheCurrentViewBringsTheBuiltLayoutBack()
    {
        // Deleting the view on screen must not leave the grid showing a layout that no longer has
        // an entry.
        FakeState s;
        TViewStoreList list(std::make_unique<FakeView>(s));
        const QByteArray built = s.layout;
        list.SetCurrentView(QStringLiteral("Q1"));
        list.SetCurrentView(QStringLiteral("Q2"));
        s.layout = "q2 on screen";
        // Q1 was stored when the switch to Q2 left it, so only Q2 goes.
        list.Delete(list.indexOf(QStringLiteral("q2")));
        QCOMPARE(list.CurrentView(), TViewStoreList::kSimpleList);
        QCOMPARE(s.layout, built);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.name(0), QStringLiteral("Q1"));
    }

    void failingGridDropsTheViewAndFallsBack()
    {
        // If the grid fails while its view is being stored, that view is removed instead of
        // keeping a stale copy. The switch then falls back to the built layout.
        FakeState s;
        TViewStoreList list(std::make_unique<FakeView>(s));
        const QByteArray built = s.layout;
        list.SetCurrentView(QStringLiteral("Q1"));
        s.layout = "changed";
        s.failSave = true;
        list.SetCurrentView(TViewStoreList::kSimpleList);
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.CurrentView(), TViewStoreList::kSimpleList);
        QCOMPARE(s.layout, built);
    }

    // A repair always turns the filter off, but warns only if the filter was on.
    void repairedViewWarnsOnceAndIsStoredAgain_data()
    {
        QTest::addColumn<bool>("filterActive");
        QTest::addColumn<int>("warnings");
        QTest::newRow("active filter") << true << 1;
        QTest::newRow("no filter") << false << 0;
    }
    void repairedViewWarnsOnceAndIsStoredAgain()
    {
        QFETCH(bool, filterActive);
        QFETCH(int, warnings);
        FakeState s;
        TViewStoreList list(std::make_unique<FakeView>(s));
        // Q1 is stored, then left, so the next selection restores it.
        list.SetCurrentView(QStringLiteral("Q1"));
        list.SetCurrentView(TViewStoreList::kSimpleList);
        // The grid's fields now differ from what Q1 stored, so restoring Q1 will call
        // repairColumns.
        s.fieldsChanged = true;
        s.filterActive = filterActive;
        list.SetCurrentView(QStringLiteral("Q1"));
        QVERIFY(!s.filterActive);
        QCOMPARE(m_dialogs.count(QStringLiteral("message")), warnings);
        if (warnings)
            QCOMPARE(m_dialogs.lastText(), QStringLiteral("Состав полей изменился. Фильтр отключен."));
        QVERIFY(list.FindView(QStringLiteral("Q1"))->payload().endsWith("+new"));
        // Stored repaired: choosing it again needs no repair and warns no more.
        list.SetCurrentView(TViewStoreList::kSimpleList);
        list.SetCurrentView(QStringLiteral("Q1"));
        QCOMPARE(s.repairs, 1);
        QCOMPARE(m_dialogs.count(QStringLiteral("message")), warnings);
    }

    // Storing or restoring without a grid, or restoring an unknown name, throws core::Error with
    // the text "Assertion failure".
    void brokenInvariantsAreAssertionFailures()
    {
        TViewStoreList unattached;
        auto v = std::make_unique<TMemViewStore>();
        v->setPayload(TMemViewStore::makePayload(0, 0, "x"));
        unattached.PutView(QStringLiteral("Q1"), std::move(v));
        FakeState s;
        TViewStoreList attached(std::make_unique<FakeView>(s));
        for (auto call : std::initializer_list<std::function<void()>>{
                 [&] { unattached.StoreView(QStringLiteral("Q1")); },
                 [&] { unattached.RestoreView(QStringLiteral("Q1")); },
                 [&] { attached.RestoreView(QStringLiteral("none")); },
             }) {
            try {
                call();
                QFAIL("no error");
            } catch (const core::Error &e) {
                QCOMPARE(e.message(), QStringLiteral("Assertion failure"));
            }
        }
        // A grid view that went away is no grid view.
        attached.SetCurrentView(QStringLiteral("Q1"));
        // gridView() asks exists() each time, so a vanished grid reads as null.
        s.alive = false;
        QVERIFY(!attached.gridView());
    }

    // ---- the grid's layout stream

    void layoutStreamRoundTripAndChecksum()
    {
        QCOMPARE(GridLayoutStream::checksum("123456789", 9), 0xCBF43926u); // CRC-32 check value
        GridLayout l;
        l.footer = true;
        l.groupFooters = 2;
        l.hasFilter = l.hasSummaries = true;
        l.columns.push_back(
            {QStringLiteral("c1"), QStringLiteral("f1"), QStringLiteral("Имя"), false, 120, 2, 0, 0, 1, 5});
        l.columns.push_back({QStringLiteral("c2"), QStringLiteral("f2"), QString(), true, 0, 0, -1, -1, 0, 0});
        l.filterActive = false;
        l.filter.push_back(
            {QStringLiteral("c1"),
             false,
             {{4, QVariant(QDate(2001, 2, 3)), QStringLiteral("3.2.2001")}, {8, QVariant(), QString()}}});
        const QByteArray bytes = GridLayoutStream::write(l);
        // GridLayout compares field by field, so every written value must come back unchanged.
        QCOMPARE(GridLayoutStream::read(bytes), l);
        // The last 4 bytes hold the checksum of all bytes before them, least significant byte
        // first.
        QCOMPARE(GridLayoutStream::checksum(bytes.constData(), bytes.size() - 4),
                 quint32(quint8(bytes[bytes.size() - 4]) | quint8(bytes[bytes.size() - 3]) << 8
                         | quint8(bytes[bytes.size() - 2]) << 16 | quint32(quint8(bytes[bytes.size() - 1])) << 24));
    }

    // Body values out of range are refused even under a correct checksum.
    void layoutStreamBodyChecks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option flag") << hex("10 00 0000") << QStringLiteral("неизвестные флаги");
        QTest::newRow("group footer mode 3") << hex("06 00 0000") << QStringLiteral("неверный режим итогов групп");
        // A filter "equal" to a date-time on a day that is a valid date but beyond any date-time.
        QTest::newRow("date-time out of range")
            << hex("00 01 0000 01 0100 01000000 61 01 0100 00 05 0088526a74000000 00000000 00000000")
            << QStringLiteral("неверная дата");
    }
    // Builds a valid envelope around each body, so only the body checks can reject it: the 4-byte
    // tag, 2 bytes, the body length as 4 little-endian bytes, the body, then the checksum of
    // everything before it. For a 4-byte body the length bytes are 04 00 00 00.
    void layoutStreamBodyChecks()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QByteArray bytes = "PLXL" + hex("0100");
        const quint32 n = quint32(body.size());
        for (int i = 0; i < 4; ++i)
            bytes.append(char((n >> (8 * i)) & 0xFF));
        bytes += body;
        const quint32 crc = GridLayoutStream::checksum(bytes.constData(), bytes.size());
        for (int i = 0; i < 4; ++i)
            bytes.append(char((crc >> (8 * i)) & 0xFF));
        try {
            GridLayoutStream::read(bytes);
            QFAIL("accepted");
        } catch (const core::Error &e) {
            // Each detail message is wrapped in one fixed sentence.
            QCOMPARE(e.message(), QStringLiteral("Раскладка таблицы повреждена: %1.").arg(message));
        }
    }

private:
    // Holds every dialog request made during a test. init installs it and cleanup clears it.
    core::ScriptedDialogService m_dialogs;
};

// Runs without a display, since only dialog requests are recorded.
QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
