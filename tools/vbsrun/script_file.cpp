/*
 * Turns a script file's bytes into text. A UTF-16 byte-order mark chooses that decoding. Otherwise
 * the whole file is tried as UTF-8 and falls back to Windows-1251 on any error, with an optional
 * warning naming the first line that would decode as UTF-8 on its own.
 */
#include "script_file.h"

#include "core/text_codec.h"

#include <QStringDecoder>

namespace vbsrun {

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decode() is lazy: the conversion needs the result
    (void)decoded;
    return !utf8.hasError();
}

bool hasNonAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// The first line (1-based) that is UTF-8 with bytes beyond ASCII, or 0.
int firstUtf8Line(const QByteArray &data)
{
    int number = 1;
    qsizetype start = 0;
    // Looping while start <= size checks a last line that has no '\n'. A trailing '\n' adds one
    // empty line, which cannot match.
    while (start <= data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const QByteArray line = data.mid(start, end - start);
        // A pure-ASCII line reads the same in both encodings, so only lines with high bytes count.
        if (hasNonAscii(line) && isUtf8(line))
            return number;
        ++number;
        start = end + 1;
    }
    return 0;
}

} // namespace

QString decodeScript(const QByteArray &bytes, QString *warning)
{
    if (warning)
        warning->clear();
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    if (warning) {
        if (const int line = firstUtf8Line(data))
            *warning = QStringLiteral("line %1 is UTF-8 but the file is read as Windows-1251").arg(line);
    }
    return core::fromCp1251(data);
}

} // namespace vbsrun
