/*
 * Keeps the named layouts of one grid view in a case-insensitively sorted vector and moves layouts
 * between them and the grid through the StoredGridView handle. SetCurrentView drives each switch:
 * it stores the view being left with StoreView, then restores the default payload taken at
 * AttachView, restores a stored view with RestoreView, or stores the layout on screen under the
 * new name. StoreView and RestoreView call back into this path: a failing StoreView falls back to
 * kSimpleList, and a repaired RestoreView stores again. For that reason m_currentView is always
 * set before either of them runs.
 */
#include "layout/view_store_list.h"

#include "core/dialog_service.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/utils.h"
#include "layout/header.h"

#include <algorithm>

namespace layout {

const QString TViewStoreList::kSimpleList = QStringLiteral(" Простой список");
const QString TViewStoreList::kFieldsChangedWarning = QStringLiteral("Состав полей изменился. Фильтр отключен.");

TViewStoreList::TViewStoreList(std::unique_ptr<StoredGridView> view) { AttachView(std::move(view)); }

TViewStoreList::~TViewStoreList() = default;

void TViewStoreList::assertionFailure() { throw core::Error(QStringLiteral("Assertion failure")); }

std::vector<TViewStoreList::Entry>::const_iterator TViewStoreList::lowerBound(const QString &name) const
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), name, [](const Entry &e, const QString &n) {
        return e.name.compare(n, Qt::CaseInsensitive) < 0;
    });
}

int TViewStoreList::indexOf(const QString &name) const
{
    const auto it = lowerBound(name);
    if (it == m_entries.end() || it->name.compare(name, Qt::CaseInsensitive) != 0)
        return -1;
    return int(it - m_entries.begin());
}

TMemViewStore *TViewStoreList::FindView(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_entries[std::size_t(i)].view.get();
}

void TViewStoreList::PutView(const QString &name, std::unique_ptr<TMemViewStore> view)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_entries[std::size_t(i)].view = std::move(view);
        return;
    }
    // lowerBound returns a const iterator, so its offset is taken to insert into m_entries at the
    // sorted position.
    m_entries.insert(m_entries.begin() + (lowerBound(name) - m_entries.begin()), Entry{name, std::move(view)});
}

StoredGridView *TViewStoreList::gridView() const { return m_view && m_view->exists() ? m_view.get() : nullptr; }

void TViewStoreList::SetCurrentView(const QString &value)
{
    if (value == m_currentView)
        return;
    // A list that was never shown counts as showing the default layout, so the StoreView call
    // below stores nothing under any name.
    if (m_currentView.isEmpty())
        m_currentView = kSimpleList;
    StoreView();
    m_currentView = value;
    if (value == kSimpleList) {
        // Only the grid's own layout comes back: no flag words, no repair.
        if (StoredGridView *view = gridView())
            view->restoreLayout(m_default.payload());
        return;
    }
    // A known name restores its stored layout. An unknown name leaves the screen as it is and
    // stores it under the new name, so switching to a new name copies the current layout.
    if (FindView(value))
        RestoreView(value);
    else
        StoreView(value);
}

void TViewStoreList::StoreView(const QString &name)
{
    const QString viewName = name.isEmpty() ? m_currentView : name;
    // An empty name has nothing to be stored under (the list was never shown).
    if (viewName == kSimpleList || viewName.isEmpty())
        return;
    StoredGridView *view = gridView();
    if (!view)
        assertionFailure();
    TMemViewStore *stored = FindView(viewName);
    // The entry is created before the grid is asked for its layout, so a failure below finds the
    // entry and removes it.
    if (!stored) {
        auto created = std::make_unique<TMemViewStore>();
        stored = created.get();
        PutView(viewName, std::move(created));
    }
    QByteArray payload;
    try {
        qint32 flags = 0;
        qint32 columns = 0;
        // Only data tables supply flags and a column count; other views store zeros in the prefix.
        if (view->isDataTable()) {
            flags = view->footerFlags();
            columns = view->columnCount();
        }
        payload = TMemViewStore::makePayload(flags, columns, view->saveLayout());
    } catch (const core::Error &) {
        // The grid could not give its layout: the view is dropped and the built layout shown.
        m_currentView.clear();
        SetCurrentView(kSimpleList);
        const int i = indexOf(viewName);
        if (i >= 0)
            m_entries.erase(m_entries.begin() + i);
        return;
    }
    stored->setPayload(std::move(payload));
}

void TViewStoreList::RestoreView(const QString &name)
{
    const QString viewName = name.isEmpty() ? m_currentView : name;
    StoredGridView *view = gridView();
    const TMemViewStore *stored = FindView(viewName);
    if (!view || !stored)
        assertionFailure();
    // The flags are read first because flags() throws on a payload shorter than its prefix, and it
    // does so before restoreLayout has changed the screen.
    const qint32 flags = stored->flags();
    view->restoreLayout(stored->layoutStream());
    if (!view->isDataTable())
        return;
    view->applyFooterFlags(flags);
    if (!view->repairColumns())
        return;
    if (view->isFilterActive()) {
        view->setFilterActive(false);
        core::dialogs().showMessage(core::kApplicationTitle, kFieldsChangedWarning, core::MessageIcon::Warning);
    }
    // Storing the repaired layout means the next restore finds matching columns, so repairColumns
    // reports no change and the warning is not shown again.
    StoreView(viewName);
}

void TViewStoreList::AttachView(std::unique_ptr<StoredGridView> view)
{
    if (!view)
        return;
    m_view = std::move(view);
    m_default.clear();
    // If saveLayout throws, m_view has already been replaced and the default layout is left empty.
    m_default.setPayload(m_view->saveLayout());
}

void TViewStoreList::Delete(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    const QString doomed = m_entries[std::size_t(index)].name;
    // Compared like every other name lookup: with "q1" current the entry "Q1" goes cleanly.
    if (doomed.compare(m_currentView, Qt::CaseInsensitive) == 0)
        SetCurrentView(kSimpleList);
    // Storing the view being left may itself have dropped the entry.
    const int i = indexOf(doomed);
    if (i >= 0)
        m_entries.erase(m_entries.begin() + i);
}

void TViewStoreList::Clear()
{
    m_entries.clear();
    m_default.clear();
    m_currentView.clear();
    m_view.reset();
}

void TViewStoreList::SaveToStream(QIODevice &stream) const
{
    if (m_entries.empty())
        return;
    THeader header;
    // A list read from the file and never shown keeps the current view it was read with.
    header.description = m_currentView.isEmpty() ? m_loadedViewName : m_currentView;
    header.SaveHeader(stream, THeader::kViews, qint32(m_entries.size()));
    for (const Entry &e : m_entries)
        e.view->SaveBlock(stream, e.name);
}

void TViewStoreList::LoadFromStream(QIODevice &stream)
{
    THeader header;
    try {
        header.LoadHeader(stream, THeader::kViews);
        for (qint32 i = 0; i < header.count; ++i) {
            auto view = std::make_unique<TMemViewStore>();
            const QString name = view->LoadBlock(stream);
            // A block with an empty view name is still read, so the stream moves past it, but its
            // view is dropped.
            if (!name.isEmpty())
                PutView(name, std::move(view));
        }
    } catch (const core::Error &) {
        Clear();
    }
    m_loadedViewName = header.description;
}

} // namespace layout
