/*
 * Rewrites a VBScript regular expression into a pattern QRegularExpression reads the same way. It
 * walks the pattern one character at a time and tracks whether it is inside a [...] class, because
 * several escapes and characters change meaning there. errorNumber maps the engine's error
 * messages back to script error numbers 5017..5021.
 */
#include "script/regexp_dialect.h"

namespace script::regexp {

namespace {

// The characters that end a line for ., ^ and $, written as escapes to be placed inside a [...]
// class.
const QString kLineTerminators = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

QString translatePattern(const QString &p, bool multiline)
{
    QString out;
    out.reserve(p.size() + 16);
    const qsizetype n = p.size();
    bool inClass = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n) {
                out += QLatin1String("\\\\"); // a lone trailing backslash stands for itself
                break;
            }
            const QChar e = p[++i];
            switch (e.unicode()) {
            case 'd':
            case 'D':
            case 'w':
            case 'W':
            case 's':
            case 'S':
            case 'n':
            case 'r':
            case 't':
            case 'f':
                out += QLatin1Char('\\');
                out += e;
                break;
            // Inside a class \b is backspace and \B a plain B; outside a class they are
            // word-boundary tests.
            case 'b': out += inClass ? QStringLiteral("\\x08") : QStringLiteral("\\b"); break;
            case 'B': out += inClass ? QStringLiteral("B") : QStringLiteral("\\B"); break;
            case 'v': out += QLatin1String("\\x0B"); break;
            case 'u':
                if (i + 4 < n && isHex(p[i + 1]) && isHex(p[i + 2]) && isHex(p[i + 3]) && isHex(p[i + 4])) {
                    out += QLatin1String("\\x{") + p.mid(i + 1, 4) + QLatin1Char('}');
                    i += 4;
                } else {
                    out += QLatin1Char('u');
                }
                break;
            case 'x':
                if (i + 2 < n && isHex(p[i + 1]) && isHex(p[i + 2])) {
                    out += QLatin1String("\\x{") + p.mid(i + 1, 2) + QLatin1Char('}');
                    i += 2;
                } else {
                    out += QLatin1Char('x');
                }
                break;
            // An ASCII letter after \c gives a control character; otherwise the output is a
            // literal backslash followed by c.
            case 'c':
                if (i + 1 < n && p[i + 1].isLetter() && p[i + 1].unicode() < 128) {
                    out += QLatin1String("\\c") + p[i + 1].toUpper();
                    ++i;
                } else {
                    out += QLatin1String("\\\\c");
                }
                break;
            default:
                if (e.isDigit()) {
                    // \0 is NUL; \1 .. \99 back references (inside a class: octal, as the script reads it)
                    if (e == QLatin1Char('0') || inClass) {
                        // Octal digits are read from e itself (i points at it), at most three:
                        // "\012" becomes \x{a}, while "\08" becomes \x{0} followed by a literal 8.
                        int v = 0, k = 0;
                        while (k < 3 && i < n && p[i] >= QLatin1Char('0') && p[i] <= QLatin1Char('7')) {
                            v = v * 8 + (p[i].unicode() - '0');
                            ++i;
                            ++k;
                        }
                        // Steps back one because the for loop advances past the last digit read.
                        --i;
                        out += QStringLiteral("\\x{%1}").arg(v, 0, 16);
                    } else {
                        out += QLatin1Char('\\');
                        out += e;
                    }
                } else if (e.isLetter()) {
                    // For example "\q" becomes "q", while non-letters such as "\." keep their
                    // backslash.
                    out += e; // an escaped letter without a meaning is the letter
                } else {
                    out += QLatin1Char('\\');
                    out += e;
                }
            }
            continue;
        }
        if (inClass) {
            if (c == QLatin1Char(']'))
                inClass = false;
            else if (c == QLatin1Char('['))
                out += QLatin1Char('\\'); // a literal [ inside a class, not a POSIX class
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '[':
            // "[]" can never match and becomes (?!); "[^]" matches any character, line ends
            // included.
            if (i + 1 < n && p[i + 1] == QLatin1Char(']')) {
                out += QLatin1String("(?!)");
                ++i;
            } else if (i + 2 < n && p[i + 1] == QLatin1Char('^') && p[i + 2] == QLatin1Char(']')) {
                out += QLatin1String("[\\s\\S]");
                i += 2;
            } else {
                inClass = true;
                out += c;
                if (i + 1 < n && p[i + 1] == QLatin1Char('^')) {
                    out += QLatin1Char('^');
                    ++i;
                }
            }
            break;
        // The dot excludes all four line terminators, not only \n.
        case '.': out += QLatin1String("[^") + kLineTerminators + QLatin1Char(']'); break;
        case '$':
            // Without multiline, $ is only the very end of the text, even when the text ends in a
            // newline.
            out += multiline ? QStringLiteral("(?=[") + kLineTerminators + QStringLiteral("]|\\z)")
                             : QStringLiteral("\\z");
            break;
        case '^':
            // With multiline, ^ matches after any line terminator or at the start of the text.
            out += multiline ? QStringLiteral("(?:(?<=[") + kLineTerminators + QStringLiteral("])|\\A)")
                             : QStringLiteral("\\A");
            break;
        default: out += c;
        }
    }
    return out;
}

// Tests substrings of the lower-cased message in order, so the first hit wins; an unrecognized
// message gives 5017.
int errorNumber(const QString &e)
{
    const QString t = e.toLower();
    if (t.contains(QLatin1String("missing closing parenthesis")) || t.contains(QLatin1String("missing )")))
        return 5020;
    if (t.contains(QLatin1String("missing terminating ]")))
        return 5019;
    if (t.contains(QLatin1String("quantifier does not follow")) || t.contains(QLatin1String("nothing to repeat")))
        return 5018;
    if (t.contains(QLatin1String("range out of order")))
        return 5021;
    return 5017;
}

} // namespace script::regexp
