#pragma once
// The RegExp object (New RegExp, CreateObject("VBScript.RegExp")): Pattern, IgnoreCase, Global,
// Multiline, Test, Execute and Replace. The pattern is compiled once per change of the pattern or
// its options; a pattern the dialect refuses fails when it is first used, with error 5017..5021
// (see regexp_dialect.h).

#include "script/host_object.h"

#include <QRegularExpression>

namespace script {

class RegExp final : public HostObject {
public:
    QString typeName() const override { return QStringLiteral("IRegExp2"); }
    int memberId(const QString &name) const override;
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override;

    // The work of the members, for callers in C++ (and the benchmarks).
    bool test(const QString &text);
    Value execute(const QString &text);
    // replacement: $1..$99 groups, $& the match, $` before it, $' after it, $$ a dollar sign; a
    // $n without such a group stays as written.
    QString replace(const QString &text, const QString &replacement);

    void setPattern(const QString &pattern)
    {
        m_pattern = pattern;
        m_dirty = true;
    }
    void setIgnoreCase(bool on)
    {
        m_ignoreCase = on;
        m_dirty = true;
    }
    void setGlobal(bool on) { m_global = on; }
    void setMultiline(bool on)
    {
        m_multiline = on;
        m_dirty = true;
    }

private:
    const QRegularExpression &compiled();
    static QRegularExpression::MatchOptions matchOptions(const QString &text);

    QString m_pattern;
    bool m_ignoreCase = false;
    bool m_global = false;
    bool m_multiline = false;
    bool m_dirty = true;
    QRegularExpression m_re;
};

} // namespace script
