// Arbitrary text through the lexer, parser, compiler and interpreter of the script engine, with a
// short time-out and small limits on texts and arrays, so that every input ends quickly and within
// bounded memory. Any crash, leak or undefined behaviour is a finding; script errors are expected.
//
// The first byte chooses what the rest is:
//   'R'  a regular expression: flags byte, then pattern NUL text NUL replacement, run through RegExp
//   'E'  code handed to Execute, ExecuteGlobal and Eval from inside a running procedure
//   else a script (the whole input, first byte included)
// Inputs may be long enough to reach deep nesting and long chains (the stack guard and the
// release queue are part of what is tested).

#include "script/host_object.h"
#include "script/interpreter.h"
#include "script/regexp.h"
#include "script/script_error.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace {

// "fuzz.Text": the code under test, for Execute and Eval.
class TextSource final : public script::HostObject {
public:
    explicit TextSource(QString text) : m_text(std::move(text)) { }
    QString typeName() const override { return QStringLiteral("TextSource"); }
    int memberId(const QString &) const override { return script::kDefaultMember; }
    script::Value invoke(int, script::InvokeKind, std::span<script::Value>) override
    {
        return script::Value::string(m_text);
    }

private:
    QString m_text;
};

void runRegExp(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return;
    const std::uint8_t flags = data[0];
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QStringList parts = rest.split(QChar(0));
    script::RegExp re;
    re.setPattern(parts.value(0));
    re.setIgnoreCase(flags & 1);
    re.setGlobal(flags & 2);
    re.setMultiline(flags & 4);
    const QString text = parts.value(1);
    try {
        re.test(text);
        script::Value matches = re.execute(text);
        re.replace(text, parts.value(2));
    } catch (const script::ScriptError &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    script::ArrayData::setMaxElements(1 << 16);
    if (size > 0 && data[0] == 'R') {
        if (size <= 8192)
            runRegExp(data + 1, size - 1);
        return 0;
    }
    script::Interpreter engine;
    engine.setTimeout(200);
    engine.setMaxStringLength(1 << 16);
    engine.setLocale(script::ScriptLocale::english());
    try {
        if (size > 0 && data[0] == 'E') {
            const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
            engine.addObject(QStringLiteral("fuzz"), script::ObjectRef(new TextSource(code)), false);
            engine.addCode(QStringLiteral("Sub Run\n  Dim local\n  On Error Resume Next\n  Execute fuzz.Text\n"
                                          "  x = Eval(fuzz.Text)\n  ExecuteGlobal fuzz.Text\nEnd Sub\nRun"));
        } else {
            engine.addCode(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
        }
    } catch (const script::ScriptError &) { }
    return 0;
}
