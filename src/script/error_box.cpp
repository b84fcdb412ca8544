/*
 * Builds the caption and body of the message box for a failed script command. The body is made of
 * labelled lines for the Source, Line, Text and Description fields of ScriptErrorInfo. The Text
 * line is left out when it is empty.
 */
#include "script/error_box.h"

namespace script {

QString errorBoxCaption() { return QString::fromUtf8("Ошибка выполнения команды"); }

QString errorBoxText(const ScriptErrorInfo &error)
{
    QString text = QString::fromUtf8("Источник ошибки: ") + error.Source;
    text += QLatin1Char('\r') + QString::fromUtf8("№ строки: ") + QString::number(error.Line);
    if (!error.Text.isEmpty())
        text += QLatin1Char('\r') + QString::fromUtf8("Текст: ") + error.Text;
    text += QLatin1Char('\r') + QString::fromUtf8("Описание: ") + error.Description;
    return text;
}

} // namespace script
