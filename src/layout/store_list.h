#pragma once
// TStoreList: the views lists of all grid views of one grid, by grid-view name (sorted without
// regard to letter case), and the grid view store file they make:
//
//   type-1 header, count N             N = lists holding at least one view
//   N times: type-15 header naming the grid view (count repeats N), then its views block
//
// A store with no named views writes no bytes at all.

#include "layout/view_store_list.h"

#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace layout {

class TStoreList {
public:
    TStoreList() = default;
    ~TStoreList();
    TStoreList(const TStoreList &) = delete;
    TStoreList &operator=(const TStoreList &) = delete;

    int count() const { return int(m_entries.size()); }
    const QString &name(int index) const { return m_entries.at(std::size_t(index)).name; }
    TViewStoreList *views(int index) const { return m_entries.at(std::size_t(index)).views.get(); }

    // The list of a grid view (case-insensitive), or nullptr.
    TViewStoreList *FindViews(const QString &name) const;
    // Puts views under name: an empty name stores nothing (the list is freed), an existing entry
    // has its list freed and replaced. Returns the list stored, or nullptr.
    TViewStoreList *PutViews(const QString &name, std::unique_ptr<TViewStoreList> views);
    void Clear();

    // Throws "Stream write error".
    void SaveToStream(QIODevice &stream) const;
    // Reads a whole store file into the list (an empty stream reads nothing). Header errors go to
    // the caller, the lists read before the error stay; a damaged views block only empties its
    // own list (see TViewStoreList::LoadFromStream).
    void LoadFromStream(QIODevice &stream);

private:
    struct Entry {
        QString name;
        std::unique_ptr<TViewStoreList> views;
    };
    std::vector<Entry> m_entries;
};

} // namespace layout
