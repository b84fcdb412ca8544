#pragma once
// The "display" object scripts talk to the main window through: a message box, the status text of
// panel 0 (write-only) and the progress bar of panel 1. Dispatch ids 201 to 204. Once the status
// bar is gone, its members do nothing.

#include "script/host_object.h"

#include <QPointer>

namespace ui {

class StatusBar;

class Tdisplay : public script::HostObject {
public:
    explicit Tdisplay(StatusBar *statusBar) : m_statusBar(statusBar) { }

    QString typeName() const override { return QStringLiteral("display"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;

    void showmessage(const QString &mes);
    void setStatustext(const QString &text);
    void initprogress(int maxValue);
    void updateprogress(int value);

private:
    QPointer<StatusBar> m_statusBar;
};

} // namespace ui
