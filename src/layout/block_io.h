#pragma once
// Little-endian integers and exact-length reads on a QIODevice, with the stream errors of the
// layout files: a short read is "Stream read error", a short write "Stream write error" (both
// core::Error). Reads never allocate more than the device actually delivers, so a length field
// of 2 GB in a damaged file costs nothing.

#include <QByteArray>
#include <QIODevice>
#include <QtGlobal>

namespace layout {

// Up to size bytes, fewer only at the end of the device.
QByteArray readUpTo(QIODevice &device, qint64 size);
// Exactly size bytes, else "Stream read error".
QByteArray readExact(QIODevice &device, qint64 size);
// All of bytes, else "Stream write error".
void writeAll(QIODevice &device, const QByteArray &bytes);

void appendInt32(QByteArray &bytes, qint32 value);
void appendUInt16(QByteArray &bytes, quint16 value);
// The value at offset (which must leave room for it).
qint32 int32At(const QByteArray &bytes, qsizetype offset);
quint16 uint16At(const QByteArray &bytes, qsizetype offset);

} // namespace layout
