/*
 * Maps a style-sheet name to its fixed colours, and lists the names the sheets are offered under.
 * Each sheet is a ReportStyleSheet built in field order: name, header background and text, content
 * background, alternate background and text, group background and text, footer background and
 * text, and grid line. A name it does not know gets the plain sheet.
 */
#include "ui/export/report_style_sheet.h"

namespace ui::report {

QStringList ReportStyleSheet::names()
{
    return {QStringLiteral("Black and White"), QStringLiteral("Professional"), QStringLiteral("Green")};
}

ReportStyleSheet ReportStyleSheet::byName(const QString &name)
{
    const QColor white(Qt::white), black(Qt::black);
    // Names are compared exactly and case-sensitively, so "professional" falls through to the
    // plain sheet.
    if (name == QLatin1String("Professional"))
        return {name,
                QColor(0x4A, 0x6A, 0x96),
                white,
                white,
                QColor(0xF1, 0xF5, 0xFA),
                QColor(0x1F, 0x2A, 0x3A),
                QColor(0xD6, 0xE0, 0xEF),
                QColor(0x1F, 0x2A, 0x3A),
                QColor(0xE6, 0xEC, 0xF5),
                QColor(0x1F, 0x2A, 0x3A),
                QColor(0x9B, 0xB0, 0xD0)};
    if (name == QLatin1String("Green"))
        return {name,
                QColor(0x3E, 0x7D, 0x3E),
                white,
                white,
                QColor(0xF3, 0xFA, 0xF0),
                QColor(0x1B, 0x33, 0x18),
                QColor(0xD3, 0xEA, 0xCB),
                QColor(0x1B, 0x33, 0x18),
                QColor(0xE7, 0xF3, 0xE2),
                QColor(0x1B, 0x33, 0x18),
                QColor(0x8D, 0xB8, 0x8D)};
    // Reached by "Black and White" and by any unknown name. The returned name is always "Black and
    // White", never the one asked for. All text and lines are black on white, and odd rows get no
    // shading of their own.
    return {QStringLiteral("Black and White"), white, black, white, white, black, white, black, white, black, black};
}

} // namespace ui::report
