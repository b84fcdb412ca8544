#pragma once
// Script files: UTF-16 when they start with its byte-order mark (either byte order); else UTF-8
// when the bytes are valid UTF-8 (a byte-order mark is dropped); otherwise Windows-1251. The
// choice is made for the whole file. Line ends are left as they are; the lexer accepts CR LF, LF
// and CR.

#include <QByteArray>
#include <QString>

namespace vbsrun {

// warning (when given) is set to a one-line note when a Windows-1251 file holds a line that reads
// as UTF-8 with letters beyond ASCII (a line pasted from another editor, decoded wrongly here):
// it names the first such line. Empty otherwise.
QString decodeScript(const QByteArray &bytes, QString *warning = nullptr);

} // namespace vbsrun
