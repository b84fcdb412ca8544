#pragma once
// The layout stream of a table view: its columns (order, name, field, caption, visibility, width,
// sorting, grouping), optionally the filter with its active state and the summaries, and the
// footer options. The bytes are layout::GridLayoutStream's; this class only moves values between
// the view and that format. A damaged stream is rejected with core::Error before anything is
// applied, so the view stays as it was.

#include "layout/grid_layout.h"

#include <QByteArray>

namespace ui::grid {

class TableView;

struct LayoutStreamOptions {
    bool filter = true;         // store / restore the filter and its active flag
    bool summaries = true;      // store / restore footer and group summaries
    bool createMissing = false; // restore: create columns the stream has and the view lacks
    bool deleteExtra = false;   // restore: delete columns the view has and the stream lacks
};

class LayoutStream {
public:
    static QByteArray store(const TableView &view, const LayoutStreamOptions &options = LayoutStreamOptions());
    static void restore(TableView &view, const QByteArray &bytes,
                        const LayoutStreamOptions &options = LayoutStreamOptions());

    // The view's layout as values, and applying such values (which cannot fail).
    static layout::GridLayout capture(const TableView &view, const LayoutStreamOptions &options);
    static void apply(TableView &view, const layout::GridLayout &layout, const LayoutStreamOptions &options);
};

} // namespace ui::grid
