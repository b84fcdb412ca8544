#include "codec/compress_zlib.h"

#include "core/errors.h"

#include <QIODevice>
#include <QtEndian>

#include <limits>
#include <zlib.h>

namespace codec {

namespace {
constexpr qsizetype HeaderSize = 6;

class Inflater {
public:
    Inflater()
    {
        if (inflateInit(&m_stream) != Z_OK)
            throw core::Error(TCompress_ZLIB::invalidDataText());
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    z_stream *operator->() { return &m_stream; }
    z_stream *get() { return &m_stream; }

private:
    z_stream m_stream{};
};
} // namespace

TCompress_ZLIB::TCompress_ZLIB(TProtection *next) : TCompress(next) { }

QString TCompress_ZLIB::invalidDataText() { return QStringLiteral("Invalid compressed Data detected."); }

void TCompress_ZLIB::decode(QIODevice &source, QIODevice &target, qint64 count)
{
    const QByteArray stored = readDecoded(source, count);
    const qint64 start = target.pos();
    qint32 length = 0;
    const bool zl = stored.size() >= HeaderSize && stored.startsWith("ZL");
    if (zl)
        length = qFromLittleEndian<qint32>(stored.constData() + 2);
    cutAt(target, start);
    if (zl && length >= 1)
        inflateTo(stored, length, target);
    else
        writeAll(target, stored.constData(), stored.size());
    cutAt(target, target.pos());
}

// Inflates into a fixed piece and writes as it goes: a hostile L costs no more than the stream
// really holds, and a stream that ends before L bytes is as damaged as one that fails its checks.
// Bytes past L are not written, but the stream is still read to its end, so that a cut stream or
// a wrong Adler-32 check value is caught whatever L says.
void TCompress_ZLIB::inflateTo(const QByteArray &stored, qint64 length, QIODevice &target)
{
    Inflater zs;
    const char *input = stored.constData() + HeaderSize;
    qint64 inputLeft = stored.size() - HeaderSize;
    char piece[PieceSize];
    qint64 remaining = length;
    for (;;) {
        if (zs->avail_in == 0 && inputLeft > 0) {
            const auto chunk = uInt(qMin<qint64>(inputLeft, std::numeric_limits<uInt>::max()));
            zs->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
            zs->avail_in = chunk;
            input += chunk;
            inputLeft -= chunk;
        }
        const auto want = uInt(remaining > 0 ? qMin<qint64>(PieceSize, remaining) : PieceSize);
        zs->next_out = reinterpret_cast<Bytef *>(piece);
        zs->avail_out = want;
        const int result = inflate(zs.get(), Z_NO_FLUSH);
        const qint64 produced = want - zs->avail_out;
        if (remaining > 0 && produced > 0) {
            Q_ASSERT(produced <= remaining);
            writeAll(target, piece, produced);
            remaining -= produced;
        }
        if (result == Z_STREAM_END)
            break;
        const bool inputUsedUp = zs->avail_in == 0 && inputLeft == 0;
        if (result == Z_BUF_ERROR && !inputUsedUp)
            continue; // no progress this round only because the next input piece is not fed yet
        if (result != Z_OK || (inputUsedUp && zs->avail_out != 0))
            throw core::Error(invalidDataText()); // damaged, or cut before the stream's end
    }
    if (remaining > 0)
        throw core::Error(invalidDataText());
}

void TCompress_ZLIB::encode(QIODevice &source, QIODevice &target, qint64 count)
{
    const QByteArray content = readSource(source, count);
    if (content.size() > std::numeric_limits<qint32>::max())
        throw core::Error(QStringLiteral("Data too large to compress"));
    uLongf packedSize = compressBound(uLong(content.size()));
    QByteArray stored(HeaderSize + qsizetype(packedSize), Qt::Uninitialized);
    stored[0] = 'Z';
    stored[1] = 'L';
    qToLittleEndian<qint32>(qint32(content.size()), stored.data() + 2);
    const int result =
        compress2(reinterpret_cast<Bytef *>(stored.data() + HeaderSize), &packedSize,
                  reinterpret_cast<const Bytef *>(content.constData()), uLong(content.size()), Z_BEST_COMPRESSION);
    if (result != Z_OK)
        throw core::Error(QStringLiteral("Compression failed (zlib error %1)").arg(result));
    stored.truncate(HeaderSize + qsizetype(packedSize));
    encodeInPlace(stored);
    cutAt(target, target.pos());
    writeAll(target, stored.constData(), stored.size());
    cutAt(target, target.pos());
}

} // namespace codec
