/*
 * Keeps a TStoreList of named views for each grid view name and moves those views between the
 * grid, the view chooser and the store file. SetGrid installs a tab-change hook that leads through
 * GridActiveTabChanged to SelectGridView. SelectGridView stores the view being left, finds or
 * creates the list for the new grid view, applies the view loaded for it and refills the chooser.
 * Confirmations in the chooser reach ViewEditValueChanged. m_lock is set around the store's own
 * changes to the combo box, and ViewEditValueChanged returns while it is set. Nothing is selected
 * until SetActive(true).
 */
#include "ui/shell/grid_view_store.h"

#include "core/errors.h"
#include "core/utils.h"
#include "ui/grid/grid_level.h"
#include "ui/grid/grid_table.h"
#include "ui/grid/table_view.h"
#include "ui/shell/view_store_table_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>

namespace ui {

using layout::TViewStoreList;

namespace {
// Broken invariants are raised as an ordinary core::Error with this message.
[[noreturn]] void assertionFailure() { throw core::Error(QStringLiteral("Assertion failure")); }

// A null view gives a null handle, which is passed on as it is.
std::unique_ptr<layout::StoredGridView> handleOf(grid::TableView *view)
{
    return view ? std::make_unique<ViewStoreTableView>(view) : nullptr;
}
} // namespace

TGridViewStore::TGridViewStore(QWidget *ownerForm, QObject *parent) : QObject(parent), m_ownerForm(ownerForm) { }

TGridViewStore::~TGridViewStore()
{
    Clear();
    for (const auto &c : m_editConnections)
        disconnect(c);
}

void TGridViewStore::SetFolder(const QString &folder) { m_folder = folder; }

// A folder that is empty, is not a directory or cannot be written to is replaced by the per-user
// data folder named after the application.
QString TGridViewStore::fileName() const
{
    if (!m_grid)
        return QString();
    QString folder = m_folder;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isWritable())
        folder = core::GetUserDataFolder(QStringLiteral("orvel\\") + QCoreApplication::applicationName(), true);
    return core::AddBackslash(folder) + m_grid->name() + QStringLiteral(".gvstore");
}

// The old list goes first and the old grid gets its earlier handler back before the new grid's
// handler is saved and replaced; with a null grid no store list remains.
void TGridViewStore::SetGrid(grid::GridControl *newGrid)
{
    m_storeList.reset();
    if (m_grid)
        m_grid->onActiveTabChanged = std::move(m_previousHandler);
    m_previousHandler = nullptr;
    m_grid = newGrid;
    if (m_edit) {
        m_lock = true;
        m_edit->clear();
        m_edit->setEditText(QString());
        m_lock = false;
    }
    if (!newGrid)
        return;
    m_storeList = std::make_unique<layout::TStoreList>();
    m_previousHandler = newGrid->onActiveTabChanged;
    // The hook captures this; Clear in the destructor puts the earlier handler back while the grid
    // is still attached.
    newGrid->onActiveTabChanged = [this](grid::GridControl &g, grid::GridLevel *level) {
        core::guard([&] { GridActiveTabChanged(g, level); });
    };
}

void TGridViewStore::SetViewEdit(QComboBox *edit)
{
    m_lock = true;
    // Earlier connections are dropped first, so calling this again does not deliver one
    // confirmation twice.
    for (const auto &c : m_editConnections)
        disconnect(c);
    m_editConnections.clear();
    m_edit = edit;
    if (edit) {
        // The chooser's list is ours: a confirmed text is never added to it by the box itself.
        edit->setEditable(true);
        edit->setInsertPolicy(QComboBox::NoInsert);
        auto changed = [this] { core::guard([this] { ViewEditValueChanged(); }); };
        m_editConnections << connect(edit->lineEdit(), &QLineEdit::returnPressed, this, changed);
        m_editConnections << connect(edit, &QComboBox::activated, this, changed);
        edit->setEditText(QString());
    }
    m_lock = false;
}

// Requires a grid, since the store list exists only then. A missing file leaves the lists as they
// are, and the lists are cleared only after the file opens.
void TGridViewStore::Load()
{
    if (!m_grid)
        throw core::Error(QStringLiteral("Грид не установлен!"));
    QFile file(fileName());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    m_storeList->Clear();
    try {
        m_storeList->LoadFromStream(file);
    } catch (const core::Error &) {
        // The next Save writes what could be read over this file; the whole of it is kept aside.
        file.close();
        const QString copy = file.fileName() + QStringLiteral(".damaged");
        // QFile::copy does not overwrite an existing target, so an older copy is removed first.
        QFile::remove(copy);
        QFile::copy(file.fileName(), copy);
        throw;
    }
}

void TGridViewStore::Save()
{
    if (!m_storeList)
        return;
    const QString name = fileName();
    // The store is serialised to memory first, so an empty result can delete the file instead of
    // writing an empty one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    m_storeList->SaveToStream(buffer);
    if (buffer.data().isEmpty()) {
        QFile::remove(name);
        return;
    }
    // Written beside and renamed over the old file: a failure never leaves half a store behind.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw core::Error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(name), file.errorString()));
    // A short write and a failed commit both throw; an uncommitted QSaveFile leaves the old file
    // in place.
    if (file.write(buffer.data()) != buffer.data().size() || !file.commit())
        throw core::Error(QStringLiteral("Stream write error"));
}

void TGridViewStore::SetActive(bool active)
{
    m_active = active;
    if (!active)
        return;
    // With the name cleared, SelectGridView neither skips the view on screen nor stores it under
    // the old name; it applies the loaded view afresh.
    m_currentName.clear();
    if (m_grid && m_grid->activeView())
        SelectGridView(m_grid->activeView()->name());
}

void TGridViewStore::GridActiveTabChanged(grid::GridControl &g, grid::GridLevel *level)
{
    // Column choosers on every level close on each tab change, even while the store is inactive.
    for (int i = 0; i < g.levelCount(); ++i)
        if (grid::TableView *view = g.level(i)->gridView())
            view->closeColumnChooser();
    if (!m_active)
        return;
    if (m_previousHandler)
        m_previousHandler(g, level);
    // A level without a grid view, or a grid view without a name, selects nothing and keeps
    // m_currentName.
    if (level && level->gridView() && !level->gridView()->name().isEmpty())
        SelectGridView(level->gridView()->name());
}

void TGridViewStore::SelectGridView(const QString &name)
{
    if (name == m_currentName)
        return;
    if (!m_currentName.isEmpty()) {
        // The view being left is stored only when its list is still bound to a grid view.
        TViewStoreList *leaving = m_storeList ? m_storeList->FindViews(m_currentName) : nullptr;
        if (leaving && leaving->gridView())
            leaving->StoreView();
    }
    if (name.isEmpty())
        return;
    if (!m_grid || !m_storeList)
        assertionFailure();
    m_currentName = name;
    grid::TableView *activeView = m_grid->activeView();
    TViewStoreList *list = m_storeList->FindViews(name);
    // On the first visit to a grid view, a list bound to the active table view is created,
    // starting on the simple list.
    if (!list) {
        auto created = std::make_unique<TViewStoreList>(handleOf(activeView));
        created->SetCurrentView(TViewStoreList::kSimpleList);
        list = m_storeList->PutViews(name, std::move(created));
    }
    if (!list->gridView())
        list->AttachView(handleOf(activeView));
    if (!list->gridView() || list->gridView()->name() != name)
        assertionFailure();
    // A view that cannot be applied still leaves the chooser showing this grid view's views.
    QString failure;
    // The loaded name is cleared before it is applied, so it is applied once even if applying it
    // throws.
    if (!list->loadedViewName().isEmpty()) {
        const QString loaded = list->loadedViewName();
        list->setLoadedViewName(QString());
        try {
            list->SetCurrentView(loaded);
        } catch (const core::Error &e) {
            failure = e.message();
        }
    }
    if (list->CurrentView().isEmpty())
        list->SetCurrentView(TViewStoreList::kSimpleList);
    fillEdit(*list);
    // Thrown only after the chooser is filled.
    if (!failure.isEmpty())
        throw core::Error(failure);
}

// Item 0 is the simple list, followed by the list's names in order; MatchFixedString matches
// without regard to case, and when nothing matches the edit text is cleared.
void TGridViewStore::fillEdit(const TViewStoreList &list)
{
    if (!m_edit)
        return;
    m_lock = true;
    m_edit->clear();
    m_edit->addItem(TViewStoreList::kSimpleList);
    for (int i = 0; i < list.count(); ++i)
        m_edit->addItem(list.name(i));
    const int shown = m_edit->findText(list.CurrentView(), Qt::MatchFixedString);
    if (shown >= 0)
        m_edit->setCurrentIndex(shown);
    else
        m_edit->setEditText(QString());
    m_lock = false;
}

void TGridViewStore::ViewEditValueChanged()
{
    if (!m_active || !m_edit || m_lock)
        return;
    if (TViewStoreList *list = m_storeList ? m_storeList->FindViews(m_currentName) : nullptr) {
        // Confirming an empty text while "Sales" is current deletes "Sales", refills the chooser
        // and selects item 0, so the simple list becomes the current view.
        if (m_edit->currentText().isEmpty()) {
            const int index = list->indexOf(list->CurrentView());
            if (index >= 0)
                list->Delete(index);
            fillEdit(*list);
            m_lock = true;
            m_edit->setCurrentIndex(0);
            m_lock = false;
        }
        list->SetCurrentView(m_edit->currentText());
        // A new name has become a view: the chooser lists it from now on.
        fillEdit(*list);
    }
    if (m_grid) {
        // Focus goes to the active view's table, or to the grid when no view is active.
        QWidget *target = m_grid->activeView() ? static_cast<QWidget *>(m_grid->activeView()->table()) : m_grid.data();
        target->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace ui
