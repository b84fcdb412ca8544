#pragma once
// TViewStoreList: the named views of one grid view, sorted by name without regard to letter
// case, plus the layout the grid view had when the list was attached (the default layout, shown
// as kSimpleList and never written). CurrentView names the view on screen; writing it stores the
// view being left and applies the new one.
//
// A list read from a file has no grid view until AttachView; the current-view name read with it
// (loadedViewName) is applied by the caller once it is attached.
//
// Assertion errors are core::Error "Assertion failure". The list owns its views and the handle
// of its grid view (not the grid view itself).

#include "layout/mem_view_store.h"
#include "layout/stored_grid_view.h"

#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace layout {

class TViewStoreList {
public:
    // The built-in view: the layout the program built. Note the leading blank.
    static const QString kSimpleList;
    static const QString kFieldsChangedWarning;

    explicit TViewStoreList(std::unique_ptr<StoredGridView> view = nullptr);
    ~TViewStoreList();
    TViewStoreList(const TViewStoreList &) = delete;
    TViewStoreList &operator=(const TViewStoreList &) = delete;

    int count() const { return int(m_entries.size()); }
    const QString &name(int index) const { return m_entries.at(std::size_t(index)).name; }
    // Index of a name (case-insensitive), -1 when absent.
    int indexOf(const QString &name) const;
    TMemViewStore *FindView(const QString &name) const;
    // Puts view under name; an existing entry of that name is replaced (and its view freed).
    void PutView(const QString &name, std::unique_ptr<TMemViewStore> view);

    const QString &CurrentView() const { return m_currentView; }
    // Stores the view being left, then applies value: the default layout for kSimpleList, the
    // stored view of that name, or, when there is none, a new view holding the layout on screen.
    void SetCurrentView(const QString &value);

    // Takes the layout on screen into the view of that name (empty: CurrentView), creating the
    // entry when needed; nothing for kSimpleList. A failure of the grid while taking it drops the
    // entry and falls back to kSimpleList without an error.
    void StoreView(const QString &name = QString());
    // Applies the stored view of that name (empty: CurrentView). When the view's columns no longer
    // match the dataset's fields (StoredGridView::repairColumns) an active filter is switched off
    // with the warning kFieldsChangedWarning, and the repaired view is stored again, so the
    // warning comes once. Throws "Assertion failure" without a grid view or such a view, and the
    // grid's error for a damaged layout stream (the view on screen is then left as it was).
    void RestoreView(const QString &name = QString());

    // Binds the list to its grid view and takes the default layout from it; nothing for null.
    void AttachView(std::unique_ptr<StoredGridView> view);
    // The grid view while it exists, else nullptr.
    StoredGridView *gridView() const;
    const TMemViewStore &defaultLayout() const { return m_default; }

    // Removes an entry; when it is the current view, kSimpleList is made current first (which
    // stores the layout on screen under the doomed name and brings the default layout back).
    void Delete(int index);
    // Frees every view and the default layout, forgets CurrentView and the grid view.
    void Clear();

    const QString &loadedViewName() const { return m_loadedViewName; }
    void setLoadedViewName(const QString &name) { m_loadedViewName = name; }

    // One views block (nothing at all for an empty list). Throws "Stream write error".
    void SaveToStream(QIODevice &stream) const;
    // Reads one views block. Never throws: a damaged block empties the list and the stream stays
    // where the damage was found. The block's current-view name, as far as it was read, becomes
    // loadedViewName.
    void LoadFromStream(QIODevice &stream);

private:
    struct Entry {
        QString name;
        std::unique_ptr<TMemViewStore> view;
    };
    // Position where name is or would be inserted.
    std::vector<Entry>::const_iterator lowerBound(const QString &name) const;
    [[noreturn]] static void assertionFailure();

    std::vector<Entry> m_entries;
    TMemViewStore m_default;
    QString m_currentView;
    QString m_loadedViewName;
    std::unique_ptr<StoredGridView> m_view;
};

} // namespace layout
