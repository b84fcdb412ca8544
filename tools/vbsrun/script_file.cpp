#include "script_file.h"

#include "core/text_codec.h"

#include <QStringDecoder>

namespace vbsrun {

QString decodeScript(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return core::fromCp1251(data);
}

} // namespace vbsrun
