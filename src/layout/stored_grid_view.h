#pragma once
// What the view store needs of a grid view, so that the stored-view logic lives below the
// widgets. The widgets layer implements it over its table view; tests may implement it plainly.
// Every operation runs on the user-interface thread. Failures are core::Error.

#include <QByteArray>
#include <QString>

namespace layout {

class StoredGridView {
public:
    virtual ~StoredGridView() = default;

    // False once the grid view behind this handle is gone; no other call is made then.
    virtual bool exists() const = 0;
    virtual QString name() const = 0;
    // A table view bound to a dataset (only such views carry flags and are repaired).
    virtual bool isDataTable() const = 0;

    // The grid's layout stream of the view, filter and summaries included. May throw.
    virtual QByteArray saveLayout() const = 0;
    // Applies a layout stream, creating the items it has and deleting those it lacks, filter and
    // summaries included. Throws on a damaged stream, before anything changes.
    virtual void restoreLayout(const QByteArray &layoutStream) = 0;

    // TMemViewStore flags of the view as shown, and the number of its columns.
    virtual qint32 footerFlags() const = 0;
    virtual qint32 columnCount() const = 0;
    virtual void applyFooterFlags(qint32 flags) = 0;

    // Destroys columns whose field the dataset no longer has, adds a hidden column for each
    // visible field that has none; true when anything changed.
    virtual bool repairColumns() = 0;
    virtual bool isFilterActive() const = 0;
    virtual void setFilterActive(bool active) = 0;
};

} // namespace layout
