// Arbitrary text through the lexer, parser, compiler and interpreter of the script engine, with a
// short time-out and small limits on texts, so that every input ends quickly and within bounded
// memory. Any crash, leak or undefined behaviour is a finding; script errors are expected.

#include "script/interpreter.h"
#include "script/script_error.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    script::ArrayData::setMaxElements(1 << 16);
    script::Interpreter engine;
    engine.setTimeout(100);
    engine.setMaxStringLength(1 << 16);
    engine.setLocale(script::ScriptLocale::english());
    try {
        engine.addCode(code);
    } catch (const script::ScriptError &) {
    }
    return 0;
}
