#pragma once
// Recursive-descent parser for VBScript. Grammar comments over each parse function use the
// notation: [optional], {repeated}, a | b. Syntax errors are thrown as ScriptError with VBScript's
// compile error number, the line and the line's text.

#include "script/ast.h"
#include "script/token.h"

#include <QString>
#include <vector>

namespace script {

class Parser {
public:
    explicit Parser(const QString &source);

    // program -> {statement | procedure | class | Option Explicit} End
    Program parseProgram();
    // A single expression (Eval); the whole text must be one expression.
    ExprPtr parseStandaloneExpression();

private:
    enum class Scope { Global, Procedure, Class };

    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool at(Tok t) const { return peek().type == t; }
    bool accept(Tok t);
    void expect(Tok t, int errorNumber);
    bool atIdent(const char *word) const; // identifier with this text (case-insensitive)
    bool atEndOfStatement() const;
    void skipNewlines();
    void endStatement();
    [[noreturn]] void fail(int number) const;
    [[noreturn]] void failAt(int number, const Token &t) const;
    QString expectName();       // identifier (not a keyword)
    QString expectMemberName(); // identifier or keyword, after a dot

    void parseTopLevel(Program &program);
    std::unique_ptr<ClassDecl> parseClass();
    std::unique_ptr<ProcDecl> parseProcedure(bool isPublic, bool isDefault, bool inClass);
    void parseBlock(Block &out, const std::vector<Tok> &terminators);
    void parseStatement(Block &out);
    void parseSingleLineStatements(Block &out, bool insideIfThen);
    void parseSimpleStatement(Block &out);
    StmtPtr parseIf();
    StmtPtr parseSelect();
    StmtPtr parseFor();
    StmtPtr parseDo();
    StmtPtr parseWhile();
    StmtPtr parseWith();
    StmtPtr parseDim(bool isPublic);
    StmtPtr parseConst(bool isPublic);
    StmtPtr parseReDim();
    StmtPtr parseCallOrAssign(bool viaCall);
    DimStmt::Var parseDimVar();
    Value parseConstLiteral();

    ExprPtr parseExpression();
    ExprPtr parseImp();
    ExprPtr parseEqv();
    ExprPtr parseXor();
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseCompare();
    ExprPtr parseConcat();
    ExprPtr parseAdditive();
    ExprPtr parseMod();
    ExprPtr parseIntDiv();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePower();
    ExprPtr parsePrimary();
    ExprPtr parsePostfix(ExprPtr base);
    ExprPtr parseChainStart();
    void parseArgList(ExprList &args);
    ExprPtr makeBinary(BinOp op, ExprPtr l, ExprPtr r, int line);

    const QString &m_source;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    std::vector<QString> m_withStack; // hidden names holding the With objects
    int m_withCounter = 0;
    int m_loopDo = 0, m_loopFor = 0;
    ProcKind m_procKind = ProcKind::Sub;
    bool m_inProc = false;
    bool m_inSingleLineIf = false;
    Program *m_program = nullptr; // the program being parsed (procedures found inside blocks go there)
    // Position of the '(' that opened the argument list of the last chain element.
    std::size_t m_lastParenPos = 0;
};

} // namespace script
