#pragma once
// The zlib stage. Its stored form (before the next stage) is
//   "ZL", L (signed 32-bit little-endian), zlib stream (level 9 when made here)
// and decodes to the first L inflated bytes. Stored bytes that do not begin with "ZL" and a
// positive L are themselves the content and are passed through unchanged.

#include "codec/compress.h"

namespace codec {

class TCompress_ZLIB : public TCompress {
public:
    explicit TCompress_ZLIB(TProtection *next = nullptr);

    // Cuts target at its current position and writes the content there, then cuts it after the
    // content. A damaged zlib stream, or one that ends before L bytes, raises core::Error
    // "Invalid compressed Data detected." with the bytes inflated so far left in target. The work
    // is bounded by the stream itself, whatever L claims.
    void decode(QIODevice &source, QIODevice &target, qint64 count) override;
    // L is the number of bytes actually read (at most count). More than 2^31-1 bytes raise
    // core::Error. An empty source gives L = 0, which decodes to the stored form itself.
    void encode(QIODevice &source, QIODevice &target, qint64 count) override;

    static QString invalidDataText();

private:
    static void inflateTo(const QByteArray &stored, qint64 length, QIODevice &target);
};

} // namespace codec
