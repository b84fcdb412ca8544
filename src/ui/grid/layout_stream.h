#pragma once
// The layout stream of a table view: its columns (order, name, field, caption, visibility, width,
// sorting, grouping), optionally the filter with its active state and the summaries, and the
// footer options, in our own versioned binary format:
//
//   "PLXL"  u16 version  u32 body length  body  u32 CRC-32 of everything before it
//
// (little-endian; texts are u32 byte count + UTF-8). A stream that is damaged in any way (wrong
// signature, unknown version, cut short, bytes changed, values out of range) is rejected with
// core::Error before anything is applied, so the view stays as it was.

#include <QByteArray>

namespace ui::grid {

class TableView;

struct LayoutStreamOptions {
    bool filter = true;        // store / restore the filter and its active flag
    bool summaries = true;     // store / restore footer and group summaries
    bool createMissing = false; // restore: create columns the stream has and the view lacks
    bool deleteExtra = false;   // restore: delete columns the view has and the stream lacks
};

class LayoutStream {
public:
    static constexpr quint16 kVersion = 1;

    static QByteArray store(const TableView &view, const LayoutStreamOptions &options = LayoutStreamOptions());
    static void restore(TableView &view, const QByteArray &bytes, const LayoutStreamOptions &options = LayoutStreamOptions());
};

} // namespace ui::grid
