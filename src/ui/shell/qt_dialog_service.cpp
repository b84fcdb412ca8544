/*
 * Implements the dialog service with Qt dialogs on the stack, each run by exec() and parented to
 * owner() so it is modal over the window in front. Texts pass through displayText, captions
 * through captionOrTitle and save filters through qtFilter before they reach a dialog.
 */
#include "ui/shell/qt_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace ui {

namespace {
// A modal dialog that is already open comes before the active window, so a nested box stacks above
// it. Both may be null, and then the dialog has no owner.
QWidget *owner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString captionOrTitle(const QString &caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// None, and any value outside the enum, maps to NoIcon.
QMessageBox::Icon boxIcon(core::MessageIcon icon)
{
    switch (icon) {
    case core::MessageIcon::Information: return QMessageBox::Information;
    case core::MessageIcon::Warning: return QMessageBox::Warning;
    case core::MessageIcon::Error: return QMessageBox::Critical;
    case core::MessageIcon::Question: return QMessageBox::Question;
    case core::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

// CRLF is replaced first so that it becomes one break, not two: "a\r\nb\rc" becomes "a\nb\nc".
QString QtDialogService::displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Parts are read in pairs. A description without parentheses gets its patterns added, with
// semicolons turned into spaces. For example, "Excel (*.XLS)|*.XLS|Text|*.txt;*.csv" gives "Excel
// (*.XLS);;Text (*.txt *.csv)". A trailing unpaired non-empty part is kept as it is, and an empty
// filter yields an empty string.
QString QtDialogService::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of the description.
        entries << (description.contains(QLatin1Char('('))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        entries << parts.last();
    return entries.join(QStringLiteral(";;"));
}

bool QtDialogService::askYesNo(const QString &caption, const QString &text, core::MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), displayText(text), QMessageBox::Yes | QMessageBox::No,
                    owner());
    box.setDefaultButton(QMessageBox::Yes);
    // The texts are set after construction, once the standard buttons exist. Yes is the default,
    // so Enter confirms.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}

void QtDialogService::showMessage(const QString &caption, const QString &text, core::MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), displayText(text), QMessageBox::Ok, owner());
    box.exec();
}

QString QtDialogService::saveFileName(const QString &caption, const QString &suggestedPath, const QString &filter)
{
    QFileDialog dialog(owner(), captionOrTitle(caption), suggestedPath, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файла:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Сохранить"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    // Cancelling, or accepting with nothing selected, both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// value is both the initial text and the result. It changes only when the user accepts, so a
// cancelled dialog leaves it untouched.
bool QtDialogService::inputText(const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(captionOrTitle(caption));
    dialog.setLabelText(displayText(prompt));
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

} // namespace ui
