// Feeds arbitrary bytes to the template decoder. The first byte picks how the rest is used:
// even: as a template file, exactly as it would lie beside the program;
// odd:  as the decrypted bytes of a template (enciphered here first), so that the fuzzer
//       reaches the "ZL" header, L and the zlib stream directly.
// The decoded content is checked against what the format promises.

#include "codec/cipher_blowfish.h"
#include "codec/compress_zlib.h"
#include "codec/en_dec_compress.h"
#include "core/errors.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool asPlaintext = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    static const QString key = codec::TemplateKeyText();

    QByteArray templateBytes = bytes;
    if (asPlaintext) {
        codec::TCipher_Blowfish cipher;
        cipher.initKey(key.toLatin1());
        cipher.encode(templateBytes.data(), templateBytes.size());
    }

    QBuffer source;
    source.setData(templateBytes);
    source.open(QIODevice::ReadOnly);
    const QByteArray prefix("prefix");
    QBuffer target;
    target.setData(prefix + QByteArray(64, 'o'));
    target.open(QIODevice::ReadWrite);
    target.seek(prefix.size());

    bool failed = false;
    try {
        codec::DecodeStream(source, target, key);
    } catch (const core::Error &e) {
        if (e.message() != codec::TCompress_ZLIB::invalidDataText())
            std::abort();
        failed = true;
    }
    const QByteArray &out = target.data();
    if (!out.startsWith(prefix))
        std::abort();
    if (asPlaintext && !failed) {
        const bool zl = bytes.size() >= 6 && bytes.startsWith("ZL");
        const qint32 length = zl ? qFromLittleEndian<qint32>(bytes.constData() + 2) : 0;
        if (zl && length >= 1) {
            if (out.size() - prefix.size() != length)
                std::abort();
        } else if (out.mid(prefix.size()) != bytes) {
            std::abort();
        }
    }
    if (asPlaintext && failed && !(bytes.size() >= 6 && bytes.startsWith("ZL")))
        std::abort();
    return 0;
}
