#pragma once
// TGridViewStore: the named views of every table view of one grid control, chosen in an editable
// combo box (the view chooser) and kept in one file, folder + grid name + ".gvstore".
//
// The chooser lists " Простой список" (the layout the program built, never stored) and the views
// of the grid view on screen. Confirming a new name (Enter) makes a view of the layout on screen,
// choosing a name applies its view, confirming an empty text deletes the view on screen. A view
// is stored when it is left (another view, another level) - not by Save, which writes the views
// as they stand.
//
// Neither the grid nor the combo box is owned; the store follows both with QPointers and gives
// the grid its previous tab-change handler back when it lets go of it. Errors are core::Error:
// Load without a grid "Грид не установлен!", broken invariants "Assertion failure", reading and
// writing errors of the file as layout::TStoreList throws them. Slots run inside core::guard.

#include "layout/store_list.h"
#include "ui/grid/grid_control.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <memory>

namespace ui {

class TGridViewStore : public QObject {
    Q_OBJECT
public:
    // ownerForm receives nothing but focus requests; it is not owned.
    explicit TGridViewStore(QWidget *ownerForm, QObject *parent = nullptr);
    // Lets go of the grid and the chooser; nothing is saved.
    ~TGridViewStore() override;

    // Folder of the store file, with a trailing separator.
    void SetFolder(const QString &folder);
    void SetGrid(grid::GridControl *grid);
    void SetViewEdit(QComboBox *edit);
    // Reads the store file, when there is one, into the store list. A file that cannot be read
    // whole is copied to the same name + ".damaged" before the error goes on; the lists read
    // before the damage stay.
    void Load();
    // Writes the store file; a store without named views deletes it instead.
    void Save();
    void SetActive(bool active);
    void Clear() { SetGrid(nullptr); }

    void GridActiveTabChanged(grid::GridControl &grid, grid::GridLevel *level);
    void ViewEditValueChanged();
    void SelectGridView(const QString &name);

    bool isActive() const { return m_active; }
    grid::GridControl *grid() const { return m_grid; }
    QComboBox *viewEdit() const { return m_edit; }
    // The store list while a grid is attached, else nullptr.
    layout::TStoreList *storeList() const { return m_storeList.get(); }
    const QString &currentGridViewName() const { return m_currentName; }
    // The store file's full name: the folder given, or the per-user folder when that one is
    // empty or cannot be written to. Empty while no grid is attached.
    QString fileName() const;

private:
    void fillEdit(const layout::TViewStoreList &list);
    void lockedSetEditText(const QString &text);

    grid::GridControl::TabChangedHandler m_previousHandler;
    QPointer<grid::GridControl> m_grid;
    QString m_folder;
    QPointer<QComboBox> m_edit;
    QPointer<QWidget> m_ownerForm;
    bool m_lock = false;
    std::unique_ptr<layout::TStoreList> m_storeList;
    QString m_currentName;
    bool m_active = false;
    QList<QMetaObject::Connection> m_editConnections;
};

} // namespace ui
