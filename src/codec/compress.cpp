#include "codec/compress.h"

#include "codec/protection.h"
#include "core/errors.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>

namespace codec {

namespace {
[[noreturn]] void streamError(const QIODevice &device)
{
    QString text = device.errorString();
    if (text.isEmpty())
        text = QStringLiteral("Stream read error");
    throw core::Error(text);
}

// Fills up to size bytes, reading again after short reads, so that every piece but the last is
// whole and the cipher's final-part rule only ever meets the true end of the source.
qint64 readPiece(QIODevice &source, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = source.read(data + got, size - got);
        if (n < 0)
            streamError(source);
        if (n == 0 && !source.waitForReadyRead(0))
            break;
        got += n;
    }
    return got;
}

// Reads as readSource does; each piece goes through the stage (when there is one) as it arrives.
QByteArray readThrough(QIODevice &source, qint64 count, TProtection *stage)
{
    if (count < 0 && !source.isSequential() && !source.seek(0))
        streamError(source);
    if (stage)
        stage->reset();
    QByteArray bytes;
    char piece[TCompress::PieceSize];
    while (count < 0 || bytes.size() < count) {
        const qint64 want = count < 0 ? TCompress::PieceSize : qMin<qint64>(TCompress::PieceSize, count - bytes.size());
        const qint64 got = readPiece(source, piece, want);
        if (stage)
            stage->decode(piece, qsizetype(got));
        bytes.append(piece, qsizetype(got));
        if (got < want)
            break;
    }
    return bytes;
}
} // namespace

TCompress::TCompress(TProtection *next) : m_next(next) { }

TCompress::~TCompress() = default;

QByteArray TCompress::readSource(QIODevice &source, qint64 count) { return readThrough(source, count, nullptr); }

QByteArray TCompress::readDecoded(QIODevice &source, qint64 count) { return readThrough(source, count, m_next); }

void TCompress::encodeInPlace(QByteArray &bytes)
{
    if (!m_next)
        return;
    m_next->reset();
    m_next->encode(bytes.data(), bytes.size());
}

void TCompress::writeAll(QIODevice &target, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 n = target.write(data, size);
        if (n <= 0)
            streamError(target);
        data += n;
        size -= n;
    }
}

void TCompress::cutAt(QIODevice &target, qint64 pos)
{
    if (auto *file = qobject_cast<QFileDevice *>(&target)) {
        if (!file->flush() || !file->resize(pos))
            streamError(target);
    } else if (auto *buffer = qobject_cast<QBuffer *>(&target)) {
        buffer->buffer().truncate(qsizetype(pos));
    } else {
        return;
    }
    if (!target.seek(pos))
        streamError(target);
}

} // namespace codec
