/*
 * Builds and reads the payload of one stored view, which is an eight-byte prefix holding the flags
 * and the column count, followed by the grid's layout stream. It also writes and reads that
 * payload as a type-17 block: the header carries the view name and the payload length. The
 * accessors check that the payload is at least as long as its prefix before reading from it.
 */
#include "layout/mem_view_store.h"

#include "core/errors.h"
#include "layout/block_io.h"
#include "layout/header.h"

namespace layout {

QByteArray TMemViewStore::makePayload(qint32 flags, qint32 columnCount, const QByteArray &layoutStream)
{
    QByteArray bytes;
    bytes.reserve(kPrefixSize + layoutStream.size());
    appendInt32(bytes, flags);
    appendInt32(bytes, columnCount);
    bytes.append(layoutStream);
    return bytes;
}

qint32 TMemViewStore::flags() const
{
    if (m_stream.size() < kPrefixSize)
        throw core::Error(QStringLiteral("Stream read error"));
    return int32At(m_stream, 0);
}

QByteArray TMemViewStore::layoutStream() const
{
    if (m_stream.size() < kPrefixSize)
        throw core::Error(QStringLiteral("Stream read error"));
    return m_stream.mid(kPrefixSize);
}

void TMemViewStore::SaveBlock(QIODevice &stream, const QString &viewName) const
{
    THeader header;
    header.description = viewName;
    // The header's count is the payload size in bytes; LoadBlock reads it back as the exact number
    // of bytes to take.
    header.SaveHeader(stream, THeader::kView, qint32(m_stream.size()));
    writeAll(stream, m_stream);
}

QString TMemViewStore::LoadBlock(QIODevice &stream)
{
    THeader header;
    header.LoadHeader(stream, THeader::kView);
    if (header.count < 0)
        throw core::Error(QStringLiteral("Stream read error"));
    m_stream = readExact(stream, header.count);
    return header.description;
}

} // namespace layout
