/*
 * Turns a VBScript source string into a flat vector of tokens in one forward pass, with the
 * cursor, line number and line-start offset kept in members. `tokenize` runs the main loop;
 * `lexNumber` and `lexHexOctal` take over numeric literals and move the cursor past them. Columns
 * are computed as the offset from the current line start plus one. Every error goes through
 * `fail`, which attaches the text of the offending line and throws, so a failed scan yields no
 * partial token list.
 */
#include "script/lexer.h"

#include "script/conversions.h"
#include "script/script_error.h"

#include <QHash>
#include <cmath>

namespace script {

namespace {

// Built once on first call and shared afterwards; keys are lowercase, so callers must lowercase a
// word before the lookup.
const QHash<QString, Tok> &keywords()
{
    static const QHash<QString, Tok> table = {
        {QStringLiteral("and"), Tok::KwAnd},
        {QStringLiteral("byref"), Tok::KwByRef},
        {QStringLiteral("byval"), Tok::KwByVal},
        {QStringLiteral("call"), Tok::KwCall},
        {QStringLiteral("case"), Tok::KwCase},
        {QStringLiteral("class"), Tok::KwClass},
        {QStringLiteral("const"), Tok::KwConst},
        {QStringLiteral("dim"), Tok::KwDim},
        {QStringLiteral("do"), Tok::KwDo},
        {QStringLiteral("each"), Tok::KwEach},
        {QStringLiteral("else"), Tok::KwElse},
        {QStringLiteral("elseif"), Tok::KwElseIf},
        {QStringLiteral("empty"), Tok::KwEmpty},
        {QStringLiteral("end"), Tok::KwEnd},
        {QStringLiteral("eqv"), Tok::KwEqv},
        {QStringLiteral("exit"), Tok::KwExit},
        {QStringLiteral("false"), Tok::KwFalse},
        {QStringLiteral("for"), Tok::KwFor},
        {QStringLiteral("function"), Tok::KwFunction},
        {QStringLiteral("goto"), Tok::KwGoto},
        {QStringLiteral("if"), Tok::KwIf},
        {QStringLiteral("imp"), Tok::KwImp},
        {QStringLiteral("in"), Tok::KwIn},
        {QStringLiteral("is"), Tok::KwIs},
        {QStringLiteral("let"), Tok::KwLet},
        {QStringLiteral("loop"), Tok::KwLoop},
        {QStringLiteral("me"), Tok::KwMe},
        {QStringLiteral("mod"), Tok::KwMod},
        {QStringLiteral("new"), Tok::KwNew},
        {QStringLiteral("next"), Tok::KwNext},
        {QStringLiteral("not"), Tok::KwNot},
        {QStringLiteral("nothing"), Tok::KwNothing},
        {QStringLiteral("null"), Tok::KwNull},
        {QStringLiteral("on"), Tok::KwOn},
        {QStringLiteral("option"), Tok::KwOption},
        {QStringLiteral("or"), Tok::KwOr},
        {QStringLiteral("private"), Tok::KwPrivate},
        {QStringLiteral("property"), Tok::KwProperty},
        {QStringLiteral("public"), Tok::KwPublic},
        {QStringLiteral("redim"), Tok::KwReDim},
        {QStringLiteral("select"), Tok::KwSelect},
        {QStringLiteral("set"), Tok::KwSet},
        {QStringLiteral("sub"), Tok::KwSub},
        {QStringLiteral("then"), Tok::KwThen},
        {QStringLiteral("to"), Tok::KwTo},
        {QStringLiteral("true"), Tok::KwTrue},
        {QStringLiteral("until"), Tok::KwUntil},
        {QStringLiteral("wend"), Tok::KwWend},
        {QStringLiteral("while"), Tok::KwWhile},
        {QStringLiteral("with"), Tok::KwWith},
        {QStringLiteral("xor"), Tok::KwXor},
    };
    return table;
}

// Only a letter may start a name, so a leading underscore is seen by `tokenize` as a possible line
// continuation, and a leading digit as a number.
bool isIdentStart(QChar c) { return c.isLetter(); }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

} // namespace

// Only a reference to `source` is kept, so the caller's string must stay alive until `tokenize`
// has returned.
Lexer::Lexer(const QString &source) : m_src(source) { }

// Builds the error with the 1-based line and column plus that line's text, so the message can show
// where the scan stopped.
void Lexer::fail(int number, int line, int column)
{
    ScriptError e(number);
    e.setPosition(line, column, lineText(m_src, line));
    throw e;
}

QString Lexer::lineText(const QString &source, int line)
{
    int cur = 1;
    int start = 0;
    const int n = int(source.size());
    for (int i = 0; i < n && cur < line; ++i) {
        if (source[i] == QLatin1Char('\r')) {
            if (i + 1 < n && source[i + 1] == QLatin1Char('\n'))
                ++i;
            ++cur;
            start = i + 1;
        } else if (source[i] == QLatin1Char('\n')) {
            ++cur;
            start = i + 1;
        }
    }
    // A line number past the last line, or below 1, gives an empty string instead of a wrong line.
    if (cur != line || line < 1)
        return QString();
    int end = start;
    while (end < n && !isLineEnd(source[end]))
        ++end;
    return source.mid(start, end - start);
}

std::vector<Token> Lexer::tokenize()
{
    std::vector<Token> out;
    const int n = int(m_src.size());
    // Starts true so the first token counts as preceded by space; every blank, line end or
    // continuation sets it again, and each token clears it.
    bool space = true;
    // Collapses runs of line ends, blank lines and comment-only lines into a single Newline token,
    // so the parser never sees two in a row.
    auto newline = [&](int line, int col) {
        if (out.empty() || out.back().type != Tok::Newline) {
            Token t;
            t.type = Tok::Newline;
            t.line = line;
            t.column = col;
            out.push_back(t);
        }
    };
    // A CR LF pair moves past both characters but counts as one line, and the column base is reset
    // to the next character.
    auto consumeLineEnd = [&]() {
        if (m_src[m_pos] == QLatin1Char('\r') && m_pos + 1 < n && m_src[m_pos + 1] == QLatin1Char('\n'))
            ++m_pos;
        ++m_pos;
        ++m_line;
        m_lineStart = m_pos;
    };
    while (m_pos < n) {
        const QChar c = m_src[m_pos];
        const int col = m_pos - m_lineStart + 1;
        // Byte order marks, no-break spaces and form/vertical feeds are all treated as blanks.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0) || c == QChar(0xFEFF)
            || c == QLatin1Char('\f') || c == QLatin1Char('\v')) {
            ++m_pos;
            space = true;
            continue;
        }
        if (isLineEnd(c)) {
            newline(m_line, col);
            consumeLineEnd();
            space = true;
            continue;
        }
        // The comment text is skipped but its line end is left in place, so the next pass still
        // emits the Newline.
        if (c == QLatin1Char('\'')) {
            while (m_pos < n && !isLineEnd(m_src[m_pos]))
                ++m_pos;
            continue;
        }
        if (c == QLatin1Char('_')) {
            // Continuation: only blanks may follow before the line end.
            int p = m_pos + 1;
            while (p < n && (m_src[p] == QLatin1Char(' ') || m_src[p] == QLatin1Char('\t')))
                ++p;
            // The line end after `_` is consumed without a Newline token, joining the two lines
            // into one statement; `_` at the very end of the source is accepted as well.
            if (p >= n || isLineEnd(m_src[p])) {
                m_pos = p;
                if (m_pos < n)
                    consumeLineEnd();
                space = true;
                continue;
            }
            // `fail` throws, so control never falls through into the token code below.
            fail(err::InvalidCharacter, m_line, col);
        }
        Token t;
        t.line = m_line;
        t.column = col;
        // Numbers use this flag to tell `.5` from a member access such as `obj.5`; the parser can
        // use it the same way.
        t.spaceBefore = space;
        space = false;
        if (isIdentStart(c)) {
            int p = m_pos;
            while (p < n && isIdentPart(m_src[p]))
                ++p;
            const QString word = m_src.mid(m_pos, p - m_pos);
            // Names longer than 255 characters are rejected with compile error 1030.
            if (word.size() > 255)
                fail(1030, m_line, col);
            const QString lower = word.toLower();
            // Only a whole word equal to rem starts a comment, so `remark` stays an identifier;
            // `m_pos` has not yet moved past the word, and the scan to the line end begins at its
            // first letter.
            if (lower == QLatin1String("rem")) {
                while (m_pos < n && !isLineEnd(m_src[m_pos]))
                    ++m_pos;
                continue;
            }
            m_pos = p;
            // A keyword keeps its spelling as written in `text`, while the type comes from the
            // lowercase lookup.
            const auto it = keywords().constFind(lower);
            t.type = it == keywords().constEnd() ? Tok::Ident : it.value();
            t.text = word;
            out.push_back(std::move(t));
            continue;
        }
        if (c == QLatin1Char('[')) {
            // [any name] lets a script use a name that is a keyword or has blanks
            int p = m_pos + 1;
            while (p < n && m_src[p] != QLatin1Char(']') && !isLineEnd(m_src[p]))
                ++p;
            // A missing `]` before the line end raises error 1007; the brackets are not part of
            // `text`.
            if (p >= n || m_src[p] != QLatin1Char(']'))
                fail(1007, m_line, col);
            t.type = Tok::Ident;
            t.text = m_src.mid(m_pos + 1, p - m_pos - 1);
            m_pos = p + 1;
            out.push_back(std::move(t));
            continue;
        }
        // A dot followed by a digit starts a number only after a blank, at the start of the
        // output, or after a token other than a name or `)`. So `x .5` holds a number, but `x.5`
        // and `f().5` produce a Dot.
        if (isAsciiDigit(c)
            || (c == QLatin1Char('.') && m_pos + 1 < n && isAsciiDigit(m_src[m_pos + 1])
                && (out.empty() || t.spaceBefore
                    || (out.back().type != Tok::Ident && out.back().type != Tok::RParen)))) {
            lexNumber(t);
            out.push_back(std::move(t));
            continue;
        }
        // `&` starts a literal only when it is followed by h, o or a digit; `lexHexOctal` still
        // decides whether any digits follow.
        if (c == QLatin1Char('&') && m_pos + 1 < n
            && (m_src[m_pos + 1].toLower() == QLatin1Char('h') || m_src[m_pos + 1].toLower() == QLatin1Char('o')
                || isAsciiDigit(m_src[m_pos + 1]))) {
            // On false the cursor has not moved, and control falls through to the switch below,
            // which makes `&` the concatenation operator. For example, `&9` has no octal digit and
            // becomes Amp.
            if (lexHexOctal(t)) {
                out.push_back(std::move(t));
                continue;
            }
        }
        // String literals cannot span lines, and a doubled quote stands for one quote, so `"a""b"`
        // gives `a"b`.
        if (c == QLatin1Char('"')) {
            QString s;
            int p = m_pos + 1;
            for (;;) {
                if (p >= n || isLineEnd(m_src[p]))
                    fail(err::UnterminatedString, m_line, col);
                if (m_src[p] == QLatin1Char('"')) {
                    if (p + 1 < n && m_src[p + 1] == QLatin1Char('"')) {
                        s += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    break;
                }
                s += m_src[p++];
            }
            m_pos = p + 1;
            t.type = Tok::String;
            t.text = std::move(s);
            out.push_back(std::move(t));
            continue;
        }
        // The text between `#` signs is kept in `text`, and its parsed value is stored in
        // `number`. A missing closing `#` raises a syntax error, as does text that
        // `conv::parseDateLiteral` rejects.
        if (c == QLatin1Char('#')) {
            int p = m_pos + 1;
            while (p < n && m_src[p] != QLatin1Char('#') && !isLineEnd(m_src[p]))
                ++p;
            if (p >= n || m_src[p] != QLatin1Char('#'))
                fail(err::SyntaxError, m_line, col);
            t.type = Tok::DateLit;
            t.text = m_src.mid(m_pos + 1, p - m_pos - 1);
            if (!conv::parseDateLiteral(t.text, t.number))
                fail(err::SyntaxError, m_line, col);
            m_pos = p + 1;
            out.push_back(std::move(t));
            continue;
        }
        // Returns a null QChar past the end, so two-character operators at the end of the source
        // fall back to their one-character form.
        auto next = [&](int k) { return m_pos + k < n ? m_src[m_pos + k] : QChar(); };
        Tok type = Tok::End;
        int len = 1;
        switch (c.unicode()) {
        case '(': type = Tok::LParen; break;
        case ')': type = Tok::RParen; break;
        case ',': type = Tok::Comma; break;
        case '.': type = Tok::Dot; break;
        case ':': type = Tok::Colon; break;
        case '=': type = Tok::Eq; break;
        case '+': type = Tok::Plus; break;
        case '-': type = Tok::Minus; break;
        case '*': type = Tok::Star; break;
        case '/': type = Tok::Slash; break;
        case '\\': type = Tok::Backslash; break;
        case '^': type = Tok::Caret; break;
        case '&': type = Tok::Amp; break;
        case '<':
            if (next(1) == QLatin1Char('>')) {
                type = Tok::Ne;
                len = 2;
            } else if (next(1) == QLatin1Char('=')) {
                type = Tok::Le;
                len = 2;
            } else {
                type = Tok::Lt;
            }
            break;
        case '>':
            if (next(1) == QLatin1Char('=')) {
                type = Tok::Ge;
                len = 2;
            } else if (next(1) == QLatin1Char('<')) {
                type = Tok::Ne;
                len = 2;
            } else {
                type = Tok::Gt;
            }
            break;
        default: fail(err::InvalidCharacter, m_line, col);
        }
        // `=<` and `=>` are read as `<=` and `>=`, in the same way as `><` above is read as `<>`.
        if (type == Tok::Eq && (next(1) == QLatin1Char('<') || next(1) == QLatin1Char('>'))) {
            type = next(1) == QLatin1Char('<') ? Tok::Le : Tok::Ge;
            len = 2;
        }
        m_pos += len;
        t.type = type;
        if (type == Tok::Colon) {
            out.push_back(std::move(t));
            continue;
        }
        out.push_back(std::move(t));
    }
    // Ensures that the output ends with a Newline and End even when the source has no final line
    // end; `newline` skips the Newline if one was just emitted.
    newline(m_line, m_pos - m_lineStart + 1);
    Token end;
    end.type = Tok::End;
    end.line = m_line;
    end.column = m_pos - m_lineStart + 1;
    out.push_back(end);
    return out;
}

// Reads digits, an optional fraction and an optional exponent starting at `m_pos`, then moves
// `m_pos` past them. The token type is chosen from the shape of the text and its value.
void Lexer::lexNumber(Token &t)
{
    const int n = int(m_src.size());
    int p = m_pos;
    bool isFloat = false;
    while (p < n && isAsciiDigit(m_src[p]))
        ++p;
    // A trailing dot with no digits, as in `1.`, still makes the literal a Float.
    if (p < n && m_src[p] == QLatin1Char('.') && p + 1 <= n) {
        isFloat = true;
        ++p;
        while (p < n && isAsciiDigit(m_src[p]))
            ++p;
    }
    // An `e` must be followed by digits, with an optional sign, or the literal is invalid. So
    // `1e+` fails, while `1e5` becomes the Float 100000.
    if (p < n && (m_src[p] == QLatin1Char('e') || m_src[p] == QLatin1Char('E'))) {
        int q = p + 1;
        if (q < n && (m_src[q] == QLatin1Char('+') || m_src[q] == QLatin1Char('-')))
            ++q;
        if (q < n && isAsciiDigit(m_src[q])) {
            isFloat = true;
            p = q;
            while (p < n && isAsciiDigit(m_src[p]))
                ++p;
        } else {
            fail(err::InvalidNumber, t.line, t.column);
        }
    }
    const QString text = m_src.mid(m_pos, p - m_pos);
    m_pos = p;
    // A type character after the number (1#, 1!, 1@, 1&, 1%) is not VBScript: leave it to fail.
    if (p < n && isIdentStart(m_src[p]))
        fail(err::ExpectedEndOfStatement, t.line, p - m_lineStart + 1);
    // The number is parsed from the collected ASCII text; a value too large for a double, such as
    // a very long exponent, raises InvalidNumber.
    const double d = text.toDouble();
    if (!std::isfinite(d))
        fail(err::InvalidNumber, t.line, t.column);
    // Only plain digit strings up to 2147483647 become Integer tokens; 2147483648 and anything
    // with a fraction or exponent become Float.
    if (!isFloat && d <= 2147483647.0) {
        t.type = Tok::Integer;
        t.integer = text.toLongLong();
        t.number = d;
    } else {
        t.type = Tok::Float;
        t.number = d;
    }
}

// Starts after the `&`; an `&` followed directly by a digit is octal, so `&17` is 15.
bool Lexer::lexHexOctal(Token &t)
{
    const int n = int(m_src.size());
    int p = m_pos + 1;
    int radix = 8;
    if (m_src[p].toLower() == QLatin1Char('h')) {
        radix = 16;
        ++p;
    } else if (m_src[p].toLower() == QLatin1Char('o')) {
        ++p;
    }
    quint64 v = 0;
    int digits = 0;
    bool tooLarge = false;
    // Stops at the first character that is not a digit of the radix, so `&O19` reads only `1`,
    // leaving `9` for the next token.
    while (p < n) {
        const QChar c = m_src[p].toLower();
        int d = -1;
        if (isAsciiDigit(c))
            d = c.unicode() - '0';
        else if (radix == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        if (d < 0 || d >= radix)
            break;
        v = v * quint64(radix) + quint64(d);
        // All digits are still consumed after the 32-bit limit is passed, so the error is reported
        // at the literal's own column.
        if (v > 0xFFFFFFFFull)
            tooLarge = true;
        ++digits;
        ++p;
    }
    // "x" &hi is a concatenation with the variable hi: without digits there is no literal.
    if (digits == 0)
        return false;
    if (tooLarge)
        fail(err::InvalidNumber, t.line, t.column);
    // A trailing `&` belongs to the literal, so `&HFF&` is one token.
    const bool longSuffix = p < n && m_src[p] == QLatin1Char('&');
    if (longSuffix)
        ++p;
    m_pos = p;
    t.type = Tok::Integer;
    if (longSuffix) {
        // &H...& is the 32-bit value in the narrowest kind that holds it (&HFFFF& is 65535).
        t.integer = std::int64_t(std::int32_t(std::uint32_t(v)));
        if (t.integer < -32768 || t.integer > 32767)
            t.text = QStringLiteral("&L");
    } else {
        // Four digits or fewer are a 16-bit pattern (&HFFFF is -1); &H8000 alone has no positive
        // 16-bit twin and is a Long. Wider literals are 32-bit patterns and stay Long.
        t.integer =
            v <= 0xFFFF ? std::int64_t(std::int16_t(std::uint16_t(v))) : std::int64_t(std::int32_t(std::uint32_t(v)));
        if (v > 0xFFFF || v == 0x8000)
            t.text = QStringLiteral("&L");
    }
    // `number` mirrors the signed value, so `&HFFFF` gives -1 in both `integer` and `number`.
    t.number = double(t.integer);
    return true;
}

} // namespace script
