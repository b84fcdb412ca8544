/*
 * Provides the raw pieces of the layout files: bounded reads from a QIODevice, whole-buffer
 * writes, and little-endian 32- and 16-bit integers appended to or taken from byte arrays.
 * readExact is built on readUpTo and turns any shortfall into core::Error, as writeAll does for a
 * partial write.
 */
#include "layout/block_io.h"

#include "core/errors.h"

namespace layout {

QByteArray readUpTo(QIODevice &device, qint64 size)
{
    // Reading in 64 KiB pieces makes the buffer grow only with bytes actually delivered, not with
    // the requested size.
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray bytes;
    while (size > 0) {
        const QByteArray part = device.read(std::min(size, kChunk));
        // An empty read means the end of the device or an error; either way the loop stops with
        // what it has.
        if (part.isEmpty())
            break;
        bytes.append(part);
        size -= part.size();
    }
    return bytes;
}

QByteArray readExact(QIODevice &device, qint64 size)
{
    QByteArray bytes = readUpTo(device, size);
    if (bytes.size() != size)
        throw core::Error(QStringLiteral("Stream read error"));
    return bytes;
}

void writeAll(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        throw core::Error(QStringLiteral("Stream write error"));
}

void appendInt32(QByteArray &bytes, qint32 value)
{
    // Shifting the unsigned copy keeps the bytes of negative values well defined. For example,
    // 0x01102002 is appended as 02 20 10 01.
    const quint32 v = quint32(value);
    for (int i = 0; i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xFF));
}

void appendUInt16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

qint32 int32At(const QByteArray &bytes, qsizetype offset)
{
    Q_ASSERT(offset >= 0 && offset + 4 <= bytes.size());
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(bytes[offset + i])) << (8 * i);
    return qint32(v);
}

quint16 uint16At(const QByteArray &bytes, qsizetype offset)
{
    Q_ASSERT(offset >= 0 && offset + 2 <= bytes.size());
    // The first byte is the low one: bytes 34 12 give 0x1234.
    return quint16(quint8(bytes[offset]) | (quint8(bytes[offset + 1]) << 8));
}

} // namespace layout
