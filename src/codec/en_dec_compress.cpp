/*
 * Decodes or encodes a whole template file or stream. runFile checks and opens both files, then
 * hands off to runStream. runStream keys a Blowfish cipher from the key text and builds a zlib
 * stage that stores through it, then passes the whole source to that stage. The four public
 * functions differ only in direction and in taking paths or open devices.
 */
#include "codec/en_dec_compress.h"

#include "codec/cipher_blowfish.h"
#include "codec/compress_zlib.h"
#include "core/errors.h"
#include "core/text_codec.h"

#include <QFile>
#include <QFileInfo>

namespace codec {

namespace {
// Key texts are the program's single-byte texts; their bytes, without terminator, are hashed.
QByteArray keyBytes(const QString &keyText) { return core::toCp1251(keyText); }

void openSource(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

void createTarget(QFile &file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw core::Error(QStringLiteral("Cannot create file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

void finishTarget(QFile &file)
{
    // Flushing here makes a write error that is still buffered raise core::Error instead of being
    // lost when the QFile is destroyed.
    if (!file.flush())
        throw core::Error(QStringLiteral("Cannot write file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

void seekToStart(QIODevice &source)
{
    if (!source.isSequential() && !source.seek(0))
        throw core::Error(source.errorString());
}
} // namespace

// Every shipped template is enciphered under a key derived from this exact text, so changing it
// leaves existing templates undecodable.
QString TemplateKeyText() { return QStringLiteral("TundraFoxel"); }

namespace {
enum class Direction { Decode, Encode };

// The zlib stage over a Blowfish stage keyed with keyText, run over the whole source.
void runStream(QIODevice &source, QIODevice &target, const QString &keyText, Direction direction)
{
    // The cipher is declared before the zlib stage, which only points at it, so the cipher
    // outlives the stage.
    TCipher_Blowfish cipher;
    cipher.initKey(keyBytes(keyText));
    TCompress_ZLIB zlib(&cipher);
    // The zlib stage rewinds a source only for a negative count, so a random-access source is
    // rewound here and then read for its full size. A sequential source passes -1 and is read
    // until it ends.
    seekToStart(source);
    const qint64 count = source.isSequential() ? -1 : source.size();
    if (direction == Direction::Decode)
        zlib.decode(source, target, count);
    else
        zlib.encode(source, target, count);
}

// A missing source fails before anything is created; the target is created (or cut) first.
void runFile(const QString &sourcePath, const QString &targetPath, const QString &keyText, Direction direction)
{
    if (!QFileInfo::exists(sourcePath))
        throw core::Error(QStringLiteral("File \"%1\" not found").arg(sourcePath));
    QFile source(sourcePath);
    openSource(source);
    QFile target(targetPath);
    createTarget(target);
    runStream(source, target, keyText, direction);
    finishTarget(target);
}
} // namespace

void DecodeFile(const QString &sourcePath, const QString &targetPath, const QString &keyText)
{
    runFile(sourcePath, targetPath, keyText, Direction::Decode);
}

void DecodeStream(QIODevice &source, QIODevice &target, const QString &keyText)
{
    runStream(source, target, keyText, Direction::Decode);
}

void EncodeFile(const QString &sourcePath, const QString &targetPath, const QString &keyText)
{
    runFile(sourcePath, targetPath, keyText, Direction::Encode);
}

void EncodeStream(QIODevice &source, QIODevice &target, const QString &keyText)
{
    runStream(source, target, keyText, Direction::Encode);
}

} // namespace codec
