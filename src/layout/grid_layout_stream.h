#pragma once
// The byte format of a table view's layout stream, our own and versioned:
//
//   "PLXL"  u16 version  u32 body length  body  u32 CRC-32 (zlib's) of everything before it
//
// Little-endian; texts are u32 byte count + UTF-8. Body: u8 option flags (bit 0 footer, bits 1-2
// group footers, bit 3 group-by box), u8 parts (bit 0 filter, bit 1 summaries), u16 column count,
// the columns, then the filter when present. read() rejects a stream damaged in any way (wrong
// signature, unknown version, cut short, bytes changed, values out of range) with core::Error;
// it never returns a partly read layout.

#include "layout/grid_layout.h"

#include <QByteArray>

namespace layout {

class GridLayoutStream {
public:
    static constexpr quint16 kVersion = 1;
    static constexpr qsizetype kEnvelopeSize = 14; // signature, version, length, checksum

    static QByteArray write(const GridLayout &layout);
    static GridLayout read(const QByteArray &bytes);

    // CRC-32 of the first size bytes (the checksum the envelope carries).
    static quint32 checksum(const char *data, qsizetype size);
};

} // namespace layout
