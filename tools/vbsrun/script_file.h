#pragma once
// Script files: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), otherwise
// Windows-1251. Line ends are left as they are; the lexer accepts CR LF, LF and CR.

#include <QByteArray>
#include <QString>

namespace vbsrun {

QString decodeScript(const QByteArray &bytes);

} // namespace vbsrun
