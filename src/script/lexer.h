#pragma once
// Splits VBScript source into tokens. CR LF, LF and a lone CR all end a line; " _" before a line
// end continues the line; ' and Rem start comments. Errors are thrown as ScriptError with the
// compile error number and the position.

#include "script/token.h"

#include <QString>
#include <vector>

namespace script {

class Lexer {
public:
    explicit Lexer(const QString &source);

    // All tokens, ending with Newline and End.
    std::vector<Token> tokenize();

    // Text of a 1-based line without its line end; empty outside the source.
    static QString lineText(const QString &source, int line);

private:
    [[noreturn]] void fail(int number, int line, int column);
    void lexNumber(Token &t);
    bool lexHexOctal(Token &t); // false: no digits, the & is an operator

    const QString &m_src;
    int m_pos = 0;
    int m_line = 1;
    int m_lineStart = 0;
};

} // namespace script
