/*
 * Turns VBScript source text into a Program tree (top-level statements, procedures and classes) by
 * recursive descent. The constructor runs the Lexer over the whole source once. It then turns each
 * Property token back into a plain identifier unless it opens or closes a property procedure.
 * Parsing moves an index m_pos through m_tokens using peek, next, accept and expect; any error is
 * thrown as a ScriptError carrying the token's line, column and source line. Parser state shared
 * between methods: m_program (set only inside parseProgram, so procedures nested in top-level
 * blocks can be hoisted), m_inProc, m_procKind and the loop counters (which decide whether an Exit
 * is allowed), m_inSingleLineIf (which lets Else end a statement), m_withStack (hidden holder
 * names for leading-dot members) and m_lastParenPos (where the last argument list began, so it can
 * be read again as an expression). Expressions descend through one function per precedence level,
 * from Imp down to parsePrimary.
 */
#include "script/parser.h"

#include "script/lexer.h"
#include "script/script_error.h"
#include "script/stack_guard.h"

namespace script {

namespace {

// Keyword tokens are every Tok ordered at or after KwAnd, so this depends on the enum's order;
// expectMemberName uses it so that a keyword can serve as a member name after a dot.
bool isKeywordToken(Tok t) { return t >= Tok::KwAnd; }

// Used by parseSelect to let the first statement of a Case follow its values on the same line;
// only tokens that can open a statement pass.
bool startsStatement(Tok t)
{
    switch (t) {
    case Tok::Ident:
    case Tok::Dot:
    case Tok::KwMe:
    case Tok::KwCall:
    case Tok::KwSet:
    case Tok::KwLet:
    case Tok::KwDim:
    case Tok::KwReDim:
    case Tok::KwConst:
    case Tok::KwExit:
    case Tok::KwOn:
    case Tok::KwIf:
    case Tok::KwFor:
    case Tok::KwDo:
    case Tok::KwWhile:
    case Tok::KwSelect:
    case Tok::KwWith: return true;
    default: return false;
    }
}

} // namespace

Parser::Parser(const QString &source) : m_source(source)
{
    Lexer lexer(source);
    m_tokens = lexer.tokenize();
    // "Property" is a keyword only where it starts or ends a property procedure; elsewhere it
    // is an ordinary name (Dim Property, Sub Property()).
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        Token &t = m_tokens[i];
        if (t.type != Tok::KwProperty)
            continue;
        // Property keeps its keyword type after End or Exit ("End Property", "Exit Property") or
        // before Let, Set or the identifier Get ("Property Get x"); "Dim Property" has Dim before
        // it and a newline after it, so it becomes an identifier.
        const bool afterEndOrExit =
            i > 0 && (m_tokens[i - 1].type == Tok::KwEnd || m_tokens[i - 1].type == Tok::KwExit);
        const Token *n = i + 1 < m_tokens.size() ? &m_tokens[i + 1] : nullptr;
        // Get is not a keyword token, so it is matched as an identifier, ignoring case.
        const bool beforeKind =
            n
            && (n->type == Tok::KwLet || n->type == Tok::KwSet
                || (n->type == Tok::Ident && n->text.compare(QLatin1String("get"), Qt::CaseInsensitive) == 0));
        if (!afterEndOrExit && !beforeKind)
            t.type = Tok::Ident;
    }
}

// Reading past the end returns the last token, so lookahead never goes out of range; m_tokens must
// hold at least one token.
const Token &Parser::peek(int ahead) const
{
    const std::size_t i = m_pos + std::size_t(ahead);
    return i < m_tokens.size() ? m_tokens[i] : m_tokens.back();
}

const Token &Parser::next()
{
    const Token &t = peek();
    // next never moves past the last token, so loops that stop at the end token (Tok::End) always
    // see it again rather than overrunning. The returned reference stays valid because m_tokens is
    // not changed after the constructor.
    if (m_pos < m_tokens.size() - 1)
        ++m_pos;
    return t;
}

// Consumes the token only when it matches, so callers can test optional words without
// backtracking.
bool Parser::accept(Tok t)
{
    if (!at(t))
        return false;
    next();
    return true;
}

// The error is raised at the token that failed to match, not at the one before it.
void Parser::expect(Tok t, int errorNumber)
{
    if (!accept(t))
        fail(errorNumber);
}

bool Parser::atIdent(const char *word) const
{
    return at(Tok::Ident) && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Parser::atEndOfStatement() const
{
    // Tok::End is the end of input and Tok::KwEnd is the word End; both end a statement, as do a
    // newline and a colon.
    const Tok t = peek().type;
    // An End ... closing a block may follow a statement without a separator ("x = 1 End Sub").
    return t == Tok::Newline || t == Tok::Colon || t == Tok::End || t == Tok::KwEnd
           || (m_inSingleLineIf && t == Tok::KwElse);
}

void Parser::skipNewlines()
{
    // Colons are skipped along with newlines, so empty statements ("::") and blank lines produce
    // nothing.
    while (at(Tok::Newline) || at(Tok::Colon))
        next();
}

void Parser::endStatement()
{
    // A check only: nothing is consumed, and the caller's next loop pass skips the separator.
    if (!atEndOfStatement())
        fail(err::ExpectedEndOfStatement);
}

void Parser::fail(int number) const { failAt(number, peek()); }

// Every syntax error goes through here; it throws, so the parse stops at the first error, with the
// position of the given token and the text of its line.
void Parser::failAt(int number, const Token &t) const
{
    ScriptError e(number);
    e.setPosition(t.line, t.column, Lexer::lineText(m_source, t.line));
    throw e;
}

QString Parser::expectName()
{
    // Only identifiers are accepted as declared names; keywords fail here even though
    // expectMemberName allows them after a dot.
    if (!at(Tok::Ident))
        fail(err::ExpectedIdentifier);
    return next().text;
}

QString Parser::expectMemberName()
{
    // Keywords are allowed after a dot, so a member written like a reserved word still parses; its
    // spelling is kept as written.
    if (at(Tok::Ident) || isKeywordToken(peek().type))
        return next().text;
    fail(err::ExpectedIdentifier);
}

Program Parser::parseProgram()
{
    Program program;
    // m_program points at the local program only for the length of the parse, so parseStatement
    // can add hoisted procedures to it; outside this call it is null and such procedures fail.
    m_program = &program;
    parseTopLevel(program);
    m_program = nullptr;
    return program;
}

ExprPtr Parser::parseStandaloneExpression()
{
    // Parses one expression with optional newlines around it; any token left before the end of
    // input fails with ExpectedEndOfStatement.
    skipNewlines();
    ExprPtr e = parseExpression();
    skipNewlines();
    if (!at(Tok::End))
        fail(err::ExpectedEndOfStatement);
    return e;
}

// program -> {Option Explicit | Class ... | [Public|Private] [Default] Sub/Function/Property ...
//             | [Public|Private] var-list | statement}
void Parser::parseTopLevel(Program &program)
{
    for (;;) {
        skipNewlines();
        if (at(Tok::End))
            return;
        // Only "Option Explicit" is accepted, with any letter case; it sets the program-wide flag
        // and must end its statement.
        if (at(Tok::KwOption)) {
            next();
            if (!atIdent("explicit"))
                fail(err::ExpectedIdentifier);
            next();
            program.optionExplicit = true;
            endStatement();
            continue;
        }
        if (at(Tok::KwClass)) {
            program.classes.push_back(parseClass());
            continue;
        }
        // A bare procedure at top level is public; Property here fails MustBeInClass before
        // parseProcedure is called.
        if (at(Tok::KwSub) || at(Tok::KwFunction) || at(Tok::KwProperty)) {
            if (at(Tok::KwProperty))
                fail(err::MustBeInClass);
            program.procs.push_back(parseProcedure(true, false, false));
            continue;
        }
        if (at(Tok::KwPublic) || at(Tok::KwPrivate)) {
            // The visibility token is remembered so that a misplaced Default is reported at Public
            // or Private rather than at Default.
            const bool isPublic = at(Tok::KwPublic);
            const Token &vis = peek();
            next();
            bool isDefault = false;
            if (atIdent("default")) {
                next();
                isDefault = true;
            }
            if (at(Tok::KwSub) || at(Tok::KwFunction) || at(Tok::KwProperty)) {
                if (at(Tok::KwProperty))
                    fail(err::MustBeInClass);
                // Default is valid only inside a class, so at top level it fails on a procedure
                // and on a variable list alike.
                if (isDefault)
                    failAt(err::DefaultPlacement, vis);
                program.procs.push_back(parseProcedure(isPublic, false, false));
                continue;
            }
            if (isDefault)
                failAt(err::DefaultPlacement, vis);
            if (at(Tok::KwConst)) {
                program.top.push_back(parseConst(isPublic));
                endStatement();
                continue;
            }
            // "Public a, b(3)" declares variables through the same list parser as Dim, with the
            // given visibility.
            program.top.push_back(parseDim(isPublic));
            endStatement();
            continue;
        }
        // Anything else is an ordinary statement added to the top-level code in order.
        parseStatement(program.top);
    }
}

// class -> Class name {field | [Public|Private] [Default] procedure | Dim vars} End Class
std::unique_ptr<ClassDecl> Parser::parseClass()
{
    auto cls = std::make_unique<ClassDecl>();
    // The class records the line of its Class keyword.
    cls->line = peek().line;
    next(); // Class
    cls->name = expectName();
    endStatement();
    for (;;) {
        skipNewlines();
        // Reaching the end of input inside a class fails with ExpectedEnd.
        if (at(Tok::End))
            fail(err::ExpectedEnd);
        if (at(Tok::KwEnd)) {
            next();
            expect(Tok::KwClass, err::ExpectedClass);
            endStatement();
            return cls;
        }
        // Members without Public or Private are public, including Dim fields.
        bool isPublic = true;
        bool explicitVisibility = false;
        bool isDefault = false;
        const Token &first = peek();
        if (at(Tok::KwPublic) || at(Tok::KwPrivate)) {
            isPublic = at(Tok::KwPublic);
            explicitVisibility = true;
            next();
            if (atIdent("default")) {
                // Default requires Public: "Private Default" and a bare "Default" both fail with
                // DefaultNotPublic.
                if (!isPublic)
                    fail(err::DefaultNotPublic);
                next();
                isDefault = true;
            }
        } else if (atIdent("default")) {
            fail(err::DefaultNotPublic);
        }
        if (at(Tok::KwSub) || at(Tok::KwFunction) || at(Tok::KwProperty)) {
            cls->procs.push_back(parseProcedure(isPublic, isDefault, true));
            continue;
        }
        // Default before anything but a procedure (a field list, for example) fails at the first
        // token of the member.
        if (isDefault)
            failAt(err::DefaultPlacement, first);
        // A field list starts with Dim or with an explicit Public or Private; a Const in a class
        // fails as ExpectedIdentifier.
        if (at(Tok::KwDim) || explicitVisibility) {
            if (at(Tok::KwDim))
                next();
            if (at(Tok::KwConst))
                fail(err::ExpectedIdentifier);
            do {
                DimStmt::Var v = parseDimVar();
                cls->fields.push_back(std::move(v));
                // fieldPublic runs alongside fields, so a field's visibility sits at the same
                // index as the field.
                cls->fieldPublic.push_back(isPublic);
            } while (accept(Tok::Comma));
            endStatement();
            continue;
        }
        // Any other statement in a class body, such as an assignment, fails here.
        fail(err::ExpectedEnd);
    }
}

// procedure -> (Sub | Function | Property (Get|Let|Set)) name [( [ByVal|ByRef] p [()] {, ...} )]
//              block End (Sub|Function|Property)
std::unique_ptr<ProcDecl> Parser::parseProcedure(bool isPublic, bool isDefault, bool inClass)
{
    auto proc = std::make_unique<ProcDecl>();
    proc->isPublic = isPublic;
    proc->isDefault = isDefault;
    proc->line = peek().line;
    // The opening keyword is kept so the closing one must match it: Sub needs End Sub, Property
    // needs End Property.
    Tok endTok = peek().type;
    int endError = err::ExpectedSub;
    if (at(Tok::KwSub)) {
        proc->kind = ProcKind::Sub;
    } else if (at(Tok::KwFunction)) {
        proc->kind = ProcKind::Function;
        endError = err::ExpectedFunction;
    } else {
        if (!inClass)
            fail(err::MustBeInClass);
        endError = err::ExpectedProperty;
    }
    next();
    if (endTok == Tok::KwProperty) {
        // After Property the next word picks the kind: Get is an identifier, while Let and Set are
        // keyword tokens.
        if (atIdent("get"))
            proc->kind = ProcKind::PropertyGet;
        else if (at(Tok::KwLet))
            proc->kind = ProcKind::PropertyLet;
        else if (at(Tok::KwSet))
            proc->kind = ProcKind::PropertySet;
        else
            fail(err::ExpectedLetSetGet);
        next();
    }
    // Default may mark a Sub, a Function or a Property Get; a Default Property Let or Set fails
    // with DefaultOnlyGet.
    if (isDefault && proc->kind != ProcKind::PropertyGet && proc->kind != ProcKind::Function
        && proc->kind != ProcKind::Sub)
        fail(err::DefaultOnlyGet);
    proc->name = expectName();
    if (accept(Tok::LParen)) {
        if (!at(Tok::RParen)) {
            do {
                ParamDecl p;
                // ByVal clears byRef; ByRef, or no keyword at all, leaves ParamDecl's default in
                // place.
                if (accept(Tok::KwByVal))
                    p.byRef = false;
                else
                    accept(Tok::KwByRef);
                p.name = expectName();
                // "p()" marks an array parameter; no bounds may be written inside the parentheses.
                if (accept(Tok::LParen)) {
                    expect(Tok::RParen, err::ExpectedRParen);
                    p.isArray = true;
                }
                // Parameter names are compared ignoring case, so "(a, A)" fails with
                // NameRedefined.
                for (const ParamDecl &q : proc->params) {
                    if (q.name.compare(p.name, Qt::CaseInsensitive) == 0)
                        fail(err::NameRedefined);
                }
                proc->params.push_back(std::move(p));
            } while (accept(Tok::Comma));
        }
        expect(Tok::RParen, err::ExpectedRParen);
    }
    const QString lower = proc->name.toLower();
    if (inClass && (lower == QLatin1String("class_initialize") || lower == QLatin1String("class_terminate"))
        && !proc->params.empty())
        fail(err::InitTerminateArgs);
    // Property Let and Set need at least one parameter, which receives the assigned value.
    if ((proc->kind == ProcKind::PropertyLet || proc->kind == ProcKind::PropertySet) && proc->params.empty())
        fail(err::PropertyNeedsArg);
    // The body may start on the same line ("Sub s() x = 1 End Sub").

    const bool savedInProc = m_inProc;
    // The loop counters are zeroed for the body, so an Exit For or Exit Do inside the procedure
    // cannot refer to a loop outside it. All saved values are restored afterwards for the
    // enclosing code.
    const ProcKind savedKind = m_procKind;
    const int savedDo = m_loopDo, savedFor = m_loopFor;
    m_inProc = true;
    m_procKind = proc->kind;
    m_loopDo = m_loopFor = 0;
    parseBlock(proc->body, {Tok::KwEnd});
    m_inProc = savedInProc;
    m_procKind = savedKind;
    m_loopDo = savedDo;
    m_loopFor = savedFor;
    // parseBlock stops at any End, so here the word after End must be the procedure's own keyword,
    // or endError is raised.
    if (!at(Tok::KwEnd))
        fail(err::ExpectedEnd);
    next();
    if (!accept(endTok))
        fail(endError);
    endStatement();
    return proc;
}

// block -> {statement} up to one of the terminators at the start of a statement
void Parser::parseBlock(Block &out, const std::vector<Tok> &terminators)
{
    // Blocks nest through parseStatement, so the stack depth is checked on every block.
    StackGuard::check();
    for (;;) {
        skipNewlines();
        const Tok t = peek().type;
        // At the end of input the block simply ends; the caller then fails with its own
        // missing-End error.
        if (t == Tok::End)
            return;
        for (Tok term : terminators) {
            if (t == term) {
                // "End" closes a block only when followed by what the caller expects; the caller
                // checks the word after it.
                return;
            }
        }
        if (t == Tok::KwEnd) {
            // End of something this block does not own.
            return;
        }
        // Statements are parsed only from the start of a statement, so a terminator is recognised
        // only in that position.
        parseStatement(out);
    }
}

// statement -> simple-statement end-of-statement | compound statement
void Parser::parseStatement(Block &out)
{
    // Compound statements consume their own closing words (End If, Next, Loop) and then must end
    // their line.
    StackGuard::check();
    const Token &t = peek();
    switch (t.type) {
    case Tok::KwIf:
        out.push_back(parseIf());
        endStatement();
        return;
    case Tok::KwSelect:
        out.push_back(parseSelect());
        endStatement();
        return;
    case Tok::KwFor:
        out.push_back(parseFor());
        endStatement();
        return;
    case Tok::KwDo:
        out.push_back(parseDo());
        endStatement();
        return;
    case Tok::KwWhile:
        out.push_back(parseWhile());
        endStatement();
        return;
    case Tok::KwWith:
        out.push_back(parseWith());
        endStatement();
        return;
    case Tok::KwSub:
    case Tok::KwFunction:
        // A procedure inside a block of the top-level code (If false Then Sub s ... End If) is
        // defined as if written outside it.
        if (!m_inProc && m_program) {
            // The hoisted procedure goes to m_program->procs rather than into the block, so it is
            // defined whether or not the block runs.
            m_program->procs.push_back(parseProcedure(true, false, false));
            return;
        }
        fail(err::SyntaxError);
    case Tok::KwClass:
    // Class and Property blocks are allowed only at top level or inside a class, never inside a
    // statement block.
    case Tok::KwProperty: fail(err::SyntaxError);
    case Tok::KwPublic:
    case Tok::KwPrivate:
        // "Public Sub" inside a top-level block is hoisted the same way, keeping the visibility;
        // Public before anything else fails.
        if (!m_inProc && m_program && (peek(1).type == Tok::KwSub || peek(1).type == Tok::KwFunction)) {
            const bool isPublic = t.type == Tok::KwPublic;
            next();
            m_program->procs.push_back(parseProcedure(isPublic, false, false));
            return;
        }
        fail(err::SyntaxError);
    case Tok::KwOption: fail(err::ExpectedStatement);
    // Stray closing words get their own error numbers instead of the general ExpectedStatement.
    case Tok::KwNext: fail(err::UnexpectedNext);
    case Tok::KwLoop: fail(err::LoopWithoutDo);
    case Tok::KwWend:
    case Tok::KwElse:
    case Tok::KwElseIf:
    case Tok::KwCase: fail(err::ExpectedStatement);
    default: break;
    }
    parseSimpleStatement(out);
    endStatement();
}

// Statements that fit on one line (also those of a single-line If).
void Parser::parseSimpleStatement(Block &out)
{
    const Token &t = peek();
    const int line = t.line;
    switch (t.type) {
    // Dim is consumed here while parseConst consumes Const itself; both declare public names in
    // this position.
    case Tok::KwDim:
        next();
        out.push_back(parseDim(true));
        return;
    case Tok::KwConst: out.push_back(parseConst(true)); return;
    case Tok::KwReDim: out.push_back(parseReDim()); return;
    case Tok::KwSet:
    case Tok::KwLet: {
        const bool isSet = t.type == Tok::KwSet;
        next();
        auto s = std::make_unique<AssignStmt>();
        s->line = line;
        s->isSet = isSet;
        // The target of Set and Let is parsed as a chain (a name, member or index), not as a
        // general expression.
        s->target = parseChainStart();
        expect(Tok::Eq, err::ExpectedEquals);
        s->value = parseExpression();
        out.push_back(std::move(s));
        return;
    }
    case Tok::KwExit: {
        next();
        auto s = std::make_unique<ExitStmt>();
        s->line = line;
        if (accept(Tok::KwDo)) {
            // Exit Do and Exit For need an enclosing loop of that kind in the current procedure;
            // the error points at the Exit token.
            if (m_loopDo == 0)
                failAt(err::InvalidExit, t);
            s->what = ExitKind::Do;
        } else if (accept(Tok::KwFor)) {
            if (m_loopFor == 0)
                failAt(err::InvalidExit, t);
            s->what = ExitKind::For;
        } else if (accept(Tok::KwSub)) {
            // Exit Sub, Function and Property must match the kind of the enclosing procedure; at
            // top level all of them fail.
            if (!m_inProc || m_procKind != ProcKind::Sub)
                failAt(err::InvalidExit, t);
            s->what = ExitKind::Sub;
        } else if (accept(Tok::KwFunction)) {
            if (!m_inProc || m_procKind != ProcKind::Function)
                failAt(err::InvalidExit, t);
            s->what = ExitKind::Function;
        } else if (accept(Tok::KwProperty)) {
            if (!m_inProc
                || (m_procKind != ProcKind::PropertyGet && m_procKind != ProcKind::PropertyLet
                    && m_procKind != ProcKind::PropertySet))
                failAt(err::InvalidExit, t);
            s->what = ExitKind::Property;
        } else {
            // An Exit with no recognised word after it fails at that following token.
            fail(err::InvalidExit);
        }
        out.push_back(std::move(s));
        return;
    }
    case Tok::KwOn: {
        next();
        if (!atIdent("error"))
            fail(err::SyntaxError);
        next();
        auto s = std::make_unique<OnErrorStmt>();
        s->line = line;
        if (atIdent("resume")) {
            next();
            expect(Tok::KwNext, err::SyntaxError);
            s->resumeNext = true;
        } else if (accept(Tok::KwGoto)) {
            // Only "On Error Resume Next" and "On Error GoTo 0" are accepted; GoTo followed by any
            // other number or a label is a syntax error.
            if (!at(Tok::Integer) || peek().integer != 0)
                fail(err::SyntaxError);
            next();
            s->resumeNext = false;
        } else {
            fail(err::SyntaxError);
        }
        out.push_back(std::move(s));
        return;
    }
    case Tok::KwCall: {
        next();
        out.push_back(parseCallOrAssign(true));
        return;
    }
    case Tok::Ident:
        // Stop: a breakpoint for a debugger; without one it does nothing.
        if (t.text.compare(QLatin1String("stop"), Qt::CaseInsensitive) == 0) {
            // Stop is a no-op statement only when it stands alone; otherwise it is treated as an
            // ordinary name, so "stop = 1" assigns.
            const Tok after = peek(1).type;
            if (after == Tok::Newline || after == Tok::Colon || after == Tok::End || after == Tok::KwEnd
                || (m_inSingleLineIf && after == Tok::KwElse)) {
                next();
                auto s = std::make_unique<Stmt>(StmtKind::Nop);
                s->line = line;
                out.push_back(std::move(s));
                return;
            }
        }
        // Erase takes only a single plain variable name; "Erase" followed by anything else falls
        // through and is parsed as a call to a name Erase.
        if (t.text.compare(QLatin1String("erase"), Qt::CaseInsensitive) == 0 && peek(1).type == Tok::Ident) {
            next();
            auto s = std::make_unique<EraseStmt>();
            s->line = line;
            auto n = std::make_unique<NameExpr>();
            n->line = line;
            n->name = next().text;
            n->key = n->name.toLower();
            s->target = std::move(n);
            out.push_back(std::move(s));
            return;
        }
        [[fallthrough]];
    case Tok::Dot:
    // Names, leading-dot members and Me start either an assignment or a call.
    case Tok::KwMe: out.push_back(parseCallOrAssign(false)); return;
    case Tok::KwIf:
        // only reachable inside a single-line If
        out.push_back(parseIf());
        return;
    default: fail(err::ExpectedStatement);
    }
}

// Statements separated by ':' up to the line end (or Else of a single-line If).
void Parser::parseSingleLineStatements(Block &out, bool insideIfThen)
{
    // The flag is saved and restored so that a nested single-line If returns to its outer If's
    // setting.
    const bool saved = m_inSingleLineIf;
    m_inSingleLineIf = insideIfThen;
    for (;;) {
        while (accept(Tok::Colon)) { }
        // The run stops at the line end, the end of input, an Else, or "End If" written on the
        // same line; parseIf handles each of those.
        if (at(Tok::Newline) || at(Tok::End) || at(Tok::KwElse) || (at(Tok::KwEnd) && peek(1).type == Tok::KwIf))
            break;
        parseSimpleStatement(out);
        // Each statement must end at a colon, a newline or an Else; for example, "x = 1 y = 2"
        // fails here.
        if (!atEndOfStatement())
            fail(err::ExpectedEndOfStatement);
    }
    m_inSingleLineIf = saved;
}

// if -> If cond Then NEWLINE block {ElseIf cond Then block} [Else block] End If
//     | If cond Then stmt {: stmt} [Else stmt {: stmt}] NEWLINE
StmtPtr Parser::parseIf()
{
    auto s = std::make_unique<IfStmt>();
    s->line = peek().line;
    next(); // If
    IfStmt::Branch first;
    first.condition = parseExpression();
    expect(Tok::KwThen, err::ExpectedThen);
    // Any token after Then on the same line selects the single-line form.
    if (!at(Tok::Newline) && !at(Tok::End)) {
        // single-line form
        parseSingleLineStatements(first.body, true);
        s->branches.push_back(std::move(first));
        // The Else part is also parsed with the single-line flag set, so "If a Then b Else c" ends
        // at the newline.
        if (accept(Tok::KwElse))
            parseSingleLineStatements(s->elseBody, true);
        if (accept(Tok::KwEnd)) {
            // "If a Then b End If" on one line is accepted by VBScript too.
            expect(Tok::KwIf, err::ExpectedIf);
        }
        // Nested in an outer single-line If, the rest of the line belongs to the outer If; at the
        // top of the nest the line must end here.
        if (!m_inSingleLineIf && !at(Tok::Newline) && !at(Tok::End) && !at(Tok::Colon))
            fail(err::ExpectedEndOfStatement);
        return s;
    }
    const bool saved = m_inSingleLineIf;
    // The body of a block If is parsed with the single-line flag cleared, so an Else inside it
    // cannot end a statement early.
    m_inSingleLineIf = false;
    parseBlock(first.body, {Tok::KwElseIf, Tok::KwElse});
    s->branches.push_back(std::move(first));
    for (;;) {
        if (at(Tok::KwElseIf)) {
            next();
            IfStmt::Branch b;
            b.condition = parseExpression();
            expect(Tok::KwThen, err::ExpectedThen);
            parseBlock(b.body, {Tok::KwElseIf, Tok::KwElse});
            s->branches.push_back(std::move(b));
            continue;
        }
        if (at(Tok::KwElse)) {
            next();
            // The Else body also stops at ElseIf and Else, so a second Else or an ElseIf after
            // Else fails with ExpectedEnd instead of ExpectedStatement.
            parseBlock(s->elseBody, {Tok::KwElseIf, Tok::KwElse});
            if (at(Tok::KwElseIf) || at(Tok::KwElse))
                fail(err::ExpectedEnd);
        }
        break;
    }
    if (!at(Tok::KwEnd))
        fail(err::ExpectedEnd);
    next();
    expect(Tok::KwIf, err::ExpectedIf);
    m_inSingleLineIf = saved;
    return s;
}

// select -> Select Case expr NEWLINE {Case expr {, expr} block} [Case Else block] End Select
StmtPtr Parser::parseSelect()
{
    auto s = std::make_unique<SelectStmt>();
    s->line = peek().line;
    next();
    expect(Tok::KwCase, err::ExpectedCase);
    s->subject = parseExpression();
    endStatement();
    // Blank lines between the Select line and the first Case are skipped; any statement there
    // means the loop finds no Case.
    skipNewlines();
    while (at(Tok::KwCase)) {
        const int line = peek().line;
        next();
        if (accept(Tok::KwElse)) {
            if (s->hasElse)
                fail(err::ExpectedEnd);
            s->hasElse = true;
            // Case Else must be the last case: the loop ends after its block, and another Case
            // after it fails.
            parseBlock(s->elseBody, {Tok::KwCase});
            if (at(Tok::KwCase))
                fail(err::ExpectedEnd);
            break;
        }
        SelectStmt::Case c;
        c.line = line;
        do {
            c.values.push_back(parseExpression());
        } while (accept(Tok::Comma));
        // "Case 1  x = 200": the first statement may follow the values without a separator.
        if (!atEndOfStatement() && !startsStatement(peek().type))
            fail(err::ExpectedEndOfStatement);
        parseBlock(c.body, {Tok::KwCase});
        s->cases.push_back(std::move(c));
    }
    if (!at(Tok::KwEnd))
        fail(s->cases.empty() && !s->hasElse ? err::ExpectedCase : err::ExpectedEnd);
    next();
    expect(Tok::KwSelect, err::ExpectedSelect);
    return s;
}

// for -> For name = expr To expr [Step expr] block Next [name]
//      | For Each name In expr block Next [name]
StmtPtr Parser::parseFor()
{
    const int line = peek().line;
    next();
    // Builds the loop-variable node; its key is the lowercase name used for lookup.
    auto name = [&]() {
        auto n = std::make_unique<NameExpr>();
        n->line = peek().line;
        if (!at(Tok::Ident))
            fail(err::ExpectedIdentifier);
        n->name = next().text;
        n->key = n->name.toLower();
        return n;
    };
    // m_loopFor counts enclosing For loops while the body is parsed, so Exit For inside it is
    // accepted. Any single identifier after Next is consumed without being checked against the
    // loop variable.
    auto finish = [&](Block &body) {
        ++m_loopFor;
        parseBlock(body, {Tok::KwNext});
        --m_loopFor;
        if (!at(Tok::KwNext))
            fail(err::ExpectedNext);
        next();
        if (at(Tok::Ident))
            next();
    };
    if (accept(Tok::KwEach)) {
        auto s = std::make_unique<ForEachStmt>();
        s->line = line;
        s->variable = name();
        expect(Tok::KwIn, err::ExpectedIn);
        s->collection = parseExpression();
        endStatement();
        finish(s->body);
        return s;
    }
    auto s = std::make_unique<ForStmt>();
    s->line = line;
    s->variable = name();
    // The counter must be a plain variable: "For a(1) = ..." and "For o.p = ..." fail with
    // InvalidForVariable.
    if (at(Tok::LParen) || at(Tok::Dot))
        fail(err::InvalidForVariable);
    expect(Tok::Eq, err::ExpectedEquals);
    s->from = parseExpression();
    expect(Tok::KwTo, err::ExpectedTo);
    s->to = parseExpression();
    // Step is an identifier, not a keyword, so it is matched by its text; without it, s->step
    // stays empty.
    if (atIdent("step")) {
        next();
        s->step = parseExpression();
    }
    endStatement();
    finish(s->body);
    return s;
}

// do -> Do [(While|Until) expr] block Loop [(While|Until) expr]
StmtPtr Parser::parseDo()
{
    auto s = std::make_unique<DoStmt>();
    s->line = peek().line;
    next();
    bool condAtTop = false;
    // A condition may be written after Do or after Loop, not both; "Do While a ... Loop Until b"
    // fails at Until.
    if (at(Tok::KwWhile) || at(Tok::KwUntil)) {
        s->until = at(Tok::KwUntil);
        next();
        s->condition = parseExpression();
        condAtTop = true;
    }
    if (!atEndOfStatement())
        fail(err::ExpectedWhileUntilEos);
    // Do-loops are counted separately from For-loops, so Exit Do needs an enclosing Do.
    ++m_loopDo;
    parseBlock(s->body, {Tok::KwLoop});
    --m_loopDo;
    if (!at(Tok::KwLoop))
        fail(err::ExpectedLoop);
    next();
    if (at(Tok::KwWhile) || at(Tok::KwUntil)) {
        if (condAtTop)
            fail(err::ExpectedEndOfStatement);
        s->until = at(Tok::KwUntil);
        next();
        s->condition = parseExpression();
        s->testFirst = false;
    } else {
        // testFirst is true both for a condition at the top and for a loop with no condition,
        // whose condition stays null.
        s->testFirst = true;
    }
    return s;
}

// while -> While expr block Wend
StmtPtr Parser::parseWhile()
{
    // While...Wend is stored as a DoStmt with wend set. It does not raise m_loopDo, so an Exit Do
    // inside it is accepted only when an enclosing Do exists.
    auto s = std::make_unique<DoStmt>();
    s->line = peek().line;
    next();
    s->condition = parseExpression();
    endStatement();
    s->wend = true;
    parseBlock(s->body, {Tok::KwWend});
    if (!at(Tok::KwWend))
        fail(err::ExpectedWend);
    next();
    return s;
}

// with -> With expr block End With
StmtPtr Parser::parseWith()
{
    auto s = std::make_unique<WithStmt>();
    s->line = peek().line;
    next();
    s->object = parseExpression();
    endStatement();
    auto holder = std::make_unique<NameExpr>();
    holder->line = s->line;
    // The holder name starts with a space and carries a counter, so nested and successive With
    // blocks each get their own holder. Its key equals the name because it is already lowercase.
    holder->name = QStringLiteral(" with%1").arg(++m_withCounter);
    holder->key = holder->name;
    // Leading-dot members in the body bind to the innermost With through the top of this stack; it
    // is popped once the body is parsed.
    m_withStack.push_back(holder->name);
    s->holder = std::move(holder);
    // No terminators are given: the body ends at the first End, which must then be End With.
    parseBlock(s->body, {});
    m_withStack.pop_back();
    if (!at(Tok::KwEnd))
        fail(err::ExpectedEnd);
    next();
    expect(Tok::KwWith, err::ExpectedWith);
    return s;
}

DimStmt::Var Parser::parseDimVar()
{
    DimStmt::Var v;
    v.line = peek().line;
    v.name = expectName();
    if (accept(Tok::LParen)) {
        // "Dim a()" declares a dynamic array with no bounds.
        if (accept(Tok::RParen)) {
            v.dynamicArray = true;
            return v;
        }
        do {
            // Only integer literals can be bounds: a named constant fails with ExpectedInteger. A
            // minus sign, or a value above 0x7FFFFFF, fails with SubscriptOutOfRange.
            bool neg = accept(Tok::Minus);
            if (!at(Tok::Integer))
                fail(err::ExpectedInteger);
            const std::int64_t n = next().integer;
            if (neg || n > 0x7FFFFFF)
                fail(err::SubscriptOutOfRange);
            v.upper.push_back(std::int32_t(n));
            // More than 60 dimensions fail with SyntaxError.
            if (v.upper.size() > 60)
                fail(err::SyntaxError);
        } while (accept(Tok::Comma));
        expect(Tok::RParen, err::ExpectedRParen);
    }
    return v;
}

// dim -> Dim name [( [int {, int}] )] {, ...}
StmtPtr Parser::parseDim(bool isPublic)
{
    auto s = std::make_unique<DimStmt>();
    s->line = peek().line;
    s->isPublic = isPublic;
    do {
        s->vars.push_back(parseDimVar());
    } while (accept(Tok::Comma));
    return s;
}

Value Parser::parseConstLiteral()
{
    bool neg = false;
    // Signs accumulate, each minus flipping the sign: "- -5" gives 5 and "-+5" gives -5.
    while (at(Tok::Minus) || at(Tok::Plus)) {
        if (next().type == Tok::Minus)
            neg = !neg;
    }
    const Token &t = next();
    Value v;
    switch (t.type) {
    case Tok::Integer:
        // A token with text "&L", or any value outside -32768..32767, becomes a Long; for example,
        // Const c = 40000 gives the Long 40000, while Const c = -5 stays an Integer.
        if (t.text == QLatin1String("&L") || t.integer > 32767 || t.integer < -32768)
            v = neg ? (t.integer == 2147483648LL ? Value::longValue(std::int32_t(-2147483648LL))
                                                 : Value::longValue(std::int32_t(-t.integer)))
                    : Value::longValue(std::int32_t(t.integer));
        else
            v = Value::smallInteger(std::int32_t(neg ? -t.integer : t.integer));
        // Values above 2147483647 become a Double taken from the token's number, so Const c =
        // 3000000000 is a Double.
        if (t.integer > 2147483647LL)
            v = Value::real(neg ? -t.number : t.number);
        return v;
    case Tok::Float: return Value::real(neg ? -t.number : t.number);
    case Tok::String:
        // A string cannot be negated; the error points at the string token.
        if (neg)
            failAt(err::ExpectedLiteral, t);
        return Value::string(t.text);
    case Tok::DateLit: return Value::date(neg ? -t.number : t.number);
    // A negated True gives 1, the negation of True's value -1; a negated False stays False. Null,
    // Empty and Nothing ignore any sign.
    case Tok::KwTrue: return neg ? Value::integer(1) : Value::boolean(true);
    case Tok::KwFalse: return Value::boolean(false);
    case Tok::KwNull: return Value::null();
    case Tok::KwEmpty: return Value();
    case Tok::KwNothing: return Value::nothing();
    default: failAt(err::ExpectedLiteral, t);
    }
}

// const -> Const name = literal {, name = literal}
StmtPtr Parser::parseConst(bool isPublic)
{
    // Constants reuse DimStmt with isConst set; constValues runs alongside vars, so each value
    // sits at its name's index.
    auto s = std::make_unique<DimStmt>();
    s->line = peek().line;
    s->isConst = true;
    s->isPublic = isPublic;
    next(); // Const
    do {
        DimStmt::Var v;
        v.line = peek().line;
        v.name = expectName();
        expect(Tok::Eq, err::ExpectedEquals);
        // The value must be a literal with optional signs; an expression such as "1 + 2" fails
        // after its first literal.
        s->constValues.push_back(parseConstLiteral());
        s->vars.push_back(std::move(v));
    } while (accept(Tok::Comma));
    return s;
}

// redim -> ReDim [Preserve] name ( expr {, expr} ) {, ...}
StmtPtr Parser::parseReDim()
{
    auto s = std::make_unique<ReDimStmt>();
    s->line = peek().line;
    next();
    // Preserve is an identifier matched by its text.
    if (atIdent("preserve")) {
        next();
        s->preserve = true;
    }
    do {
        ReDimStmt::Item item;
        auto n = std::make_unique<NameExpr>();
        n->line = peek().line;
        n->name = expectName();
        n->key = n->name.toLower();
        item.target = std::move(n);
        // Unlike Dim, ReDim requires parentheses and accepts any expressions as bounds; more than
        // 60 bounds fail with SyntaxError.
        expect(Tok::LParen, err::ExpectedLParen);
        do {
            item.bounds.push_back(parseExpression());
        } while (accept(Tok::Comma));
        expect(Tok::RParen, err::ExpectedRParen);
        if (item.bounds.size() > 60)
            fail(err::SyntaxError);
        s->items.push_back(std::move(item));
    } while (accept(Tok::Comma));
    return s;
}

// call-or-assign -> chain = expr | chain [arg {, arg}]
// A chain that ends in "(...)" followed by more text was an argument, not an argument list:
// f (1) + 2, 3 passes (1) + 2 and 3.
StmtPtr Parser::parseCallOrAssign(bool viaCall)
{
    const int line = peek().line;
    // Call (New C).m: a parenthesised object with a member after it
    ExprPtr chain = viaCall && at(Tok::LParen) ? parsePrimary() : parseChainStart();
    // An assignment without Set is recognised only when the chain is followed by "="; after Call,
    // "=" is not treated as an assignment.
    if (!viaCall && at(Tok::Eq)) {
        next();
        auto s = std::make_unique<AssignStmt>();
        s->line = line;
        s->target = std::move(chain);
        s->value = parseExpression();
        // x = x & e on a plain variable is appended in place (a linear-time loop of appends).
        if (s->target->kind == ExprKind::Name && s->value->kind == ExprKind::Binary) {
            auto *t = static_cast<NameExpr *>(s->target.get());
            auto *b = static_cast<BinaryExpr *>(s->value.get());
            if (t->args.empty() && !t->parens && b->op == BinOp::Concat && b->left->kind == ExprKind::Name) {
                auto *l = static_cast<NameExpr *>(b->left.get());
                if (l->args.empty() && !l->parens && l->key == t->key)
                    s->appendInPlace = true;
            }
        }
        return s;
    }
    ExprList *args = nullptr;
    bool *parens = nullptr;
    // Only names and members carry an argument list; Me as a statement gets none. Any other chain,
    // such as a parenthesised expression after Call, fails.
    if (chain->kind == ExprKind::Name) {
        args = &static_cast<NameExpr *>(chain.get())->args;
        parens = &static_cast<NameExpr *>(chain.get())->parens;
    } else if (chain->kind == ExprKind::Member) {
        args = &static_cast<MemberExpr *>(chain.get())->args;
        parens = &static_cast<MemberExpr *>(chain.get())->parens;
    } else if (chain->kind != ExprKind::Me) {
        fail(err::ExpectedStatement);
    }
    auto s = std::make_unique<CallStmt>();
    s->line = line;
    if (atEndOfStatement() || !args) {
        // Without Call, "f(a, b)" as a statement fails with ParensOnSubCall, while "Call f(a, b)"
        // is accepted.
        if (args && *parens && !viaCall) {
            if (args->size() > 1)
                fail(err::ParensOnSubCall);
            // f(x) as a statement: the parentheses enclose the argument, which goes by value.
            if (args->size() == 1 && (*args)[0]->kind == ExprKind::Name) {
                auto p = std::make_unique<ParenExpr>();
                p->line = (*args)[0]->line;
                p->inner = std::move((*args)[0]);
                (*args)[0] = std::move(p);
            }
        }
        s->call = std::move(chain);
        return s;
    }
    // After Call, the argument list must be in parentheses; "Call f 1" fails here.
    if (viaCall)
        fail(err::ExpectedEndOfStatement);
    // For "f (1) + 2, 3" the chain had taken "(1)" as f's arguments. m_pos goes back to that "(",
    // the list is cleared, and "(1) + 2" is read again as the first argument.
    if (*parens) {
        // Re-read the parenthesised part as the start of the first argument.
        m_pos = m_lastParenPos;
        args->clear();
        *parens = false;
    }
    for (;;) {
        // A leading comma gives a missing first argument: "f , 2" passes Missing and 2.
        if (at(Tok::Comma)) {
            auto m = std::make_unique<LiteralExpr>();
            m->line = peek().line;
            m->value = Value::missing();
            args->push_back(std::move(m));
        } else {
            args->push_back(parseExpression());
        }
        if (!accept(Tok::Comma))
            break;
        // A trailing comma gives a missing last argument: "f 1," passes 1 and Missing.
        if (atEndOfStatement()) {
            auto m = std::make_unique<LiteralExpr>();
            m->value = Value::missing();
            args->push_back(std::move(m));
            break;
        }
    }
    s->call = std::move(chain);
    return s;
}

ExprPtr Parser::makeBinary(BinOp op, ExprPtr l, ExprPtr r, int line)
{
    auto b = std::make_unique<BinaryExpr>();
    b->line = line;
    b->op = op;
    b->left = std::move(l);
    b->right = std::move(r);
    return b;
}

ExprPtr Parser::parseExpression()
{
    // Every nested expression checks the stack depth here, because parentheses and arguments
    // recurse through this function.
    StackGuard::check();
    return parseImp();
}

// imp -> eqv {Imp eqv}; and so on down the precedence levels
ExprPtr Parser::parseImp()
{
    // Imp is the loosest binary operator; each level below binds tighter, and each loop groups
    // from the left, so "a Imp b Imp c" is "(a Imp b) Imp c".
    ExprPtr l = parseEqv();
    while (at(Tok::KwImp)) {
        const int line = next().line;
        l = makeBinary(BinOp::Imp, std::move(l), parseEqv(), line);
    }
    return l;
}

ExprPtr Parser::parseEqv()
{
    ExprPtr l = parseXor();
    while (at(Tok::KwEqv)) {
        const int line = next().line;
        l = makeBinary(BinOp::Eqv, std::move(l), parseXor(), line);
    }
    return l;
}

ExprPtr Parser::parseXor()
{
    ExprPtr l = parseOr();
    while (at(Tok::KwXor)) {
        const int line = next().line;
        l = makeBinary(BinOp::Xor, std::move(l), parseOr(), line);
    }
    return l;
}

ExprPtr Parser::parseOr()
{
    ExprPtr l = parseAnd();
    while (at(Tok::KwOr)) {
        const int line = next().line;
        l = makeBinary(BinOp::Or, std::move(l), parseAnd(), line);
    }
    return l;
}

ExprPtr Parser::parseAnd()
{
    ExprPtr l = parseNot();
    while (at(Tok::KwAnd)) {
        const int line = next().line;
        l = makeBinary(BinOp::And, std::move(l), parseNot(), line);
    }
    return l;
}

// not -> Not not | compare
ExprPtr Parser::parseNot()
{
    // Not recurses for "Not Not x", checking the stack depth on each step; its operand is a whole
    // comparison, so "Not a = b" is "Not (a = b)".
    if (at(Tok::KwNot)) {
        StackGuard::check();
        auto u = std::make_unique<UnaryExpr>();
        u->line = next().line;
        u->op = UnaryOp::Not;
        u->operand = parseNot();
        return u;
    }
    return parseCompare();
}

// compare -> concat {(= | <> | < | > | <= | >= | Is) (concat | not)}
ExprPtr Parser::parseCompare()
{
    ExprPtr l = parseConcat();
    // Comparisons group from the left: "a = b = c" compares the result of "a = b" with c.
    for (;;) {
        BinOp op;
        switch (peek().type) {
        case Tok::Eq: op = BinOp::Eq; break;
        case Tok::Ne: op = BinOp::Ne; break;
        case Tok::Lt: op = BinOp::Lt; break;
        case Tok::Gt: op = BinOp::Gt; break;
        case Tok::Le: op = BinOp::Le; break;
        case Tok::Ge: op = BinOp::Ge; break;
        case Tok::KwIs: op = BinOp::Is; break;
        default: return l;
        }
        const int line = next().line;
        // a = Not b: Not on the right takes the rest of the comparison (1 <> Not 0 = 0 is
        // 1 <> Not (0 = 0)).
        ExprPtr r = at(Tok::KwNot) ? parseNot() : parseConcat();
        l = makeBinary(op, std::move(l), std::move(r), line);
    }
}

ExprPtr Parser::parseConcat()
{
    // & binds looser than + and -, so "1 + 2 & 3" concatenates 3 with 3.
    ExprPtr l = parseAdditive();
    while (at(Tok::Amp)) {
        const int line = next().line;
        l = makeBinary(BinOp::Concat, std::move(l), parseAdditive(), line);
    }
    return l;
}

ExprPtr Parser::parseAdditive()
{
    ExprPtr l = parseMod();
    while (at(Tok::Plus) || at(Tok::Minus)) {
        const Token &t = next();
        l = makeBinary(t.type == Tok::Plus ? BinOp::Add : BinOp::Sub, std::move(l), parseMod(), t.line);
    }
    return l;
}

ExprPtr Parser::parseMod()
{
    ExprPtr l = parseIntDiv();
    while (at(Tok::KwMod)) {
        const int line = next().line;
        l = makeBinary(BinOp::Mod, std::move(l), parseIntDiv(), line);
    }
    return l;
}

ExprPtr Parser::parseIntDiv()
{
    ExprPtr l = parseMultiplicative();
    while (at(Tok::Backslash)) {
        const int line = next().line;
        l = makeBinary(BinOp::IntDiv, std::move(l), parseMultiplicative(), line);
    }
    return l;
}

ExprPtr Parser::parseMultiplicative()
{
    ExprPtr l = parsePower();
    while (at(Tok::Star) || at(Tok::Slash)) {
        const Token &t = next();
        l = makeBinary(t.type == Tok::Star ? BinOp::Mul : BinOp::Div, std::move(l), parsePower(), t.line);
    }
    return l;
}

// power -> unary {^ unary}   (left to right: 2^3^2 is 64)
ExprPtr Parser::parsePower()
{
    ExprPtr l = parseUnary();
    while (at(Tok::Caret)) {
        const int line = next().line;
        l = makeBinary(BinOp::Pow, std::move(l), parseUnary(), line);
    }
    return l;
}

// unary -> (- | +) unary | primary   (the sign binds tighter than ^: -3^2 is 9)
ExprPtr Parser::parseUnary()
{
    if (at(Tok::Minus) || at(Tok::Plus)) {
        StackGuard::check();
        const Token &t = next();
        // Signs recurse, so "--x" is two negations; a leading plus is dropped and adds no node.
        ExprPtr operand = parseUnary();
        if (t.type == Tok::Plus)
            return operand;
        // No folding: -32768 is the negation of the Long 32768, and stays a Long.
        auto u = std::make_unique<UnaryExpr>();
        u->line = t.line;
        u->op = UnaryOp::Neg;
        u->operand = std::move(operand);
        return u;
    }
    return parsePrimary();
}

void Parser::parseArgList(ExprList &args)
{
    // at '('; the position is published last so that nested lists do not overwrite it
    const std::size_t start = m_pos;
    next();
    if (accept(Tok::RParen)) {
        m_lastParenPos = start;
        return;
    }
    for (;;) {
        // An empty slot before a comma or ")" becomes a Missing literal: "f(1,,3)" passes 1,
        // Missing, 3, and "f(1,)" passes 1, Missing. "f()" has no arguments at all.
        if (at(Tok::Comma) || at(Tok::RParen)) {
            auto m = std::make_unique<LiteralExpr>();
            m->line = peek().line;
            m->value = Value::missing();
            args.push_back(std::move(m));
        } else {
            args.push_back(parseExpression());
        }
        if (accept(Tok::Comma))
            continue;
        expect(Tok::RParen, err::ExpectedRParen);
        m_lastParenPos = start;
        return;
    }
}

// chain -> (name | . name | Me) {( args ) | . name}
ExprPtr Parser::parseChainStart()
{
    const Token &t = peek();
    ExprPtr base;
    if (t.type == Tok::Ident) {
        auto n = std::make_unique<NameExpr>();
        n->line = t.line;
        n->name = t.text;
        // Keys are lowercase, so lookups ignore case while name keeps the original spelling.
        n->key = t.text.toLower();
        next();
        if (at(Tok::LParen)) {
            n->parens = true;
            parseArgList(n->args);
        }
        base = std::move(n);
    } else if (t.type == Tok::Dot) {
        next();
        auto m = std::make_unique<MemberExpr>();
        m->line = t.line;
        // Outside With the member has no object: it fails when it runs (505).
        if (!m_withStack.empty()) {
            auto holder = std::make_unique<NameExpr>();
            holder->line = t.line;
            holder->name = m_withStack.back();
            holder->key = holder->name;
            m->object = std::move(holder);
        }
        m->name = expectMemberName();
        m->key = m->name.toLower();
        if (at(Tok::LParen)) {
            m->parens = true;
            parseArgList(m->args);
        }
        base = std::move(m);
    } else if (t.type == Tok::KwMe) {
        auto me = std::make_unique<MeExpr>();
        me->line = t.line;
        next();
        base = std::move(me);
    } else {
        fail(err::ExpectedStatement);
    }
    return parsePostfix(std::move(base));
}

ExprPtr Parser::parsePostfix(ExprPtr base)
{
    for (;;) {
        // Inside With, " .name" after a complete expression starts a new one (WScript.Echo .Count).
        if (at(Tok::Dot) && !(peek().spaceBefore && !m_withStack.empty())) {
            next();
            auto m = std::make_unique<MemberExpr>();
            m->line = base->line;
            m->object = std::move(base);
            m->name = expectMemberName();
            m->key = m->name.toLower();
            if (at(Tok::LParen)) {
                m->parens = true;
                parseArgList(m->args);
            }
            base = std::move(m);
            continue;
        }
        // After Me, a "(" preceded by a space is not applied to Me.
        if (at(Tok::LParen) && (base->kind != ExprKind::Me || !peek().spaceBefore)) {
            // a(1)(2): arguments applied to the value of what precedes
            auto m = std::make_unique<MemberExpr>();
            m->line = base->line;
            m->object = std::move(base);
            m->parens = true;
            parseArgList(m->args);
            base = std::move(m);
            continue;
        }
        return base;
    }
}

// primary -> literal | ( expr ) | New name | chain
ExprPtr Parser::parsePrimary()
{
    StackGuard::check();
    const Token &t = peek();
    auto literal = [&](Value v) {
        auto l = std::make_unique<LiteralExpr>();
        l->line = t.line;
        l->value = std::move(v);
        next();
        return l;
    };
    switch (t.type) {
    case Tok::Integer:
        // A token with text "&L" becomes a Long. A token with empty text above 2147483647 becomes
        // a Double; every other integer is built by smallInteger.
        if (t.text == QLatin1String("&L"))
            return literal(Value::longValue(std::int32_t(t.integer)));
        if (t.text.isEmpty() && t.integer > 2147483647LL)
            return literal(Value::real(t.number));
        return literal(Value::smallInteger(std::int32_t(t.integer)));
    case Tok::Float: return literal(Value::real(t.number));
    case Tok::String: return literal(Value::string(t.text));
    case Tok::DateLit: return literal(Value::date(t.number));
    case Tok::KwTrue: return literal(Value::boolean(true));
    case Tok::KwFalse: return literal(Value::boolean(false));
    case Tok::KwNull: return literal(Value::null());
    case Tok::KwEmpty: return literal(Value());
    case Tok::KwNothing: return literal(Value::nothing());
    case Tok::LParen: {
        next();
        ExprPtr inner = parseExpression();
        expect(Tok::RParen, err::ExpectedRParen);
        // (New C).p: members of a parenthesised object
        if (at(Tok::Dot) && !peek().spaceBefore)
            return parsePostfix(std::move(inner));
        if (at(Tok::LParen)) {
            // (f)(x) and ((a))(0) are f(x) and a(0)
            while (inner->kind == ExprKind::Paren)
                inner = std::move(static_cast<ParenExpr *>(inner.get())->inner);
            if (inner->kind == ExprKind::Name) {
                auto *n = static_cast<NameExpr *>(inner.get());
                if (n->args.empty() && !n->parens) {
                    n->parens = true;
                    parseArgList(n->args);
                }
            }
            return parsePostfix(std::move(inner));
        }
        // A parenthesised name or member is wrapped in ParenExpr so it is treated as a value
        // rather than a variable reference; other expressions are already values and are returned
        // unwrapped.
        if (inner->kind == ExprKind::Name || inner->kind == ExprKind::Member) {
            auto p = std::make_unique<ParenExpr>();
            p->line = t.line;
            p->inner = std::move(inner);
            return p;
        }
        return inner;
    }
    case Tok::KwNew: {
        next();
        auto n = std::make_unique<NewExpr>();
        n->line = t.line;
        n->className = expectName();
        // The class is looked up by its lowercase key; New takes no arguments here.
        n->key = n->className.toLower();
        return n;
    }
    case Tok::Ident:
    case Tok::Dot:
    case Tok::KwMe: return parseChainStart();
    case Tok::Amp:
        // &O8, &Hx: a radix mark without digits
        fail(err::SyntaxError);
    default: fail(err::ExpectedExpression);
    }
}

} // namespace script
