/*
 * Implements the script object "display". memberId maps a member name, compared
 * case-insensitively, to a dispatch id. invoke checks the argument count, converts the argument
 * with the system script locale and calls the matching member. The status and progress members act
 * on the status bar through a QPointer, so they return quietly once that bar is gone.
 */
#include "ui/shell/display.h"

#include "core/dialog_service.h"
#include "core/platform.h"
#include "script/conversions.h"
#include "script/script_error.h"
#include "ui/shell/status_bar.h"

#include <QProgressBar>

namespace ui {

namespace {
// memberId returns these ids and invoke switches on them; any other id reaches the default case
// and throws NotSupported.
enum : int { kShowMessage = 201, kStatusText = 202, kInitProgress = 203, kUpdateProgress = 204 };

// Each member takes exactly count arguments; one more or one fewer throws WrongArgCount before any
// conversion is done.
void expectArgs(std::span<script::Value> args, std::size_t count)
{
    if (args.size() != count)
        throw script::ScriptError(script::err::WrongArgCount);
}
} // namespace

int Tdisplay::memberId(const QString &name) const
{
    if (name.compare(QLatin1String("showmessage"), Qt::CaseInsensitive) == 0)
        return kShowMessage;
    if (name.compare(QLatin1String("statustext"), Qt::CaseInsensitive) == 0)
        return kStatusText;
    if (name.compare(QLatin1String("initprogress"), Qt::CaseInsensitive) == 0)
        return kInitProgress;
    if (name.compare(QLatin1String("updateprogress"), Qt::CaseInsensitive) == 0)
        return kUpdateProgress;
    return script::kUnknownMember;
}

script::Value Tdisplay::invoke(int id, script::InvokeKind kind, std::span<script::Value> args)
{
    const script::ScriptLocale locale = script::ScriptLocale::system();
    switch (id) {
    case kShowMessage:
        expectArgs(args, 1);
        showmessage(script::conv::toString(args[0], locale));
        return {};
    case kStatusText:
        // Reading or calling statustext throws NotSupported naming it; only an assignment reaches
        // the setter.
        if (kind != script::InvokeKind::Let)
            throw script::ScriptError(script::err::NotSupported, QString(), QStringLiteral("statustext"));
        expectArgs(args, 1);
        setStatustext(script::conv::toString(args[0], locale));
        return {};
    case kInitProgress:
        expectArgs(args, 1);
        initprogress(script::conv::toLong(args[0], locale));
        return {};
    case kUpdateProgress:
        expectArgs(args, 1);
        updateprogress(script::conv::toLong(args[0], locale));
        return {};
    default: throw script::ScriptError(script::err::NotSupported);
    }
}

void Tdisplay::showmessage(const QString &mes)
{
    core::dialogs().showMessage(core::kApplicationTitle, mes, core::MessageIcon::None);
}

void Tdisplay::setStatustext(const QString &text)
{
    if (m_statusBar)
        m_statusBar->setPanelText(0, text);
}

void Tdisplay::initprogress(int maxValue)
{
    if (!m_statusBar)
        return;
    QProgressBar *bar = m_statusBar->progress();
    // After a run that stopped at 80 of 100, initprogress(50) shows the bar at 0 of 50.
    bar->setValue(0);
    bar->setMaximum(maxValue);
    bar->setVisible(true);
}

void Tdisplay::updateprogress(int value)
{
    if (!m_statusBar)
        return;
    QProgressBar *bar = m_statusBar->progress();
    bar->setValue(value);
    // No events are processed while a script runs: paint now.
    bar->repaint();
}

} // namespace ui
