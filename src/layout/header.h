#pragma once
// THeader: the block header every layout file is made of.
//
//   offset 0  u32 signature 0x01102002 (bytes 02 20 10 01)
//          4  u16 block type
//          6  i32 count (its meaning depends on the block type)
//         10  i32 description length n (0 or less: no description)
//         14  n bytes of description, Windows-1251, no terminator
//
// All little-endian. Errors are core::Error with the texts below; nothing else is thrown.

#include <QIODevice>
#include <QString>

namespace layout {

class THeader {
public:
    static constexpr quint32 kSignature = 0x01102002u;

    // Block types.
    static constexpr quint16 kStoreFile = 1; // count: grid-view blocks that follow
    static constexpr quint16 kCardFile = 2;  // count: card row records that follow
    static constexpr quint16 kGridView = 15; // description: the grid view's name
    static constexpr quint16 kViews = 16;    // count: views; description: the current view
    static constexpr quint16 kView = 17;     // count: payload length; description: view name

    quint32 signature = 0;
    quint16 blockType = 0;
    qint32 count = 0;
    QString description;

    // Sets the signature, takes blockType unless it is 0 and count when it is above 0 (otherwise
    // keeping the header's own values), then writes the header. Throws "Stream write error".
    void SaveHeader(QIODevice &stream, quint16 blockType, qint32 count);

    // Reads one header and checks it; expectedType 0 accepts any type. Throws
    // "STREAM READCOUNT ERROR" (fewer than 10 bytes, or the stream ends inside the length),
    // "STREAM SIGNATURE ERROR", "STREAM BLOCK TYPE ERROR", "STREAM Description read error".
    // The description is empty unless it was read whole.
    void LoadHeader(QIODevice &stream, quint16 expectedType);
};

} // namespace layout
