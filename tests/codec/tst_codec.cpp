/*
 * Checks the template codec at three depths. First, the block cipher and the digest are checked
 * against fixed vectors. Second, the feedback chaining and the deciphered "ZL" container (a length
 * followed by a zlib stream) are checked against a reference built only from single-block
 * operations. Third, DecodeFile and EncodeFile are run on missing, empty, damaged and unwritable
 * paths. The remaining tests decode the template found beside the test program into a temporary
 * directory and inspect it through Db, a small wrapper over the SQLite C API: schema, metadata
 * rows, the SQL held in definitions, and what the bo_04 hooks and commands do when run. Helpers
 * build container bytes, encipher them with the template key and turn core::Error messages into
 * strings that data rows compare.
 */
#include "codec/cipher_blowfish.h"
#include "codec/compress_zlib.h"
#include "codec/en_dec_compress.h"
#include "core/errors.h"
#include "testutil/testutil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <map>
#include <sqlite3.h>

using namespace codec;

namespace {
using Block = TCipher_Blowfish::Block;

// The block the chaining value is made from; part of the template format.
constexpr Block ChainConstant = {0x3A, 0x71, 0xC5, 0x0E, 0x96, 0x2B, 0xD4, 0x58};

// Reads exactly 8 bytes; the callers pass the test vectors and mid(at, 8) slices taken inside the
// full-block loop, which always hold 8.
Block blockOf(const QByteArray &bytes)
{
    Block b;
    std::copy_n(bytes.constData(), 8, b.begin());
    return b;
}

QByteArray bytesOf(const Block &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), 8); }

// The chaining written out from the format's description, using only the single-block
// operations, to check the codec's own chaining against.
QByteArray referenceCipher(const TCipher_Blowfish &cipher, const QByteArray &in, bool encode)
{
    // Every message starts from the same key-dependent value: the chaining constant encrypted
    // once.
    Block feedback = cipher.encryptBlock(ChainConstant);
    QByteArray out;
    qsizetype at = 0;
    // Handles full blocks only; for 13 input bytes this runs once, at 0, and leaves at = 8 for the
    // tail.
    for (; at + 8 <= in.size(); at += 8) {
        const Block block = blockOf(in.mid(at, 8));
        Block result;
        // Encoding XORs the plaintext into the feedback before encrypting, then folds the
        // ciphertext into the feedback. Decoding folds the same ciphertext block in, so both sides
        // keep equal feedback values block after block.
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
    // A tail shorter than a block is XORed byte by byte with the encryption of the last feedback,
    // so the output is exactly as long as the input. For 13 bytes the last 5 use stream[0] to
    // stream[4]. An input under 8 bytes skips the loop and is handled entirely here; an empty
    // input gives an empty result.
    const Block stream = cipher.encryptBlock(feedback);
    for (int i = 0; at < in.size(); ++at, ++i)
        out += char(static_cast<unsigned char>(in.at(at)) ^ stream[i]);
    return out;
}

// Keys through initKey with the Latin-1 bytes of a key text, unlike blowfishVectors, which loads
// raw key bytes with setRawKey.
TCipher_Blowfish keyedCipher(const QString &keyText = TemplateKeyText())
{
    TCipher_Blowfish cipher;
    cipher.initKey(keyText.toLatin1());
    return cipher;
}

// A template whose decrypted bytes are exactly `stored`.
QByteArray encipher(const QByteArray &stored)
{
    // Encodes a copy in one call, the form chainingMatchesReference checks, so DecodeStream
    // deciphers the result back to exactly `stored`.
    QByteArray bytes = stored;
    TCipher_Blowfish cipher;
    cipher.initKey(TemplateKeyText().toLatin1());
    cipher.encode(bytes.data(), bytes.size());
    return bytes;
}

// Level 0 makes zlib emit stored blocks, whose payload follows the block header unchanged; the cut
// and damaged rows below rely on that layout.
QByteArray zlibStream(const QByteArray &content, int level = 9)
{
    return qCompress(content, level).mid(4); // qCompress puts a 4-byte length before the zlib stream
}

// Builds deciphered container bytes: "ZL", then L as a little-endian 32-bit integer, then the zlib
// bytes as given. For L = 32 the four length bytes are 20 00 00 00.
QByteArray stored(qint32 length, const QByteArray &zlib)
{
    // The explicit size keeps the four zero bytes; without it the array would end at the first NUL
    // and hold only "ZL".
    QByteArray header("ZL\0\0\0\0", 6);
    qToLittleEndian<qint32>(length, header.data() + 2);
    return header + zlib;
}

// The same seed gives the same bytes on every run, so data rows and failures are reproducible.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// A core::Error becomes its message and a normal return becomes an empty string, so rows can
// compare against "no error". Exceptions of any other type propagate.
QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const core::Error &e) {
        return e.message();
    }
    return QString();
}

// A small read/write view of a decoded template for the checks below.
class Db {
public:
    explicit Db(const QString &path)
    {
        // Without SQLITE_OPEN_CREATE a missing file fails to open, and qFatal ends the run instead
        // of an empty database being created.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~Db() { sqlite3_close(m_db); }
    sqlite3 *handle() const { return m_db; }

    // Prepares sql; empty error text on success. The statement is returned through stmt.
    QString prepare(const QString &sql, sqlite3_stmt **stmt) const
    {
        // A length of -1 makes SQLite read up to the terminating NUL; on failure the message is
        // taken from the connection.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, stmt, nullptr) == SQLITE_OK)
            return QString();
        return QString::fromUtf8(sqlite3_errmsg(m_db));
    }

    // All rows of sql as name -> value maps; parameters are bound by name from `record`.
    QList<QVariantMap> query(const QString &sql, const QVariantMap &record = {}) const
    {
        sqlite3_stmt *stmt = nullptr;
        const QString error = prepare(sql, &stmt);
        if (!error.isEmpty())
            qFatal("%s: %s", qPrintable(sql), qPrintable(error));
        // Parameters are numbered from 1, and their names include the prefix character, which
        // mid(1) drops, so ":id" is looked up as "id" in record. A name missing from record, or
        // holding a null value, is left unbound, which SQLite treats as NULL.
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
            const QVariant value = record.value(name);
            // Int and LongLong both bind as 64-bit integers and Double as a real; any other valid,
            // non-null value binds as its string form.
            if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                sqlite3_bind_int64(stmt, i, value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, i, value.toDouble());
            else if (value.isValid() && !value.isNull())
                sqlite3_bind_text(stmt, i, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        QList<QVariantMap> rows;
        int rc;
        // Each column is read by its storage type in that row, with text and blob both going
        // through the text branch. A later column with the same name overwrites an earlier one in
        // the map.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantMap row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: row[name] = qlonglong(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: row[name] = sqlite3_column_double(stmt, c); break;
                case SQLITE_NULL: row[name] = QVariant(); break;
                default: row[name] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
                }
            }
            rows.append(row);
        }
        // A step ending in anything but SQLITE_DONE aborts the run, so a failing statement never
        // yields a partial list.
        if (rc != SQLITE_DONE)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return rows;
    }
    // QVariantMap is ordered by key, so first() is the column whose name sorts first. That is the
    // selected column for the single-column queries used here. An empty result gives an invalid
    // QVariant.
    QVariant value(const QString &sql, const QVariantMap &record = {}) const
    {
        const auto rows = query(sql, record);
        return rows.isEmpty() ? QVariant() : rows.first().first();
    }

    // Result column names of sql and their declared types (empty for expressions).
    std::map<QString, QString> columns(const QString &sql) const
    {
        // The statement is prepared but never stepped, so only its result shape is read. A
        // statement that fails to prepare yields an empty map, which the count() checks in
        // shippedDefinitions then report as a missing column.
        sqlite3_stmt *stmt = nullptr;
        if (!prepare(sql, &stmt).isEmpty())
            return {};
        std::map<QString, QString> out;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // decltype is null for expression columns and is stored as an empty string. Names and
            // types are lower-cased so that lookups by lower-cased definition names match.
            const char *type = sqlite3_column_decltype(stmt, c);
            out[QString::fromUtf8(sqlite3_column_name(stmt, c)).toLower()] =
                QString::fromUtf8(type ? type : "").toLower();
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

QString shippedTemplate() { return QCoreApplication::applicationDirPath() + QStringLiteral("/zep.dat"); }

// Each test decodes into its own fresh file inside dir, so changes vanish with the directory.
QString decodeShipped(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("zep.dat"));
    DecodeFile(shippedTemplate(), path, TemplateKeyText());
    return path;
}

// Golden template: the plaintext below encoded with the key text "TundraFoxel".
const QByteArray GoldenPlain = QByteArrayLiteral("Plenarix golden template: members, kinds, contributions.");
// Any change to key setup, chaining constant, container header or compression level changes these
// bytes, and golden() then fails.
const QByteArray GoldenTemplate = QByteArray::fromHex("8cb8a1d4f941bbe07e1f3163b5a30d84369ebaff21a9d74afff23f56b3ce7bd4"
                                                      "e95a596fd5c422247ef4ae6804963d547e16d439841d38fa41010db80fa1eaad"
                                                      "3b4ac1e2");
} // namespace

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    // Expected digests are lower-case hex, matching what toHex produces.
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

    // All three columns are hex; both sides are compared through toHex, so the upper-case literals
    // still match.
    void blowfishVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        auto row = [](const char *name, const char *key, const char *plain, const char *cipher) {
            QTest::newRow(name) << QByteArray::fromHex(key) << QByteArray::fromHex(plain)
                                << QByteArray::fromHex(cipher);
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
        // Each vector is checked in both directions on one keyed instance.
        TCipher_Blowfish bf;
        bf.setRawKey(key);
        QCOMPARE(bytesOf(bf.encryptBlock(blockOf(plain))).toHex(), cipher.toHex());
        QCOMPARE(bytesOf(bf.decryptBlock(blockOf(cipher))).toHex(), plain.toHex());
    }

    void blowfishRejectsBadKeyLength()
    {
        TCipher_Blowfish bf;
        // A 57-byte raw key must raise a core::Error. After that rejection the instance must be
        // left without a usable key, so encrypting a block raises too.
        QVERIFY(!errorOf([&] { bf.setRawKey(QByteArray(57, 'k')); }).isEmpty());
        QVERIFY(!errorOf([&] { bf.encryptBlock(Block{}); }).isEmpty());
    }

    // Sizes around the block and the 4096-byte piece: the feedback value must carry over from
    // piece to piece, and only the true end may use the final-part rule.
    void chainingMatchesReference_data()
    {
        QTest::addColumn<int>("size");
        // 0 leaves nothing, 1 and 7 are tail only, 8 is one block with no tail, and the larger
        // sizes span one, two or three 4096-byte pieces with and without a tail.
        for (int size : {0, 1, 7, 8, 9, 4095, 4096, 4097, 4103, 8192 + 13})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void chainingMatchesReference()
    {
        QFETCH(int, size);
        const TCipher_Blowfish cipher = keyedCipher();
        // The seed 7 + size gives each row its own content.
        const QByteArray plain = randomBytes(size, 7u + uint(size));

        // One call for the whole message, as the encoder does.
        TCipher_Blowfish encoder = keyedCipher();
        QByteArray encoded = plain;
        encoder.encode(encoded.data(), encoded.size());
        QCOMPARE(encoded.toHex(), referenceCipher(cipher, plain, true).toHex());
        // Decoding the encoded bytes through the reference must give the plaintext back, so the
        // reference is itself consistent in both directions.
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
        // Guards the premise of the row: bytes deciphering to "ZL" would be inflated, and the
        // check would no longer exercise pass-through.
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
        // left(8) covers the six container header bytes plus the two zlib header bytes, the same 8
        // that stored(..., "\x78\xda") builds.
        QCOMPARE(storedBytes.left(8).toHex(), stored(GoldenPlain.size(), "\x78\xda").toHex());

        QBuffer source;
        source.setData(GoldenTemplate);
        source.open(QIODevice::ReadOnly);
        QBuffer decoded;
        decoded.open(QIODevice::ReadWrite);
        // Decoding the golden bytes must give the plaintext back, closing the loop.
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
        // The one message every failing row expects.
        const QString invalid = QStringLiteral("Invalid compressed Data detected.");
        const QByteArray text = QByteArrayLiteral("abcdefghij-abcdefghij-abcdefghij");
        const QByteArray zlib = zlibStream(text);

        // When L equals the inflated size, or is smaller than it, the output is cut to L bytes, so
        // L = 5 keeps the first five bytes of text.
        QTest::newRow("exact length") << stored(text.size(), zlib) << text << QString();
        QTest::newRow("L smaller than inflated") << stored(5, zlib) << text.left(5) << QString();
        QTest::newRow("L one") << stored(1, zlib) << text.left(1) << QString();
        // A stored-block stream (level 0) decodes the same as a level 9 stream.
        QTest::newRow("stored block stream") << stored(text.size(), zlibStream(text, 0)) << text << QString();
        QTest::newRow("empty template") << QByteArray() << QByteArray() << QString();
        // Deciphered bytes that do not start with exactly "ZL" followed by a full length pass
        // through unchanged. The cases are a different first letter, lower case, a bare "ZL", a
        // header cut short and a single byte.
        for (const QByteArray &plain : {QByteArray("XL\x05\0\0\0abcdefgh", 14), QByteArray("zl\x05\0\0\0abc", 9),
                                        QByteArray("ZL"), QByteArray("ZL\x05\0\0", 5), QByteArray("Z")})
            QTest::newRow(QByteArray("no ZL header: " + plain.toHex()).constData()) << plain << plain << QString();
        // An L of zero or below also passes the deciphered bytes through whole, header included,
        // with no error.
        QTest::newRow("L zero") << stored(0, zlib) << stored(0, zlib) << QString();
        QTest::newRow("L negative") << stored(-3, zlib) << stored(-3, zlib) << QString();
        QTest::newRow("L min int") << stored(INT32_MIN, zlib) << stored(INT32_MIN, zlib) << QString();
        // When L is larger than the inflated size, all 32 inflated bytes are written and then the
        // error is raised; an L of INT32_MAX behaves the same way.
        QTest::newRow("stream ends before L") << stored(text.size() + 1, zlib) << text << invalid;
        QTest::newRow("hostile L") << stored(INT32_MAX, zlib) << text << invalid;
        // Empty or non-zlib data after the header, or only the 2-byte zlib header, writes nothing
        // and raises the error.
        QTest::newRow("no zlib data") << stored(5, QByteArray()) << QByteArray() << invalid;
        QTest::newRow("garbage instead of zlib") << stored(5, "not a zlib stream at all") << QByteArray() << invalid;
        QTest::newRow("header only") << stored(text.size(), zlib.left(2)) << QByteArray() << invalid;
        // A stored block (header 2, LEN/NLEN 5) cut after 10 of its bytes: those 10 are written.
        QTest::newRow("cut stored block")
            << stored(text.size(), zlibStream(text, 0).left(2 + 5 + 10)) << text.left(10) << invalid;

        // Damage that zlib sees only after it has produced bytes: those stay in the target.
        QByteArray badCheck = zlibStream(text, 0);
        // Flipping the lowest bit of the last byte damages the check value, which is found only
        // after all 32 bytes were produced.
        badCheck[badCheck.size() - 1] = char(badCheck.at(badCheck.size() - 1) ^ 0x01);
        QTest::newRow("bad check value") << stored(text.size(), badCheck) << text << invalid;
        // 3 * 4096 + 100 = 12388 bytes, more than three 4096-byte pieces.
        const QByteArray big = randomBytes(3 * 4096 + 100, 99);
        QByteArray badLength = zlibStream(big, 0);           // stored blocks: header, then LEN/NLEN per block
        badLength[2 + 1] = char(badLength.at(2 + 1) ^ 0x40); // first block's LEN no longer matches NLEN
        // Damage in the first block header is found before any byte is produced, so nothing
        // follows the prefix.
        QTest::newRow("bad block header") << stored(big.size(), badLength) << QByteArray() << invalid;
        QByteArray badSecond = zlibStream(big, 0);
        // A stored block holds at most 65535 bytes, so the whole of `big` is one block; corrupt the
        // check value of a long stream instead to fail after several pieces were written.
        badSecond[badSecond.size() - 2] = char(badSecond.at(badSecond.size() - 2) ^ 0x10);
        // All 12388 bytes are written before the check value fails.
        QTest::newRow("bad check after pieces") << stored(big.size(), badSecond) << big << invalid;
        // The stream is checked to its end even when L asks for fewer bytes than it holds.
        QTest::newRow("last byte missing") << stored(text.size(), zlib.left(zlib.size() - 1)) << text << invalid;
        // Dropping the last four bytes removes the zlib check value entirely; the text is still
        // written before the error.
        QTest::newRow("check value missing") << stored(text.size(), zlib.left(zlib.size() - 4)) << text << invalid;
        // With L = 5 the same damage still fails after those 5 bytes are written, so decoding does
        // not stop once L is reached.
        QTest::newRow("L smaller, bad check") << stored(5, badCheck) << text.left(5) << invalid;
        QTest::newRow("L smaller, cut stream") << stored(5, zlib.left(zlib.size() - 2)) << text.left(5) << invalid;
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
        // The target starts 9005 bytes long, with its position just after "kept|". Each row's
        // content therefore shows that the decoder writes from the current position, drops what
        // followed, and leaves the bytes before it alone.
        target.setData(prefix + QByteArray(9000, 'o'));
        target.open(QIODevice::ReadWrite);
        target.seek(prefix.size());

        // An empty error string in a row means the decode must return normally.
        QCOMPARE(errorOf([&] { DecodeStream(source, target, TemplateKeyText()); }), error);
        // On failure too the target holds exactly what was written: it is cut before inflating.
        QCOMPARE(target.data().left(prefix.size()), prefix);
        QCOMPARE(target.data().mid(prefix.size()).toHex(), content.toHex());
    }

    // The count given to the stage: a negative one reads the whole source from its start, a
    // larger one than the source holds stops where the source ends.
    void decodeCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("sourcePos");
        // Position 9 lies past the first 8-byte block, where the header could not be deciphered,
        // so this row passes only if reading restarts at offset 0.
        QTest::newRow("whole from start") << qint64(-1) << qint64(9);
        // 2^40 far exceeds the source size.
        QTest::newRow("beyond the end") << (qint64(1) << 40) << qint64(0);
    }
    void decodeCount()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, sourcePos);
        const QByteArray text = randomBytes(5000, 5);
        QBuffer source;
        source.setData(encipher(stored(text.size(), zlibStream(text))));
        source.open(QIODevice::ReadOnly);
        source.seek(sourcePos);
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        TCipher_Blowfish cipher = keyedCipher();
        TCompress_ZLIB zlib(&cipher);
        // Calls the stage directly, without DecodeStream, so the count handling is tested on its
        // own.
        zlib.decode(source, target, count);
        QCOMPARE(target.data(), text);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Sizes straddle the 8-byte block and the 4096-byte piece; 70000 spans many pieces. Each
        // is seeded by its size.
        for (int size : {1, 2, 7, 8, 9, 100, 4095, 4096, 4097, 70000})
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(size))) << randomBytes(size, uint(size));
        // A long run of one byte compresses to far less than its size.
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
        // The template must differ from the content, showing that encoding changed the bytes.
        QVERIFY(testutil::readFile(tpl) != content);
        DecodeFile(tpl, out, TemplateKeyText());
        QCOMPARE(testutil::readFile(out), content);

        // Another key text does not give the content back (nothing detects it as such).
        QString error = errorOf([&] { DecodeFile(tpl, out, QStringLiteral("TundraFoxeI")); });
        // Two outcomes are accepted. Either the wrongly deciphered bytes pass through as garbage
        // with no error, or they happen to start like a container and inflating them raises the
        // invalid-data error.
        QVERIFY(error.isEmpty() || error == TCompress_ZLIB::invalidDataText());
        QVERIFY(testutil::readFile(out) != content);
    }

    void decodeFileMissingTemplate()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("absent/zep.dat"));
        const QString out = dir.filePath(QStringLiteral("zep.dat"));
        // The message names the template path exactly as given, and no target file may appear.
        QCOMPARE(errorOf([&] { DecodeFile(tpl, out, TemplateKeyText()); }),
                 QStringLiteral("File \"%1\" not found").arg(tpl));
        QVERIFY(!QFileInfo::exists(out));
    }

    void decodeFileCutsLongerTarget()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        const QString out = dir.filePath(QStringLiteral("data/zep.dat"));
        // The template stores L = 3 over "abcdef", so the 100000-byte target must shrink to
        // exactly "abc".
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
        // An empty template leaves an existing target in place but emptied.
        DecodeFile(tpl, out, TemplateKeyText());
        QVERIFY(QFileInfo::exists(out));
        QCOMPARE(QFileInfo(out).size(), 0);
    }

    void decodeFileDamagedLeavesTarget()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("zep.dat"));
        const QString out = dir.filePath(QStringLiteral("out.dat"));
        // A valid zlib header followed by text fails to inflate; the target is truncated to zero
        // length, not kept whole and not deleted.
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
        // The target's folders do not exist; the error must name the target path, and no file may
        // be created.
        const QString error = errorOf([&] { DecodeFile(tpl, out, TemplateKeyText()); });
        QVERIFY2(error.contains(out), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
    }

    // The database every new user starts with: the template the build puts beside the program.
    void shippedTemplateDecodes()
    {
        QVERIFY2(QFileInfo::exists(shippedTemplate()), qPrintable(shippedTemplate()));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zep.dat"));
        DecodeFile(shippedTemplate(), path, TemplateKeyText());
        // Every SQLite database file begins with this 16-byte header, and integrity_check returns
        // the single row "ok" when the database is sound.
        QVERIFY(testutil::readFile(path).startsWith(QByteArray("SQLite format 3\0", 16)));
        Db db(path);
        QCOMPARE(db.value(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Single-bit damage past the header block and a missing last byte never decode "successfully":
    // the zlib stream is read to its end and its check value compared.
    void shippedTemplateDamageIsRefused()
    {
        const QByteArray shipped = testutil::readFile(shippedTemplate());
        QVERIFY(shipped.size() > 64);
        QList<QByteArray> damaged{shipped.left(shipped.size() - 1)};
        for (int k = 0; k < 40; ++k) {
            QByteArray flipped = shipped;
            // Spreads 40 offsets from 16 to the last byte: k = 0 hits byte 16 and k = 39 hits size
            // - 1. For a size of 1000, k = 1 gives 16 + 983 / 39 = 41. The flipped bit cycles
            // through k % 8.
            const qsizetype at = 16 + (shipped.size() - 17) * k / 39;
            flipped[at] = char(flipped.at(at) ^ (1 << (k % 8)));
            damaged << flipped;
        }
        for (const QByteArray &bytes : damaged) {
            QBuffer source;
            source.setData(bytes);
            source.open(QIODevice::ReadOnly);
            QBuffer target;
            target.open(QIODevice::ReadWrite);
            try {
                DecodeStream(source, target, TemplateKeyText());
                QFAIL("damaged template decoded without an error");
            } catch (const core::Error &e) {
                // Every damaged copy must fail with exactly the invalid-data message.
                QCOMPARE(e.message(), QStringLiteral("Invalid compressed Data detected."));
            }
        }
    }

    void shippedMetadataTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("orvel_objects")
            << QStringLiteral("orvel_objects")
            << QStringLiteral("id integer pk, obj_guid varchar(50), obj_name varchar(50), table_name varchar(50), "
                              "caption varchar(50), description varchar(200), parent integer, flags integer");
        QTest::newRow("orvel_objects_fields")
            << QStringLiteral("orvel_objects_fields")
            << QStringLiteral("id integer pk, obj_id integer, fld_name varchar(50) notnull, fld_type integer notnull, "
                              "data_type integer notnull, description varchar(200), displaylabel varchar(50) notnull, "
                              "displaywidth smallint, linkobject varchar(50), linkfield varchar(50), "
                              "fld_properties longtext, edit_data_type integer, max_value double, min_value double, "
                              "default_value varchar(50), requied smallint, precession smallint, flags integer, "
                              "edit_control_flags integer, hist_list varchar(250)");
    }
    void shippedMetadataTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QTemporaryDir dir;
        Db db(decodeShipped(dir));
        QStringList actual;
        // Builds one "name type [pk] [notnull]" entry per column in declaration order, with the
        // type lower-cased; pk is nonzero for primary-key columns.
        for (const QVariantMap &c : db.query(QStringLiteral("pragma table_info(%1)").arg(table))) {
            QString text = c[QStringLiteral("name")].toString() + QLatin1Char(' ')
                           + c[QStringLiteral("type")].toString().toLower();
            if (c[QStringLiteral("pk")].toInt())
                text += QStringLiteral(" pk");
            if (c[QStringLiteral("notnull")].toInt())
                text += QStringLiteral(" notnull");
            actual << text;
        }
        QCOMPARE(actual.join(QStringLiteral(", ")), columns);
    }

    // Declared types the data layer reads as the intended kinds and whose affinity keeps values
    // as entered (no memo, datetime, currency, yesno or counter).
    void shippedDeclaredTypes()
    {
        QTemporaryDir dir;
        Db db(decodeShipped(dir));
        // Only these declared types are allowed, in any case, with varchar always carrying a
        // length.
        static const QRegularExpression allowed(
            QStringLiteral("^(integer|smallint|double|float|longtext|datetext|varchar\\(\\d+\\))$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto tables = db.query(
            QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"));
        // Exactly seven user tables; SQLite's internal sqlite_ tables are excluded.
        QCOMPARE(tables.size(), 7);
        for (const QVariantMap &t : tables) {
            const QString table = t.first().toString();
            for (const QVariantMap &c : db.query(QStringLiteral("pragma table_info(%1)").arg(table))) {
                const QString type = c[QStringLiteral("type")].toString();
                QVERIFY2(allowed.match(type).hasMatch(),
                         qPrintable(table + QLatin1Char('.') + c[QStringLiteral("name")].toString() + QLatin1Char(' ')
                                    + type));
            }
            // Only the two metadata tables may hold rows; every other table must ship empty.
            if (table != QLatin1String("orvel_objects") && table != QLatin1String("orvel_objects_fields"))
                QCOMPARE(db.value(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
        }
    }

    void shippedObjects()
    {
        QTemporaryDir dir;
        Db db(decodeShipped(dir));
        // Ordered by id, so indices 3 and 4 are the fourth and fifth objects.
        const auto objects = db.query(QStringLiteral("select * from orvel_objects order by id"));
        QStringList names;
        QMap<qlonglong, int> flagsById;
        for (const QVariantMap &o : objects) {
            names << o[QStringLiteral("obj_name")].toString();
            // flagsById is filled for every object in this first pass, so the parent checks in the
            // second pass also find parents listed after their child.
            flagsById[o[QStringLiteral("id")].toLongLong()] = o[QStringLiteral("flags")].toInt();
            QVERIFY(!o[QStringLiteral("caption")].toString().isEmpty());
        }
        QCOMPARE(names, QStringList({QStringLiteral("bo_01"), QStringLiteral("bo_02"), QStringLiteral("bo_03"),
                                     QStringLiteral("bo_04"), QStringLiteral("bo_05")}));
        QCOMPARE(objects[3][QStringLiteral("caption")].toString(), QStringLiteral("Привлечение членов (взносов)"));
        // bo_05 has flags 129, with bit 128 set, and it is the only object allowed flags of 100 or
        // more.
        QCOMPARE(objects[4][QStringLiteral("flags")].toInt(), 129);
        for (const QVariantMap &o : objects) {
            const QString name = o[QStringLiteral("obj_name")].toString();
            const int flags = o[QStringLiteral("flags")].toInt();
            if (name != QLatin1String("bo_05"))
                QVERIFY2(flags < 100, qPrintable(name));
            // The parameter editor's tree hangs listed objects from -2 or from a listed object.
            const qlonglong parent = o[QStringLiteral("parent")].toLongLong();
            if (flags < 100)
                QVERIFY2(parent == -2 || (flagsById.contains(parent) && flagsById[parent] < 100), qPrintable(name));

            // The object's records open, and there are none.
            const QString table = o[QStringLiteral("table_name")].toString();
            // With flag 128 the table_name field holds a full query and is run as it stands;
            // otherwise it names a table wrapped in select *. A first step returning SQLITE_DONE
            // shows the statement runs and yields no rows.
            const QString sql = (flags & 128) ? table : QStringLiteral("select * from ") + table;
            sqlite3_stmt *stmt = nullptr;
            const QString error = db.prepare(sql, &stmt);
            QVERIFY2(error.isEmpty(), qPrintable(name + QStringLiteral(": ") + error));
            QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_finalize(stmt);
        }
    }

    // Every definition fits the column it describes, so that building each object succeeds and
    // the views get the editors they are meant to.
    void shippedDefinitions()
    {
        QTemporaryDir dir;
        Db db(decodeShipped(dir));
        // Objects are indexed by id for obj_id lookups and by name for linkobject lookups.
        QMap<qlonglong, QVariantMap> objects;
        QMap<QString, QVariantMap> objectsByName;
        for (const QVariantMap &o : db.query(QStringLiteral("select * from orvel_objects"))) {
            objects[o[QStringLiteral("id")].toLongLong()] = o;
            objectsByName[o[QStringLiteral("obj_name")].toString()] = o;
        }
        // Gives an object's result columns using the same flag-128 rule as shippedObjects, with
        // names and types lower-cased.
        auto columnsOf = [&](const QVariantMap &o) {
            const QString table = o[QStringLiteral("table_name")].toString();
            return db.columns((o[QStringLiteral("flags")].toInt() & 128) ? table
                                                                         : QStringLiteral("select * from ") + table);
        };
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
        // Per object id, the lower-cased column names that plain and link definitions label.
        QMap<qlonglong, QStringList> labelled;
        int hooks = 0, sqlCommands = 0, scriptCommands = 0;
        for (const QVariantMap &d : db.query(QStringLiteral("select * from orvel_objects_fields order by id"))) {
            const QVariantMap object = objects.value(d[QStringLiteral("obj_id")].toLongLong());
            QVERIFY(!object.isEmpty());
            const QString where = object[QStringLiteral("obj_name")].toString() + QLatin1Char('.')
                                  + d[QStringLiteral("fld_name")].toString();
            const auto columns = columnsOf(object);
            const QString name = d[QStringLiteral("fld_name")].toString().toLower();
            const int fieldType = d[QStringLiteral("fld_type")].toInt();
            const int dataType = d[QStringLiteral("data_type")].toInt();
            const int flags = d[QStringLiteral("flags")].toInt();
            const int controlFlags = d[QStringLiteral("edit_control_flags")].toInt();
            const QString histList = d[QStringLiteral("hist_list")].toString();
            QVERIFY2(!d[QStringLiteral("displaylabel")].toString().isEmpty(), qPrintable(where));
            // Every display label must contain at least one Cyrillic letter.
            QVERIFY2(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))
                         .match(d[QStringLiteral("displaylabel")].toString())
                         .hasMatch(),
                     qPrintable(where));
            // hist_list items must be separated by CRLF only: the pattern matches a lone CR or a
            // lone LF. A non-empty list must also end with CRLF.
            QVERIFY2(!histList.contains(QRegularExpression(QStringLiteral("\\r(?!\\n)|(?<!\\r)\\n"))),
                     qPrintable(where));
            QVERIFY2(histList.isEmpty() || histList.endsWith(QStringLiteral("\r\n")), qPrintable(where));

            // Field types 0 and 1 describe result columns, 2 and 3 carry statement text in
            // fld_properties, and any other type fails.
            if (fieldType == 0 || fieldType == 1) {
                QVERIFY2(columns.count(name), qPrintable(where + QStringLiteral(": no such column")));
                const QString type = columns.at(name);
                labelled[d[QStringLiteral("obj_id")].toLongLong()] << name;
                // Type 1 links to another object. It needs flags of at least 128, an integer
                // column, and a linkfield that is a column of the named linkobject. Link rows skip
                // the data-type checks.
                if (fieldType == 1) {
                    QVERIFY2(flags >= 128, qPrintable(where));
                    QCOMPARE(type, QStringLiteral("integer"));
                    const QVariantMap linked = objectsByName.value(d[QStringLiteral("linkobject")].toString());
                    QVERIFY2(!linked.isEmpty(), qPrintable(where));
                    QVERIFY2(columnsOf(linked).count(d[QStringLiteral("linkfield")].toString().toLower()),
                             qPrintable(where));
                    continue;
                }
                // On objects without flag bit 1, a plain column definition must have flags 0.
                if (!(object[QStringLiteral("flags")].toInt() & 1))
                    QVERIFY2(flags == 0, qPrintable(where + QStringLiteral(": a plain field is no system definition")));
                // Data type 1 allows varchar or the empty type that columns() gives for expression
                // columns, and with edit_control_flags bit 1 it needs a non-empty hist_list. Type
                // 2 needs longtext, type 3 float, double or integer, and type 4 datetext.
                switch (dataType) {
                case 1:
                    QVERIFY2(type.startsWith(QLatin1String("varchar")) || type.isEmpty(),
                             qPrintable(where + QLatin1Char(' ') + type));
                    if (controlFlags & 1)
                        QVERIFY2(!histList.isEmpty(),
                                 qPrintable(where + QStringLiteral(": fixed list without values")));
                    break;
                case 2: QCOMPARE(type, QStringLiteral("longtext")); break;
                case 3:
                    QVERIFY2(type == QLatin1String("float") || type == QLatin1String("double")
                                 || type == QLatin1String("integer"),
                             qPrintable(where + QLatin1Char(' ') + type));
                    break;
                case 4: QCOMPARE(type, QStringLiteral("datetext")); break;
                default: QFAIL(qPrintable(where + QStringLiteral(": data type of a plain column")));
                }
            } else if (fieldType == 2 || fieldType == 3) {
                QVERIFY2(flags >= 128, qPrintable(where));
                // Statement definitions need flags of at least 128 and a name made only of
                // letters, digits and underscores.
                QVERIFY2(identifier.match(name).hasMatch(), qPrintable(where));
                const QString text = d[QStringLiteral("fld_properties")].toString();
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(where));
                // Type 3 with data type 2 is a script. It is only checked for containing each
                // listed call and is never prepared as SQL.
                if (fieldType == 3 && dataType == 2) {
                    ++scriptCommands;
                    for (const char *part : {"connection.Execute", "display.showmessage", "display.statustext",
                                             "display.initprogress", "display.updateprogress", "MoveNext"})
                        QVERIFY2(text.contains(QLatin1String(part)), part);
                    continue;
                }
                (fieldType == 2 ? hooks : sqlCommands) += 1;
                if (fieldType == 2 && dataType == 1)
                    QVERIFY2(!d[QStringLiteral("description")].toString().isEmpty(),
                             qPrintable(where + QStringLiteral(": delete question")));
                // SQL runs with parameters taken from the current record's fields of the same name.
                sqlite3_stmt *stmt = nullptr;
                const QString error = db.prepare(text, &stmt);
                QVERIFY2(error.isEmpty(), qPrintable(where + QStringLiteral(": ") + error));
                // Every parameter must be written as :name and name a column of its own object,
                // ignoring case.
                for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
                    const QString param = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i));
                    QVERIFY2(param.startsWith(QLatin1Char(':')) && columns.count(param.mid(1).toLower()),
                             qPrintable(where + QLatin1Char(' ') + param));
                }
                sqlite3_finalize(stmt);
            } else {
                QFAIL(qPrintable(where + QStringLiteral(": unknown field type")));
            }
        }
        // Exactly two hooks, at least one SQL command, and exactly one script.
        QCOMPARE(hooks, 2);
        QVERIFY(sqlCommands >= 1);
        QCOMPARE(scriptCommands, 1);
        // Every column of the query object has a label of its own, and nobody else's.
        const auto analytics = objectsByName.value(QStringLiteral("bo_05"));
        // Every bo_05 column except id must be labelled by a bo_05 definition and by no other
        // object's.
        for (const auto &[column, type] : columnsOf(analytics)) {
            if (column == QLatin1String("id"))
                continue;
            QVERIFY2(labelled.value(analytics[QStringLiteral("id")].toLongLong()).contains(column), qPrintable(column));
            for (auto it = labelled.cbegin(); it != labelled.cend(); ++it)
                if (it.key() != analytics[QStringLiteral("id")].toLongLong())
                    QVERIFY2(!it.value().contains(column), qPrintable(column));
        }
    }

    // The hooks and commands of bo_04 do what they promise on a copy of the new database.
    void shippedHooksAndCommands()
    {
        QTemporaryDir dir;
        Db db(decodeShipped(dir));
        // Fetches a bo_04 definition's statement text by field name, binding :name as text.
        auto definition = [&](const char *name) {
            return db
                .value(QStringLiteral("select fld_properties from orvel_objects_fields f join orvel_objects o "
                                      "on o.id = f.obj_id where o.obj_name = 'bo_04' and f.fld_name = :name"),
                       {{QStringLiteral("name"), QString::fromLatin1(name)}})
                .toString();
        };
        // Returns the contribution's row, or an empty map when no row has that id. Passing the row
        // to query binds each :name parameter of a definition from the column of the same name.
        auto contribution = [&](qlonglong id) {
            return db.query(QStringLiteral("select * from contributions where id = :id"), {{QStringLiteral("id"), id}})
                .value(0);
        };
        // The tables ship empty, so each first insert gets id 1; the contribution refers to
        // employee, member and kind 1.
        db.query(QStringLiteral("insert into employees (full_name) values ('Петрова Анна')"));
        db.query(QStringLiteral("insert into member_kinds (name, fee) values ('Годовой', 1200)"));
        db.query(QStringLiteral("insert into members (full_name, join_date) values ('Сидоров Иван', '2024-01-10')"));
        db.query(
            QStringLiteral("insert into contributions (pay_date, employee_id, member_id, kind_id, amount, pay_form) "
                           "values ('2024-01-31', 1, 1, 1, 1200, 'Наличные')"));

        // Save hook: a member without a kind gets the kind just paid for, and keeps a kind he has.
        db.query(definition("hook_save"), contribution(1));
        // The member had no kind, so the hook gives him kind 1.
        QCOMPARE(db.value(QStringLiteral("select kind_id from members where id = 1")).toInt(), 1);
        db.query(QStringLiteral("insert into member_kinds (name) values ('Разовый')"));
        db.query(QStringLiteral("update contributions set kind_id = 2 where id = 1"));
        // Once the contribution moves to kind 2, the save hook leaves the member's kind at 1;
        // cmd_set_kind then replaces it with 2.
        db.query(definition("hook_save"), contribution(1));
        QCOMPARE(db.value(QStringLiteral("select kind_id from members where id = 1")).toInt(), 1);
        db.query(definition("cmd_set_kind"), contribution(1));
        QCOMPARE(db.value(QStringLiteral("select kind_id from members where id = 1")).toInt(), 2);

        // Repeat a month later, then the analytics row names instead of ids.
        db.query(definition("cmd_next_month"), contribution(1));
        // The command inserts a second contribution, which gets id 2; its date is compared with a
        // fixed expected value.
        QCOMPARE(contribution(2)[QStringLiteral("pay_date")].toString(), QStringLiteral("2024-03-02"));
        const QString analytics =
            db.value(QStringLiteral("select table_name from orvel_objects where obj_name = 'bo_05'")).toString();
        // bo_05's table_name holds a full select (flag 128), so an order by can be appended. It
        // yields one row per contribution, and an_kind already reflects the change to kind 2.
        const auto rows = db.query(analytics + QStringLiteral(" order by c.id"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][QStringLiteral("an_year")].toString(), QStringLiteral("2024"));
        QCOMPARE(rows[0][QStringLiteral("an_month")].toString(), QStringLiteral("01"));
        QCOMPARE(rows[0][QStringLiteral("an_employee")].toString(), QStringLiteral("Петрова Анна"));
        QCOMPARE(rows[0][QStringLiteral("an_member")].toString(), QStringLiteral("Сидоров Иван"));
        QCOMPARE(rows[0][QStringLiteral("an_kind")].toString(), QStringLiteral("Разовый"));
        QCOMPARE(rows[0][QStringLiteral("an_amount")].toDouble(), 1200.0);

        // Delete hook: runs before the delete and keeps a copy.
        db.query(definition("hook_delete"), contribution(1));
        // The delete runs after the hook, so the archived row can only come from the hook's copy.
        db.query(QStringLiteral("delete from contributions where id = 1"));
        const auto archived = db.query(QStringLiteral("select * from contributions_archive"));
        // Exactly one archived row, carrying the original id and amount and a non-empty deletion
        // time.
        QCOMPARE(archived.size(), 1);
        QCOMPARE(archived[0][QStringLiteral("contribution_id")].toInt(), 1);
        QCOMPARE(archived[0][QStringLiteral("amount")].toDouble(), 1200.0);
        QVERIFY(!archived[0][QStringLiteral("deleted_at")].toString().isEmpty());
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, which shippedTemplate() needs for
// applicationDirPath.
QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
