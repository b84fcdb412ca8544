#pragma once
// Base of the compression stages. A stage stores its output through its next stage (a cipher),
// which it does not own; without one the stored bytes are the stage's own bytes.
// Streams are read and written in pieces of PieceSize bytes.

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace codec {

class TProtection;

class TCompress {
public:
    static constexpr qsizetype PieceSize = 4096;

    explicit TCompress(TProtection *next = nullptr);
    virtual ~TCompress();
    TCompress(const TCompress &) = delete;
    TCompress &operator=(const TCompress &) = delete;

    TProtection *next() const { return m_next; }
    void setNext(TProtection *next) { m_next = next; }

    // Decodes count bytes of source (a negative count: the whole source from its start) into
    // target at target's current position. Errors raise core::Error.
    virtual void decode(QIODevice &source, QIODevice &target, qint64 count) = 0;
    // Encodes count bytes of source (negative: the whole source from its start) into target at
    // target's current position. Errors raise core::Error.
    virtual void encode(QIODevice &source, QIODevice &target, qint64 count) = 0;

protected:
    // Up to count bytes of source (negative: all of it from its start), stopping early where the
    // source ends; the memory taken follows what the source really holds, not count.
    static QByteArray readSource(QIODevice &source, qint64 count);
    // readSource, each piece decoded by the next stage as it arrives, as one message.
    QByteArray readDecoded(QIODevice &source, qint64 count);
    // Encodes the bytes in place through the next stage, as one message.
    void encodeInPlace(QByteArray &bytes);

    static void writeAll(QIODevice &target, const char *data, qint64 size);
    // Drops everything of target from pos on (files and memory buffers; a sequential device
    // cannot be cut and is left as it is) and moves the position there.
    static void cutAt(QIODevice &target, qint64 pos);

private:
    TProtection *m_next;
};

} // namespace codec
