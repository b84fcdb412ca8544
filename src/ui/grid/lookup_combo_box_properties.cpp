/*
 * Maps key values of a lookup column to display texts taken from a list dataset, and builds the
 * combo box editor from the same data. index() builds and caches an Index that holds key-to-text
 * pairs and the ordered item list. Dataset signals only mark the Index dirty, and the next index()
 * call rebuilds it. Changing the source or either field name drops the cache, and copies share one
 * Index until either side rebuilds.
 */
#include "ui/grid/lookup_combo_box_properties.h"

#include "data/db/dataset.h"

#include <QComboBox>
#include <QHash>

namespace ui::grid {

namespace {
QString keyText(const QVariant &v)
{
    // Keys are compared as text. An invalid or null value gives an empty string, and a
    // whole-valued double prints as an integer, so 5.0 and 5 both become "5".
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString();
}
} // namespace

struct LookupComboBoxProperties::Index {
    QPointer<data::db::Dataset> source;
    bool dirty = true;
    QHash<QString, QString> textOf; // key text -> list text
    std::vector<std::pair<QVariant, QString>> items;
    std::vector<QMetaObject::Connection> connections;

    // Destroying the Index disconnects the dataset signals, whose handlers hold its raw pointer.
    ~Index()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
};

LookupComboBoxProperties::LookupComboBoxProperties() : m_keyFieldNames(QStringLiteral("id")) { }
LookupComboBoxProperties::~LookupComboBoxProperties() = default;
LookupComboBoxProperties::LookupComboBoxProperties(const LookupComboBoxProperties &other) = default;
LookupComboBoxProperties &LookupComboBoxProperties::operator=(const LookupComboBoxProperties &other) = default;

void LookupComboBoxProperties::setListSource(data::db::Dataset *dataset)
{
    m_listSource = dataset;
    m_index.reset();
}

void LookupComboBoxProperties::setKeyFieldNames(const QString &names)
{
    m_keyFieldNames = names;
    m_index.reset();
}

void LookupComboBoxProperties::setListFieldNames(const QString &names)
{
    m_listFieldNames = names;
    m_index.reset();
}

const LookupComboBoxProperties::Index &LookupComboBoxProperties::index() const
{
    // A new Index with new connections is made when none exists or when the source it was built
    // for no longer matches m_listSource.
    if (!m_index || m_index->source != m_listSource) {
        m_index = std::make_shared<Index>();
        m_index->source = m_listSource;
        if (m_listSource) {
            Index *raw = m_index.get();
            auto mark = [raw] { raw->dirty = true; };
            data::db::Dataset *ds = m_listSource;
            raw->connections.push_back(QObject::connect(ds, &data::db::Dataset::rowsReset, mark));
            raw->connections.push_back(QObject::connect(ds, &data::db::Dataset::rowChanged, mark));
            raw->connections.push_back(QObject::connect(ds, &data::db::Dataset::rowInserted, mark));
            raw->connections.push_back(QObject::connect(ds, &data::db::Dataset::rowRemoved, mark));
        }
    }
    Index &ix = *m_index;
    if (!ix.dirty)
        return ix;
    ix.dirty = false;
    ix.textOf.clear();
    ix.items.clear();
    data::db::Dataset *ds = m_listSource;
    // An absent or closed source leaves an empty index, which is not rebuilt until it is marked
    // dirty or dropped.
    if (!ds || !ds->isOpen())
        return ix;
    // Only the first name of a ';' list is used, trimmed, so "id; code" uses id. A missing field
    // leaves the index empty.
    const data::db::Field *key = ds->fieldByName(m_keyFieldNames.section(QLatin1Char(';'), 0, 0).trimmed());
    const data::db::Field *list = ds->fieldByName(m_listFieldNames.section(QLatin1Char(';'), 0, 0).trimmed());
    if (!key || !list)
        return ix;
    const int n = ds->recordCount();
    ix.items.reserve(std::size_t(n));
    for (int row = 0; row < n; ++row) {
        const QVariant k = ds->value(row, key->index());
        const QString text = list->displayTextAt(row);
        // With duplicate keys, the later row's text wins in textOf, while items keeps every row in
        // dataset order.
        ix.textOf.insert(keyText(k), text);
        ix.items.emplace_back(k, text);
    }
    return ix;
}

QString LookupComboBoxProperties::displayText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("");
    const Index &ix = index();
    // A key that the list source does not hold shows as empty, never as the bare key.
    return ix.textOf.value(keyText(value), QStringLiteral(""));
}

QWidget *LookupComboBoxProperties::createEditor(QWidget *parent, const data::db::Field *) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("lookupEditor"));
    box->setFrame(false);
    box->setEditable(false);
    for (const auto &[key, text] : index().items)
        box->addItem(text, key);
    return box;
}

void LookupComboBoxProperties::setEditorValue(QWidget *editor, const QVariant &value, const QString &) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QString k = keyText(value);
    int found = -1;
    for (int i = 0; i < box->count(); ++i) {
        // Matching by key text lets a stored 5 select an item whose data is 5.0. With no match the
        // index is -1, meaning no selection.
        if (keyText(box->itemData(i)) == k) {
            found = i;
            break;
        }
    }
    box->setCurrentIndex(found);
}

QVariant LookupComboBoxProperties::editorValue(QWidget *editor) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // With no selection the result is an invalid QVariant.
    return box->currentIndex() < 0 ? QVariant() : box->currentData();
}

} // namespace ui::grid
