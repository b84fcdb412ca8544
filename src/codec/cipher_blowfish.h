#pragma once
// Blowfish under a key derived from a key text, with the block chaining of the template format:
// the feedback value F starts as V, the encryption of a fixed constant block under the key;
//   decode C:  P = D(C) xor F,  F = F xor C
//   encode P:  C = E(P xor F),  F = F xor C
// and a message's last 1 to 7 bytes are xored, in both directions, with E(F).
// Changing the constant, the chaining or the final-part rule makes every existing template
// unreadable: the golden bytes in the tests guard them.

#include "codec/protection.h"

#include <QByteArray>
#include <array>
#include <memory>

namespace codec {

class TCipher_Blowfish : public TProtection {
public:
    static constexpr int BlockSize = 8;
    using Block = std::array<unsigned char, BlockSize>;

    TCipher_Blowfish();
    ~TCipher_Blowfish() override;
    TCipher_Blowfish(const TCipher_Blowfish &) = delete;
    TCipher_Blowfish &operator=(const TCipher_Blowfish &) = delete;
    TCipher_Blowfish(TCipher_Blowfish &&) noexcept;
    TCipher_Blowfish &operator=(TCipher_Blowfish &&) noexcept;

    // Keys the cipher with the RIPEMD-256 digest of the key text's bytes (32 bytes) and starts a
    // message.
    void initKey(const QByteArray &keyText);
    // Keys the cipher with raw key bytes, 4 to 56 of them as the published Blowfish allows, and
    // starts a message. Other lengths raise core::Error.
    void setRawKey(const QByteArray &key);

    // RIPEMD-256 digest, 32 bytes.
    static QByteArray digest(const QByteArray &data);

    // One block with the current key (no chaining). Raise core::Error before a key is set.
    Block encryptBlock(const Block &in) const;
    Block decryptBlock(const Block &in) const;

    void reset() override;
    void encode(char *data, qsizetype size) override;
    void decode(char *data, qsizetype size) override;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
    Block m_chainStart{};
    Block m_feedback{};

    void finalPart(char *data, qsizetype size);
};

} // namespace codec
