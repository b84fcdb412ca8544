#include "codec/cipher_blowfish.h"
#include "codec/compress_zlib.h"
#include "codec/en_dec_compress.h"
#include "core/errors.h"
#include "testutil/testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace codec;

namespace {
using Block = TCipher_Blowfish::Block;

// The block the chaining value is made from; part of the template format.
constexpr Block ChainConstant = {0x3A, 0x71, 0xC5, 0x0E, 0x96, 0x2B, 0xD4, 0x58};

Block blockOf(const QByteArray &bytes)
{
    Block b;
    std::copy_n(bytes.constData(), 8, b.begin());
    return b;
}

QByteArray bytesOf(const Block &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), 8);
}

// The chaining written out from the format's description, using only the single-block
// operations, to check the codec's own chaining against.
QByteArray referenceCipher(const TCipher_Blowfish &cipher, const QByteArray &in, bool encode)
{
    Block feedback = cipher.encryptBlock(ChainConstant);
    QByteArray out;
    qsizetype at = 0;
    for (; at + 8 <= in.size(); at += 8) {
        const Block block = blockOf(in.mid(at, 8));
        Block result;
        if (encode) {
            Block mixed;
            for (int i = 0; i < 8; ++i)
                mixed[i] = block[i] ^ feedback[i];
            result = cipher.encryptBlock(mixed);
            for (int i = 0; i < 8; ++i)
                feedback[i] ^= result[i];
        } else {
            result = cipher.decryptBlock(block);
            for (int i = 0; i < 8; ++i) {
                result[i] ^= feedback[i];
                feedback[i] ^= block[i];
            }
        }
        out += bytesOf(result);
    }
    const Block stream = cipher.encryptBlock(feedback);
    for (int i = 0; at < in.size(); ++at, ++i)
        out += char(static_cast<unsigned char>(in.at(at)) ^ stream[i]);
    return out;
}

TCipher_Blowfish keyedCipher(const QString &keyText = TemplateKeyText())
{
    TCipher_Blowfish cipher;
    cipher.initKey(keyText.toLatin1());
    return cipher;
}

// A template whose decrypted bytes are exactly `stored`.
QByteArray encipher(const QByteArray &stored)
{
    QByteArray bytes = stored;
    TCipher_Blowfish cipher;
    cipher.initKey(TemplateKeyText().toLatin1());
    cipher.encode(bytes.data(), bytes.size());
    return bytes;
}

QByteArray zlibStream(const QByteArray &content, int level = 9)
{
    return qCompress(content, level).mid(4); // qCompress puts a 4-byte length before the zlib stream
}

QByteArray stored(qint32 length, const QByteArray &zlib)
{
    QByteArray header("ZL\0\0\0\0", 6);
    qToLittleEndian<qint32>(length, header.data() + 2);
    return header + zlib;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const core::Error &e) {
        return e.message();
    }
    return QString();
}

// Golden template: the plaintext below encoded with the key text "TundraFoxel".
const QByteArray GoldenPlain = QByteArrayLiteral("Plenarix golden template: members, kinds, contributions.");
const QByteArray GoldenTemplate = QByteArray::fromHex(
    "8cb8a1d4f941bbe07e1f3163b5a30d84369ebaff21a9d74afff23f56b3ce7bd4"
    "e95a596fd5c422247ef4ae6804963d547e16d439841d38fa41010db80fa1eaad"
    "3b4ac1e2");
} // namespace

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    void ripemd256_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65");
    }
    void ripemd256()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, digest);
        QCOMPARE(TCipher_Blowfish::digest(text).toHex(), digest);
    }

    void blowfishVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        auto row = [](const char *name, const char *key, const char *plain, const char *cipher) {
            QTest::newRow(name) << QByteArray::fromHex(key) << QByteArray::fromHex(plain) << QByteArray::fromHex(cipher);
        };
        row("zero", "0000000000000000", "0000000000000000", "4EF997456198DD78");
        row("ones", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A");
        row("3000", "3000000000000000", "1000000000000001", "7D856F9A613063F2");
        row("0123 key", "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096");
        row("fedc key", "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D");
        row("7ca1 key", "7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B");
        // Variable key lengths (set_key vectors), the longest published one included.
        row("key 8", "F0E1D2C3B4A59687", "FEDCBA9876543210", "E87A244E2CC85E82");
        row("key 16", "F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C");
        row("key 24", "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080");
    }
    void blowfishVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        TCipher_Blowfish bf;
        bf.setRawKey(key);
        QCOMPARE(bytesOf(bf.encryptBlock(blockOf(plain))).toHex(), cipher.toHex());
        QCOMPARE(bytesOf(bf.decryptBlock(blockOf(cipher))).toHex(), plain.toHex());
    }

    void blowfishRejectsBadKeyLength()
    {
        TCipher_Blowfish bf;
        QVERIFY(!errorOf([&] { bf.setRawKey(QByteArray(57, 'k')); }).isEmpty());
        QVERIFY(!errorOf([&] { bf.encryptBlock(Block{}); }).isEmpty());
    }

    // Sizes around the block and the 4096-byte piece: the feedback value must carry over from
    // piece to piece, and only the true end may use the final-part rule.
    void chainingMatchesReference_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 7, 8, 9, 4095, 4096, 4097, 4103, 8192 + 13})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void chainingMatchesReference()
    {
        QFETCH(int, size);
        const TCipher_Blowfish cipher = keyedCipher();
        const QByteArray plain = randomBytes(size, 7u + uint(size));

        // One call for the whole message, as the encoder does.
        TCipher_Blowfish encoder = keyedCipher();
        QByteArray encoded = plain;
        encoder.encode(encoded.data(), encoded.size());
        QCOMPARE(encoded.toHex(), referenceCipher(cipher, plain, true).toHex());
        QCOMPARE(referenceCipher(cipher, encoded, false), plain);

        // Ciphertext that does not decrypt to "ZL" passes through the decoder, read in pieces.
        const QByteArray ciphertext = randomBytes(size, 1000u + uint(size));
        QBuffer source;
        source.setData(ciphertext);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        DecodeStream(source, target, TemplateKeyText());
        const QByteArray expected = referenceCipher(cipher, ciphertext, false);
        QVERIFY(!expected.startsWith("ZL"));
        QCOMPARE(target.data().toHex(), expected.toHex());
    }

    void golden()
    {
        QBuffer plain;
        plain.setData(GoldenPlain);
        plain.open(QIODevice::ReadOnly);
        QBuffer encoded;
        encoded.open(QIODevice::ReadWrite);
        EncodeStream(plain, encoded, TemplateKeyText());
        QCOMPARE(encoded.data().toHex(), GoldenTemplate.toHex());
        QVERIFY(GoldenTemplate.size() % 8 != 0); // the final-part rule is pinned as well

        // Deciphered by the reference: "ZL", L, and a zlib stream of level 9 (header 78 DA).
        const QByteArray storedBytes = referenceCipher(keyedCipher(), GoldenTemplate, false);
        QCOMPARE(storedBytes.left(8).toHex(), stored(GoldenPlain.size(), "\x78\xda").toHex());

        QBuffer source;
        source.setData(GoldenTemplate);
        source.open(QIODevice::ReadOnly);
        QBuffer decoded;
        decoded.open(QIODevice::ReadWrite);
        DecodeStream(source, decoded, TemplateKeyText());
        QCOMPARE(decoded.data(), GoldenPlain);
    }

    // Each row: the decrypted bytes of a template, what the decoder leaves in a target that held
    // older, longer content behind a kept prefix, and the error raised (empty: none).
    void decodeCases_data()
    {
        QTest::addColumn<QByteArray>("storedBytes");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("Invalid compressed Data detected.");
        const QByteArray text = QByteArrayLiteral("abcdefghij-abcdefghij-abcdefghij");
        const QByteArray zlib = zlibStream(text);

        QTest::newRow("exact length") << stored(text.size(), zlib) << text << QString();
        QTest::newRow("L smaller than inflated") << stored(5, zlib) << text.left(5) << QString();
        QTest::newRow("L one") << stored(1, zlib) << text.left(1) << QString();
        QTest::newRow("stored block stream") << stored(text.size(), zlibStream(text, 0)) << text << QString();
        QTest::newRow("empty template") << QByteArray() << QByteArray() << QString();
        for (const QByteArray &plain : {QByteArray("XL\x05\0\0\0abcdefgh", 14), QByteArray("zl\x05\0\0\0abc", 9),
                                        QByteArray("ZL"), QByteArray("ZL\x05\0\0", 5), QByteArray("Z")})
            QTest::newRow(QByteArray("no ZL header: " + plain.toHex()).constData()) << plain << plain << QString();
        QTest::newRow("L zero") << stored(0, zlib) << stored(0, zlib) << QString();
        QTest::newRow("L negative") << stored(-3, zlib) << stored(-3, zlib) << QString();
        QTest::newRow("L min int") << stored(INT32_MIN, zlib) << stored(INT32_MIN, zlib) << QString();
        QTest::newRow("stream ends before L") << stored(text.size() + 1, zlib) << text << invalid;
        QTest::newRow("hostile L") << stored(INT32_MAX, zlib) << text << invalid;
        QTest::newRow("no zlib data") << stored(5, QByteArray()) << QByteArray() << invalid;
        QTest::newRow("garbage instead of zlib") << stored(5, "not a zlib stream at all") << QByteArray() << invalid;
        QTest::newRow("truncated stream") << stored(text.size(), zlib.left(zlib.size() - 6)) << QByteArray() << invalid;

        // Damage that zlib sees only after it has produced bytes: those stay in the target.
        QByteArray badCheck = zlibStream(text, 0);
        badCheck[badCheck.size() - 1] = char(badCheck.at(badCheck.size() - 1) ^ 0x01);
        QTest::newRow("bad check value") << stored(text.size(), badCheck) << text << invalid;
        const QByteArray big = randomBytes(3 * 4096 + 100, 99);
        QByteArray badLength = zlibStream(big, 0); // stored blocks: header, then LEN/NLEN per block
        badLength[2 + 1] = char(badLength.at(2 + 1) ^ 0x40); // first block's LEN no longer matches NLEN
        QTest::newRow("bad block header") << stored(big.size(), badLength) << QByteArray() << invalid;
        QByteArray badSecond = zlibStream(big, 0);
        // A stored block holds at most 65535 bytes, so the whole of `big` is one block; corrupt the
        // check value of a long stream instead to fail after several pieces were written.
        badSecond[badSecond.size() - 2] = char(badSecond.at(badSecond.size() - 2) ^ 0x10);
        QTest::newRow("bad check after pieces") << stored(big.size(), badSecond) << big << invalid;
    }
    void decodeCases()
    {
        QFETCH(QByteArray, storedBytes);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);

        QBuffer source;
        source.setData(encipher(storedBytes));
        source.open(QIODevice::ReadOnly);
        const QByteArray prefix("kept|");
        QBuffer target;
        target.setData(prefix + QByteArray(9000, 'o'));
        target.open(QIODevice::ReadWrite);
        target.seek(prefix.size());

        QCOMPARE(errorOf([&] { DecodeStream(source, target, TemplateKeyText()); }), error);
        QCOMPARE(target.data().left(prefix.size()), prefix);
        if (error.isEmpty())
            QCOMPARE(target.data().mid(prefix.size()).toHex(), content.toHex());
        else // written so far: the older content behind it may not have been cut yet
            QCOMPARE(target.data().mid(prefix.size(), content.size()).toHex(), content.toHex());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        for (int size : {1, 2, 7, 8, 9, 100, 4095, 4096, 4097, 70000})
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(size))) << randomBytes(size, uint(size));
        QTest::newRow("text") << QByteArray(50000, 'a');
    }
    void roundTrip()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("in.db"));
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        const QString out = dir.filePath(QStringLiteral("out.db"));
        QVERIFY(testutil::writeFile(db, content));
        EncodeFile(db, tpl, TemplateKeyText());
        QVERIFY(testutil::readFile(tpl) != content);
        DecodeFile(tpl, out, TemplateKeyText());
        QCOMPARE(testutil::readFile(out), content);

        // Another key text does not give the content back (nothing detects it as such).
        QString error = errorOf([&] { DecodeFile(tpl, out, QStringLiteral("TundraFoxeI")); });
        QVERIFY(error.isEmpty() || error == TCompress_ZLIB::invalidDataText());
        QVERIFY(testutil::readFile(out) != content);
    }

    void decodeFileMissingTemplate()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("absent/zep.dat"));
        const QString out = dir.filePath(QStringLiteral("zep.dat"));
        QCOMPARE(errorOf([&] { DecodeFile(tpl, out, TemplateKeyText()); }),
                 QStringLiteral("File \"%1\" not found").arg(tpl));
        QVERIFY(!QFileInfo::exists(out));
    }

    void decodeFileCutsLongerTarget()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        const QString out = dir.filePath(QStringLiteral("data/zep.dat"));
        QVERIFY(testutil::writeFile(tpl, encipher(stored(3, zlibStream("abcdef")))));
        QVERIFY(testutil::writeFile(out, QByteArray(100000, 'x')));
        DecodeFile(tpl, out, TemplateKeyText());
        QCOMPARE(testutil::readFile(out), QByteArray("abc"));
    }

    void decodeFileEmptyTemplate()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        const QString out = dir.filePath(QStringLiteral("out.dat"));
        QVERIFY(testutil::writeFile(tpl, QByteArray()));
        QVERIFY(testutil::writeFile(out, "older"));
        DecodeFile(tpl, out, TemplateKeyText());
        QVERIFY(QFileInfo::exists(out));
        QCOMPARE(QFileInfo(out).size(), 0);
    }

    void decodeFileDamagedLeavesTarget()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        const QString out = dir.filePath(QStringLiteral("out.dat"));
        QVERIFY(testutil::writeFile(tpl, encipher(stored(40, "\x78\xda garbage"))));
        QVERIFY(testutil::writeFile(out, QByteArray(5000, 'x')));
        QCOMPARE(errorOf([&] { DecodeFile(tpl, out, TemplateKeyText()); }), TCompress_ZLIB::invalidDataText());
        QVERIFY(QFileInfo::exists(out));
        QCOMPARE(QFileInfo(out).size(), 0);
    }

    void decodeFileUnwritableTarget()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        QVERIFY(testutil::writeFile(tpl, encipher(stored(3, zlibStream("abc")))));
        const QString out = dir.filePath(QStringLiteral("no/such/folder/zep.dat"));
        const QString error = errorOf([&] { DecodeFile(tpl, out, TemplateKeyText()); });
        QVERIFY2(error.contains(out), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
