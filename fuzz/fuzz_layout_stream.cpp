// The grid's layout stream reader. The input is taken as the body: the envelope (signature,
// version, length, checksum) is made around it, so mutations reach the body's parser instead of
// dying at the checksum. Whatever parses writes back to bytes that parse and write identically.
#include "core/errors.h"
#include "layout/grid_layout_stream.h"

#include <cstdlib>

namespace {
QByteArray envelope(const QByteArray &body)
{
    QByteArray bytes("PLXL");
    auto put = [&bytes](quint64 v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    put(layout::GridLayoutStream::kVersion, 2);
    put(quint64(body.size()), 4);
    bytes.append(body);
    put(layout::GridLayoutStream::checksum(bytes.constData(), bytes.size()), 4);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    layout::GridLayout parsed;
    try {
        parsed = layout::GridLayoutStream::read(envelope(body));
    } catch (const core::Error &) {
        return 0;
    }
    const QByteArray written = layout::GridLayoutStream::write(parsed);
    const QByteArray rewritten = layout::GridLayoutStream::write(layout::GridLayoutStream::read(written));
    if (rewritten != written)
        std::abort();
    return 0;
}
