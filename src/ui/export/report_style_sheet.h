#pragma once
// The style sheets a printed report can use: "Black and White" (the default), "Professional" and
// "Green". A sheet fixes colours and which parts are bold; the fonts come from the report link.

#include <QColor>
#include <QString>
#include <QStringList>

namespace ui::report {

struct ReportStyleSheet {
    QString name;
    QColor headerBackground, headerText;
    QColor contentBackground, contentAltBackground, contentText;
    QColor groupBackground, groupText;
    QColor footerBackground, footerText;
    QColor gridLine;

    static QStringList names();
    // The sheet of that name; "Black and White" for an unknown name.
    static ReportStyleSheet byName(const QString &name);
};

} // namespace ui::report
