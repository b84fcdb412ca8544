/*
 * Implements the scripted RegExp object. invoke maps each member id to a property read or write,
 * or to Test, Execute and Replace, and converts arguments with the running interpreter's locale,
 * or English when no script runs. The pattern is translated by the dialect and compiled lazily in
 * compiled(), which rebuilds only after the pattern, case or multiline setters mark it dirty;
 * Global only steers the search loops. Execute wraps each match in a RegExpMatch inside a
 * RegExpCollection, while Replace builds the result text directly, expanding $ codes for each
 * match.
 */
#include "script/regexp.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/regexp_dialect.h"
#include "script/regexp_match.h"
#include "script/script_error.h"

namespace script {

namespace {
// No member is the default one: a RegExp has no value of its own.
enum { Pattern = 1, IgnoreCase, Global, Multiline, Test, Execute, Replace };
// The table is built once, on first call, and shared by every RegExp.
const MemberTable &members()
{
    static const MemberTable table{
        {"pattern", Pattern}, {"ignorecase", IgnoreCase}, {"global", Global},  {"multiline", Multiline},
        {"test", Test},       {"execute", Execute},       {"replace", Replace}};
    return table;
}

// A Null argument gives an empty string without going through the conversion.
QString textOf(const Value &v)
{
    const Value p = plainValue(v);
    if (p.isNull())
        return QString();
    Interpreter *in = Interpreter::running();
    return conv::toString(p, in ? in->locale() : ScriptLocale::english());
}

// Uses the same locale choice as textOf.
bool boolOf(const Value &v)
{
    Interpreter *in = Interpreter::running();
    return conv::toBool(plainValue(v), in ? in->locale() : ScriptLocale::english());
}

// Passes a result length to the running interpreter's string check; outside a script run nothing
// is checked.
void checkLength(qsizetype n)
{
    if (Interpreter *in = Interpreter::running())
        in->checkString(n);
}

} // namespace

int RegExp::memberId(const QString &name) const { return members().find(name); }

// Setting Pattern twice before one Test compiles only once. The validity check runs on every call,
// so an invalid pattern raises its number each time it is used, not only on the first use.
const QRegularExpression &RegExp::compiled()
{
    if (m_dirty) {
        QRegularExpression::PatternOptions o = QRegularExpression::NoPatternOption;
        if (m_ignoreCase)
            o |= QRegularExpression::CaseInsensitiveOption;
        // Multiline changes the translated pattern text (how ^ and $ read), not a Qt option, which
        // is why setMultiline also marks the pattern dirty.
        m_re = QRegularExpression(regexp::translatePattern(m_pattern, m_multiline), o);
        m_dirty = false;
    }
    if (!m_re.isValid())
        raise(regexp::errorNumber(m_re.errorString()));
    return m_re;
}

bool RegExp::test(const QString &text) { return compiled().match(text).hasMatch(); }

QRegularExpression::MatchOptions RegExp::matchOptions(const QString &text)
{
    // The library checks the whole text on every call, which makes a search for many matches
    // quadratic; a text checked once here is not checked again. Texts with lone surrogates keep
    // the check (the unchecked search would read them wrongly).
    return text.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                               : QRegularExpression::NoMatchOption;
}

Value RegExp::execute(const QString &text)
{
    const QRegularExpression &re = compiled();
    const auto options = matchOptions(text);
    std::vector<Value> matches;
    qsizetype pos = 0;
    // The search is also tried at pos == text.size(), so an empty match at the very end is found.
    while (pos <= text.size()) {
        const QRegularExpressionMatch m = re.match(text, pos, QRegularExpression::NormalMatch, options);
        if (!m.hasMatch())
            break;
        std::vector<Value> groups;
        for (int g = 1; g <= re.captureCount(); ++g)
            groups.push_back(m.capturedStart(g) < 0 ? Value() : Value::string(m.captured(g)));
        matches.push_back(Value::object(new RegExpMatch(m.captured(0), int(m.capturedStart(0)), std::move(groups))));
        if (!m_global)
            break;
        // An empty match moves on by one character so that the search ends.
        pos = m.capturedEnd(0) > m.capturedStart(0) ? m.capturedEnd(0) : m.capturedEnd(0) + 1;
    }
    return Value::object(new RegExpCollection(QStringLiteral("IMatchCollection2"), std::move(matches)));
}

// copied marks how much of text is already in out: the gap before each match is copied verbatim,
// then the expanded replacement, and after the loop the tail behind the last match.
QString RegExp::replace(const QString &text, const QString &replacement)
{
    const QRegularExpression &re = compiled();
    const int groups = re.captureCount();
    const auto options = matchOptions(text);
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        const QRegularExpressionMatch m = re.match(text, pos, QRegularExpression::NormalMatch, options);
        if (!m.hasMatch())
            break;
        const qsizetype start = m.capturedStart(0), end = m.capturedEnd(0);
        out += QStringView(text).mid(copied, start - copied);
        const qsizetype r = replacement.size();
        for (qsizetype i = 0; i < r; ++i) {
            const QChar c = replacement[i];
            // Any other character, or a $ that is the last character, is copied as it stands.
            if (c != QLatin1Char('$') || i + 1 >= r) {
                out += c;
                continue;
            }
            const QChar d = replacement[i + 1];
            if (d == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
            } else if (d == QLatin1Char('&')) {
                out += QStringView(text).mid(start, end - start);
                ++i;
            } else if (d == QLatin1Char('`')) {
                out += QStringView(text).left(start);
                ++i;
            } else if (d == QLatin1Char('\'')) {
                out += QStringView(text).mid(end);
                ++i;
            } else if (d >= QLatin1Char('0') && d <= QLatin1Char('9')) {
                // $nn when there are that many groups, else $n
                int g = d.unicode() - '0';
                // With 12 groups "$12" takes group 12; with 3 groups it takes group 1 followed by
                // a literal "2". "$0" stays as written.
                int used = 1;
                if (i + 2 < r && replacement[i + 2] >= QLatin1Char('0') && replacement[i + 2] <= QLatin1Char('9')) {
                    const int two = g * 10 + (replacement[i + 2].unicode() - '0');
                    if (two >= 1 && two <= groups) {
                        g = two;
                        used = 2;
                    }
                }
                if (g >= 1 && g <= groups) {
                    out += m.capturedView(g);
                    i += used;
                } else {
                    // Only the $ is written here; the digit behind it is copied on the next pass.
                    out += c;
                }
            } else {
                out += c;
            }
        }
        // The length is checked after every match, not only once the whole text is done.
        checkLength(out.size());
        copied = end;
        if (!m_global)
            break;
        // Replacing "x*" with "-" globally in "a" gives "-a-": the empty match at 0 adds "-" and
        // keeps "a", then the empty match at the end adds "-".
        if (end > start) {
            pos = end;
        } else {
            // After an empty match the next character is kept and the search goes on behind it.
            if (end < text.size())
                out += text[end];
            copied = end + 1;
            pos = end + 1;
        }
    }
    if (copied < text.size())
        out += QStringView(text).mid(copied);
    checkLength(out.size());
    return out;
}

Value RegExp::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    // Any kind other than Call counts as a property write; reads take no arguments and writes
    // exactly one.
    const bool put = kind != InvokeKind::Call;
    switch (id) {
    case Pattern:
        if (put) {
            expectArgs(args, 1, 1);
            setPattern(textOf(args[0]));
            return Value();
        }
        expectArgs(args, 0, 0);
        return Value::string(m_pattern);
    case IgnoreCase:
        if (put) {
            expectArgs(args, 1, 1);
            setIgnoreCase(boolOf(args[0]));
            return Value();
        }
        expectArgs(args, 0, 0);
        return Value::boolean(m_ignoreCase);
    case Global:
        if (put) {
            expectArgs(args, 1, 1);
            setGlobal(boolOf(args[0]));
            return Value();
        }
        expectArgs(args, 0, 0);
        return Value::boolean(m_global);
    case Multiline:
        if (put) {
            expectArgs(args, 1, 1);
            setMultiline(boolOf(args[0]));
            return Value();
        }
        expectArgs(args, 0, 0);
        return Value::boolean(m_multiline);
    case Test:
        if (put)
            raise(err::NotSupported);
        expectArgs(args, 1, 1);
        return Value::boolean(test(textOf(args[0])));
    case Execute:
        if (put)
            raise(err::NotSupported);
        expectArgs(args, 1, 1);
        return execute(textOf(args[0]));
    case Replace:
        if (put)
            raise(err::NotSupported);
        expectArgs(args, 2, 2);
        {
            // A Boolean replacement is written as a number (True is -1).
            const Value r = plainValue(args[1]);
            // Replace(s, True) inserts "-1" rather than the locale-dependent text textOf would
            // produce.
            const QString with = r.kind() == Value::Boolean ? QString::number(r.boolValue() ? -1 : 0) : textOf(r);
            return Value::string(replace(textOf(args[0]), with));
        }
    default: raise(err::NotSupported);
    }
}

} // namespace script
