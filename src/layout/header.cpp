/*
 * Writes and reads the fixed block header of the layout files through the block_io helpers.
 * SaveHeader first updates the object's own fields from its arguments, then writes them, followed
 * by the Windows-1251 description. LoadHeader fills the same fields in stream order, checking the
 * signature and block type before it reads the description's length and bytes.
 */
#include "layout/header.h"

#include "core/errors.h"
#include "core/text_codec.h"
#include "layout/block_io.h"

namespace layout {

namespace {
[[noreturn]] void fail(const char *text) { throw core::Error(QString::fromLatin1(text)); }
} // namespace

void THeader::SaveHeader(QIODevice &stream, quint16 type, qint32 newCount)
{
    signature = kSignature;
    if (type != 0)
        blockType = type;
    if (newCount > 0)
        count = newCount;
    // The length written is the byte count of the encoded description, not its character count.
    const QByteArray text = core::toCp1251(description);
    QByteArray bytes;
    appendInt32(bytes, qint32(signature));
    appendUInt16(bytes, blockType);
    appendInt32(bytes, count);
    appendInt32(bytes, qint32(text.size()));
    bytes.append(text);
    writeAll(stream, bytes);
}

void THeader::LoadHeader(QIODevice &stream, quint16 expectedType)
{
    // The description is cleared first, so any failure below leaves it empty.
    description.clear();
    // The ten fixed bytes are signature, type and count. The description length is read
    // separately, so that a missing length gets its own check.
    const QByteArray head = readUpTo(stream, 10);
    if (head.size() < 10)
        fail("STREAM READCOUNT ERROR");
    signature = quint32(int32At(head, 0));
    blockType = uint16At(head, 4);
    count = int32At(head, 6);
    if (signature != kSignature)
        fail("STREAM SIGNATURE ERROR");
    if (expectedType != 0 && blockType != expectedType)
        fail("STREAM BLOCK TYPE ERROR");
    const QByteArray length = readUpTo(stream, 4);
    if (length.size() < 4)
        fail("STREAM READCOUNT ERROR");
    const qint32 n = int32At(length, 0);
    // Zero or a negative length means no description, and nothing more is read.
    if (n <= 0)
        return;
    // readUpTo grows only with the data delivered, so a huge n in a damaged file allocates no more
    // than the stream holds.
    const QByteArray text = readUpTo(stream, n);
    if (text.size() < n)
        fail("STREAM Description read error");
    description = core::fromCp1251(text);
}

} // namespace layout
