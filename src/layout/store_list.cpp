/*
 * Keeps the views list of each grid view of a grid, keyed by name in case-insensitive order, and
 * writes or reads them all as one store file. SaveToStream first counts the lists that hold views,
 * so that the file header can carry that count, then writes only those lists. LoadFromStream reads
 * that many named views blocks and hands each one to PutViews, which replaces any entry that
 * already has the same name.
 */
#include "layout/store_list.h"

#include "layout/header.h"

#include <algorithm>

namespace layout {

TStoreList::~TStoreList() = default;

TViewStoreList *TStoreList::FindViews(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.views.get();
    return nullptr;
}

TViewStoreList *TStoreList::PutViews(const QString &name, std::unique_ptr<TViewStoreList> views)
{
    if (name.isEmpty())
        return nullptr;
    TViewStoreList *stored = views.get();
    for (Entry &e : m_entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.views = std::move(views);
            return stored;
        }
    }
    // A new name is inserted at its case-insensitive lower bound, which keeps m_entries sorted:
    // with entries "A" and "c", the name "b" lands between them.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), name, [](const Entry &e, const QString &n) {
        return e.name.compare(n, Qt::CaseInsensitive) < 0;
    });
    m_entries.insert(at, Entry{name, std::move(views)});
    return stored;
}

void TStoreList::Clear() { m_entries.clear(); }

void TStoreList::SaveToStream(QIODevice &stream) const
{
    const auto n =
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.views->count() > 0; });
    if (n == 0)
        return;
    // One header for the whole file level: the type-15 headers keep N as their count.
    THeader header;
    header.SaveHeader(stream, THeader::kStoreFile, qint32(n));
    for (const Entry &e : m_entries) {
        // Empty lists are skipped here exactly as they were left out of n, so the count in the
        // file header matches the number of blocks that follow.
        if (e.views->count() == 0)
            continue;
        header.description = e.name;
        header.SaveHeader(stream, THeader::kGridView, 0);
        e.views->SaveToStream(stream);
    }
}

void TStoreList::LoadFromStream(QIODevice &stream)
{
    if (stream.atEnd())
        return;
    THeader header;
    header.LoadHeader(stream, THeader::kStoreFile);
    const qint32 n = header.count;
    for (qint32 i = 0; i < n; ++i) {
        header.LoadHeader(stream, THeader::kGridView);
        const QString name = header.description;
        auto views = std::make_unique<TViewStoreList>();
        views->LoadFromStream(stream);
        PutViews(name, std::move(views));
    }
}

} // namespace layout
