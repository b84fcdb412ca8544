#include "ui/grid/layout_stream.h"

#include "core/errors.h"
#include "ui/grid/table_view.h"

#include <QDateTime>
#include <QSet>
#include <array>
#include <cstring>

namespace ui::grid {

namespace {

const char kSignature[4] = {'P', 'L', 'X', 'L'};
constexpr quint32 kMaxText = 1u << 20;

quint32 crc32(const char *data, qsizetype size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

class Writer {
public:
    QByteArray bytes;
    template <typename T>
    void put(T v)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.append(char((quint64(v) >> (8 * i)) & 0xFF));
    }
    void text(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        put<quint32>(quint32(u.size()));
        bytes.append(u);
    }
    void value(const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) {
            put<quint8>(0);
            return;
        }
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            put<quint8>(4);
            put<quint8>(v.toBool() ? 1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            put<quint8>(1);
            put<qint64>(v.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            put<quint8>(2);
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            put<quint64>(bits);
            return;
        }
        case QMetaType::QDate:
            put<quint8>(6);
            put<qint64>(v.toDate().toJulianDay());
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            put<quint8>(5);
            put<qint64>(dt.date().toJulianDay());
            put<qint32>(dt.time().msecsSinceStartOfDay());
            return;
        }
        default:
            put<quint8>(3);
            text(v.toString());
        }
    }
};

class Reader {
public:
    Reader(const char *data, qsizetype size) : m_data(data), m_size(size) {}

    [[noreturn]] static void damaged(const QString &what)
    {
        throw core::Error(QStringLiteral("Раскладка таблицы повреждена: %1.").arg(what));
    }
    template <typename T>
    T get()
    {
        if (m_size - m_pos < qsizetype(sizeof(T)))
            damaged(QStringLiteral("данные обрываются"));
        quint64 v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= quint64(quint8(m_data[m_pos + qsizetype(i)])) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        return T(v);
    }
    QString text()
    {
        const quint32 n = get<quint32>();
        if (n > kMaxText || qsizetype(n) > m_size - m_pos)
            damaged(QStringLiteral("неверная длина текста"));
        const QString s = QString::fromUtf8(m_data + m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return s;
    }
    QVariant value()
    {
        switch (get<quint8>()) {
        case 0: return QVariant();
        case 1: return QVariant(qlonglong(get<qint64>()));
        case 2: {
            const quint64 bits = get<quint64>();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return QVariant(d);
        }
        case 3: return QVariant(text());
        case 4: {
            const quint8 b = get<quint8>();
            if (b > 1)
                damaged(QStringLiteral("неверное логическое значение"));
            return QVariant(b == 1);
        }
        case 5: {
            const QDate d = QDate::fromJulianDay(get<qint64>());
            const qint32 ms = get<qint32>();
            if (!d.isValid() || ms < 0 || ms >= 86400000)
                damaged(QStringLiteral("неверная дата"));
            return QVariant(QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms)));
        }
        case 6: {
            const QDate d = QDate::fromJulianDay(get<qint64>());
            if (!d.isValid())
                damaged(QStringLiteral("неверная дата"));
            return QVariant(d);
        }
        default: damaged(QStringLiteral("неизвестный тип значения"));
        }
    }
    bool atEnd() const { return m_pos == m_size; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

struct ColumnState {
    QString name, fieldName, caption;
    bool visible = true;
    int width = 0;
    SortOrder sortOrder = SortOrder::None;
    int sortIndex = -1;
    int groupIndex = -1;
    SummaryKind footer = SummaryKind::None;
    SummaryKind group = SummaryKind::None;
};

struct Layout {
    bool footer = false;
    GroupFootersMode groupFooters = GroupFootersMode::Invisible;
    bool groupByBox = false;
    bool hasFilter = false;
    bool hasSummaries = false;
    std::vector<ColumnState> columns;
    GridFilter filter;
};

template <typename E>
E enumValue(quint8 v, quint8 last, const char *what)
{
    if (v > last)
        Reader::damaged(QString::fromLatin1(what));
    return E(v);
}

Layout parse(const QByteArray &bytes)
{
    if (bytes.size() < 14 || std::memcmp(bytes.constData(), kSignature, 4) != 0)
        throw core::Error(QStringLiteral("Данные не являются раскладкой таблицы."));
    Reader head(bytes.constData() + 4, 6);
    const quint16 version = head.get<quint16>();
    const quint32 length = head.get<quint32>();
    if (version == 0 || version > LayoutStream::kVersion)
        throw core::Error(QStringLiteral("Раскладка таблицы версии %1 не поддерживается.").arg(version));
    if (qsizetype(length) != bytes.size() - 14)
        Reader::damaged(QStringLiteral("неверная длина"));
    Reader crcReader(bytes.constData() + bytes.size() - 4, 4);
    if (crc32(bytes.constData(), bytes.size() - 4) != crcReader.get<quint32>())
        Reader::damaged(QStringLiteral("контрольная сумма не сходится"));

    Reader r(bytes.constData() + 10, qsizetype(length));
    Layout l;
    const quint8 flags = r.get<quint8>();
    if (flags & ~quint8(0x0F))
        Reader::damaged(QStringLiteral("неизвестные флаги"));
    l.footer = flags & 1;
    l.groupByBox = flags & 8;
    l.groupFooters = enumValue<GroupFootersMode>(quint8((flags >> 1) & 3), 2, "неверный режим итогов групп");
    const quint8 parts = r.get<quint8>();
    if (parts & ~quint8(3))
        Reader::damaged(QStringLiteral("неизвестные части"));
    l.hasFilter = parts & 1;
    l.hasSummaries = parts & 2;
    const quint16 count = r.get<quint16>();
    QSet<QString> names;
    for (quint16 i = 0; i < count; ++i) {
        ColumnState c;
        c.name = r.text();
        c.fieldName = r.text();
        c.caption = r.text();
        if (c.name.isEmpty() || names.contains(c.name.toCaseFolded()))
            Reader::damaged(QStringLiteral("неверное имя столбца"));
        names.insert(c.name.toCaseFolded());
        const quint8 visible = r.get<quint8>();
        if (visible > 1)
            Reader::damaged(QStringLiteral("неверная видимость столбца"));
        c.visible = visible == 1;
        c.width = r.get<qint32>();
        if (c.width < 0 || c.width > 100000)
            Reader::damaged(QStringLiteral("неверная ширина столбца"));
        c.sortOrder = enumValue<SortOrder>(r.get<quint8>(), 2, "неверный порядок сортировки");
        c.sortIndex = r.get<qint16>();
        c.groupIndex = r.get<qint16>();
        if (c.sortIndex < -1 || c.sortIndex >= count || c.groupIndex < -1 || c.groupIndex >= count
            || (c.sortOrder == SortOrder::None) != (c.sortIndex < 0))
            Reader::damaged(QStringLiteral("неверная сортировка или группировка"));
        if (l.hasSummaries) {
            c.footer = enumValue<SummaryKind>(r.get<quint8>(), 5, "неверный вид итога");
            c.group = enumValue<SummaryKind>(r.get<quint8>(), 5, "неверный вид итога");
        }
        l.columns.push_back(std::move(c));
    }
    if (l.hasFilter) {
        const quint8 active = r.get<quint8>();
        if (active > 1)
            Reader::damaged(QStringLiteral("неверный признак фильтра"));
        l.filter.setActive(active == 1);
        const quint16 filters = r.get<quint16>();
        for (quint16 i = 0; i < filters; ++i) {
            const QString column = r.text();
            const quint8 orJoin = r.get<quint8>();
            if (orJoin > 1 || column.isEmpty())
                Reader::damaged(QStringLiteral("неверное условие фильтра"));
            const quint16 conds = r.get<quint16>();
            std::vector<FilterCondition> list;
            for (quint16 k = 0; k < conds; ++k) {
                FilterCondition c;
                c.op = enumValue<FilterOperator>(r.get<quint8>(), quint8(FilterOperator::IsNotNull), "неверная операция фильтра");
                c.value = r.value();
                c.displayText = r.text();
                list.push_back(std::move(c));
            }
            if (list.empty())
                Reader::damaged(QStringLiteral("пустое условие фильтра"));
            l.filter.setColumnFilter(column, std::move(list), orJoin == 1);
        }
    }
    if (!r.atEnd())
        Reader::damaged(QStringLiteral("лишние байты"));
    return l;
}

} // namespace

QByteArray LayoutStream::store(const TableView &view, const LayoutStreamOptions &options)
{
    Writer body;
    const ViewOptions &vo = view.optionsView();
    body.put<quint8>(quint8((vo.footer ? 1 : 0) | (int(vo.groupFooters) << 1) | (vo.groupByBox ? 8 : 0)));
    body.put<quint8>(quint8((options.filter ? 1 : 0) | (options.summaries ? 2 : 0)));
    body.put<quint16>(quint16(view.columnCount()));
    for (int i = 0; i < view.columnCount(); ++i) {
        const GridColumn *c = view.column(i);
        body.text(c->name().isEmpty() ? QStringLiteral("column%1").arg(i) : c->name());
        body.text(c->fieldName());
        body.text(c->m_caption);
        body.put<quint8>(c->isVisible() ? 1 : 0);
        body.put<qint32>(c->width());
        body.put<quint8>(quint8(c->sortOrder()));
        body.put<qint16>(qint16(c->sortIndex()));
        body.put<qint16>(qint16(c->groupIndex()));
        if (options.summaries) {
            body.put<quint8>(quint8(c->footerSummary()));
            body.put<quint8>(quint8(c->groupSummary()));
        }
    }
    if (options.filter) {
        const GridFilter &f = view.filter();
        body.put<quint8>(f.isActive() ? 1 : 0);
        body.put<quint16>(quint16(f.columns().size()));
        for (const ColumnFilter &cf : f.columns()) {
            body.text(cf.columnName);
            body.put<quint8>(cf.orJoin ? 1 : 0);
            body.put<quint16>(quint16(cf.conditions.size()));
            for (const FilterCondition &c : cf.conditions) {
                body.put<quint8>(quint8(c.op));
                body.value(c.value);
                body.text(c.displayText);
            }
        }
    }
    Writer out;
    out.bytes.append(kSignature, 4);
    out.put<quint16>(kVersion);
    out.put<quint32>(quint32(body.bytes.size()));
    out.bytes.append(body.bytes);
    out.put<quint32>(crc32(out.bytes.constData(), out.bytes.size()));
    return out.bytes;
}

void LayoutStream::restore(TableView &view, const QByteArray &bytes, const LayoutStreamOptions &options)
{
    const Layout l = parse(bytes); // throws before anything changes

    view.beginUpdate();
    std::vector<GridColumn *> ordered;
    for (const ColumnState &s : l.columns) {
        GridColumn *c = view.columnByName(s.name);
        if (!c) {
            if (!options.createMissing)
                continue;
            c = view.createColumn();
            c->setName(s.name);
        }
        if (c->fieldName() != s.fieldName)
            c->setFieldName(s.fieldName);
        c->m_caption = s.caption;
        c->m_visible = s.visible;
        c->m_width = std::max(s.width, c->m_minWidth);
        c->m_sortOrder = s.sortOrder;
        c->m_sortIndex = s.sortOrder == SortOrder::None ? -1 : s.sortIndex;
        c->m_groupIndex = s.groupIndex;
        if (options.summaries && l.hasSummaries) {
            c->m_footerSummary = s.footer;
            c->m_groupSummary = s.group;
        }
        ordered.push_back(c);
    }
    std::vector<GridColumn *> extra;
    for (int i = 0; i < view.columnCount(); ++i) {
        GridColumn *c = view.column(i);
        if (std::find(ordered.begin(), ordered.end(), c) == ordered.end())
            extra.push_back(c);
    }
    if (options.deleteExtra) {
        for (GridColumn *c : extra)
            view.deleteColumn(c);
        extra.clear();
    }
    int pos = 0;
    for (GridColumn *c : ordered)
        view.moveColumn(c, pos++);
    view.renumberSorting();
    view.renumberGrouping();
    if (options.filter && l.hasFilter)
        view.setFilter(l.filter);
    ViewOptions vo = view.optionsView();
    vo.footer = l.footer;
    vo.groupFooters = l.groupFooters;
    vo.groupByBox = l.groupByBox;
    view.setOptionsView(vo);
    view.changed(TableView::ColumnsChanged | TableView::RowsChanged | TableView::SummariesChanged);
    view.endUpdate();
    emit view.sortingChanged();
    emit view.groupingChanged();
}

} // namespace ui::grid
