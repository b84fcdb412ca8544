// The view store file reader: any bytes either load or fail with core::Error, and whatever loads
// writes back to bytes that read again to the same store.
#include "core/errors.h"
#include "layout/store_list.h"

#include <QBuffer>
#include <cstdlib>

namespace {
QByteArray writeStore(const layout::TStoreList &store)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    store.SaveToStream(b);
    return b.data();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer in;
    in.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    in.open(QIODevice::ReadOnly);
    layout::TStoreList store;
    try {
        store.LoadFromStream(in);
    } catch (const core::Error &) {
        // Lists read before the error stay; they must still write and read back.
    }
    const QByteArray once = writeStore(store);
    QBuffer again;
    again.setData(once);
    again.open(QIODevice::ReadOnly);
    layout::TStoreList back;
    back.LoadFromStream(again); // what we wrote must read without error
    const QByteArray twice = writeStore(back);
    // Descriptions pass through Windows-1251 once; after that the bytes are fixed.
    QBuffer third;
    third.setData(twice);
    third.open(QIODevice::ReadOnly);
    layout::TStoreList last;
    last.LoadFromStream(third);
    if (writeStore(last) != twice)
        std::abort();
    return 0;
}
