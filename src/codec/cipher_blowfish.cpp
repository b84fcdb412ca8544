/*
 * Blowfish encryption with Crypto++ in a block-chained mode, used for both encoding and decoding.
 * A key is set with initKey, which hashes text, or with setRawKey. That key fixes the chain start
 * E(ChainConstant). The running feedback block starts there and is advanced block by block by
 * encode or decode. The two directions share this feedback, so reset() must come before switching
 * direction or starting a new stream. Any tail shorter than a block is XORed with a keystream
 * rather than padded.
 */
#include "codec/cipher_blowfish.h"

#include "core/errors.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <cstring>

namespace codec {

namespace {
// The block V is made from. Any value serves, as long as every template is made with the same one.
constexpr TCipher_Blowfish::Block ChainConstant = {0x3A, 0x71, 0xC5, 0x0E, 0x96, 0x2B, 0xD4, 0x58};
} // namespace

// Both key schedules are built together in setRawKey; while m_keys is null, encryptBlock and
// decryptBlock throw.
struct TCipher_Blowfish::Keys {
    CryptoPP::Blowfish::Encryption encryption;
    CryptoPP::Blowfish::Decryption decryption;
};

TCipher_Blowfish::TCipher_Blowfish() = default;
TCipher_Blowfish::~TCipher_Blowfish() = default;
TCipher_Blowfish::TCipher_Blowfish(TCipher_Blowfish &&) noexcept = default;
TCipher_Blowfish &TCipher_Blowfish::operator=(TCipher_Blowfish &&) noexcept = default;

QByteArray TCipher_Blowfish::digest(const QByteArray &data)
{
    // The digest is always 32 bytes, so a key from initKey always passes setRawKey's length check.
    CryptoPP::RIPEMD256 hash;
    QByteArray out(int(CryptoPP::RIPEMD256::DIGESTSIZE), Qt::Uninitialized);
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte *>(out.data()),
                         reinterpret_cast<const CryptoPP::byte *>(data.constData()), size_t(data.size()));
    return out;
}

void TCipher_Blowfish::initKey(const QByteArray &keyText) { setRawKey(digest(keyText)); }

void TCipher_Blowfish::setRawKey(const QByteArray &key)
{
    const auto length = size_t(key.size());
    if (length < CryptoPP::Blowfish::MIN_KEYLENGTH || length > CryptoPP::Blowfish::MAX_KEYLENGTH)
        throw core::Error(QStringLiteral("Invalid Blowfish key length %1").arg(key.size()));
    // The new schedules replace m_keys only after both SetKey calls, so a rejected length leaves
    // the previous key in use.
    auto keys = std::make_unique<Keys>();
    const auto *bytes = reinterpret_cast<const CryptoPP::byte *>(key.constData());
    keys->encryption.SetKey(bytes, length);
    keys->decryption.SetKey(bytes, length);
    m_keys = std::move(keys);
    // Must follow the assignment to m_keys, because encryptBlock needs the new key.
    m_chainStart = encryptBlock(ChainConstant);
    reset();
}

TCipher_Blowfish::Block TCipher_Blowfish::encryptBlock(const Block &in) const
{
    if (!m_keys)
        throw core::Error(QStringLiteral("Blowfish cipher has no key"));
    Block out;
    m_keys->encryption.ProcessBlock(in.data(), out.data());
    return out;
}

TCipher_Blowfish::Block TCipher_Blowfish::decryptBlock(const Block &in) const
{
    if (!m_keys)
        throw core::Error(QStringLiteral("Blowfish cipher has no key"));
    Block out;
    m_keys->decryption.ProcessBlock(in.data(), out.data());
    return out;
}

void TCipher_Blowfish::reset() { m_feedback = m_chainStart; }

void TCipher_Blowfish::encode(char *data, qsizetype size)
{
    // For example, size 20 with 8-byte blocks gives whole = 16: two chained blocks, then 4 bytes
    // through finalPart.
    const qsizetype whole = size - size % BlockSize;
    for (qsizetype at = 0; at < whole; at += BlockSize) {
        Block block;
        std::memcpy(block.data(), data + at, BlockSize);
        for (int i = 0; i < BlockSize; ++i)
            block[i] ^= m_feedback[i];
        block = encryptBlock(block);
        for (int i = 0; i < BlockSize; ++i)
            m_feedback[i] ^= block[i];
        std::memcpy(data + at, block.data(), BlockSize);
    }
    finalPart(data + whole, size - whole);
}

void TCipher_Blowfish::decode(char *data, qsizetype size)
{
    const qsizetype whole = size - size % BlockSize;
    for (qsizetype at = 0; at < whole; at += BlockSize) {
        Block cipher;
        std::memcpy(cipher.data(), data + at, BlockSize);
        Block plain = decryptBlock(cipher);
        for (int i = 0; i < BlockSize; ++i) {
            plain[i] ^= m_feedback[i];
            m_feedback[i] ^= cipher[i];
        }
        std::memcpy(data + at, plain.data(), BlockSize);
    }
    finalPart(data + whole, size - whole);
}

// The same in both directions: a keystream of E(F), so no padding is ever stored.
void TCipher_Blowfish::finalPart(char *data, qsizetype size)
{
    if (size <= 0)
        return;
    // The feedback is not advanced here. A stream split across calls matches a single call only if
    // every earlier piece is a whole number of blocks.
    const Block stream = encryptBlock(m_feedback);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(static_cast<unsigned char>(data[i]) ^ stream[size_t(i)]);
}

} // namespace codec
