/*
 * Converts between QString and Windows-1251 bytes with Qt's encoder and decoder, and falls back to
 * Latin-1 when Qt has no codec under that name.
 */
#include "core/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace core {

QByteArray toCp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QString fromCp1251(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace core
