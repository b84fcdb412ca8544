#pragma once
// Windows-1251, the single-byte code page of the program's files (error log, names and
// descriptions in layout files). Characters outside the code page become '?'.

#include <QByteArray>
#include <QString>

namespace core {

QByteArray toCp1251(const QString &text);
QString fromCp1251(const QByteArray &bytes);

} // namespace core
