#pragma once
// Decoding (and making) the encoded template that ships beside the program: the content is
// zlib-compressed (TCompress_ZLIB) and then enciphered with Blowfish under a key derived from a
// key text (TCipher_Blowfish). All errors raise core::Error; nothing is shown.

#include <QString>

class QIODevice;

namespace codec {

// The key text every shipped template is made and decoded with.
QString TemplateKeyText();

// Decodes the file at sourcePath into the file at targetPath, which is created or truncated.
// A missing source raises "File "<sourcePath>" not found" and creates nothing. On any later
// failure the target stays with what was written so far (at least it exists, empty).
void DecodeFile(const QString &sourcePath, const QString &targetPath, const QString &keyText);

// Decodes the whole of source (from its start to its end) into target at target's current
// position; target is cut after the decoded content.
void DecodeStream(QIODevice &source, QIODevice &target, const QString &keyText);

// The reverse direction, as templates are made: the whole of source, compressed at level 9 and
// enciphered, into target (created or truncated for EncodeFile).
void EncodeFile(const QString &sourcePath, const QString &targetPath, const QString &keyText);
void EncodeStream(QIODevice &source, QIODevice &target, const QString &keyText);

} // namespace codec
