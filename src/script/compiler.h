#pragma once
// Turns a parsed Program into runnable code: declares what it defines in the global module
// (procedures, classes, variables and constants are known before the first statement runs, as in
// VBScript), lays out each procedure's slots, and resolves every name in every expression.

#include "script/ast.h"
#include "script/runtime.h"

#include <QSet>
#include <memory>
#include <utility>
#include <vector>

namespace script {

class Interpreter;

class Compiler {
public:
    Compiler(Interpreter &interpreter, std::shared_ptr<Chunk> chunk, bool optionExplicit);

    // Fixed-size global arrays of this program; they are (re)made when its code runs.
    using GlobalArrays = std::vector<std::pair<GlobalEntry *, ArrayInit>>;

    // Declares and resolves a program added to the global module.
    GlobalArrays compileGlobal(Program &program);
    // Resolves code run by Execute or Eval inside a procedure (proc may be null: global scope).
    // New names it declares become globals.
    // Names it declares as locals of proc (Dim b run inside a procedure that uses b without
    // declaring it): their slots, and the arrays to make in them.
    struct ExecuteLocals {
        std::vector<int> declaredSlots;
        std::vector<ArrayInit> arrays;
    };
    GlobalArrays compileInScope(Program &program, Procedure *proc, ClassDef *cls, ExecuteLocals &locals);
    void resolveStandalone(ExprPtr &expr, Procedure *proc, ClassDef *cls);

private:
    struct Scope {
        Procedure *proc = nullptr;
        ClassDef *cls = nullptr;
        bool executeInProc = false; // names not in proc become globals rather than locals
    };

    void declareGlobals(Block &block, GlobalArrays &arrays);
    void declareExecuteLocals(Block &block, Procedure *proc, ExecuteLocals &locals);
    void declareGlobalName(const QString &name, GlobalEntry::Kind kind, int line, const Value &constValue);
    std::unique_ptr<Procedure> buildProcedure(ProcDecl &decl, ClassDef *owner);
    void declareLocals(Block &block, Procedure *proc);
    int declareLocal(Procedure *proc, const QString &name, int line);
    void defineClass(ClassDecl &decl);

    void resolveBlock(Block &block, Scope &scope);
    void resolveStmt(Stmt *s, Scope &scope);
    void resolveExpr(Expr *e, Scope &scope);
    void resolveName(NameExpr *n, Scope &scope);
    [[noreturn]] void fail(int number, int line) const;

    Interpreter &m_interp;
    std::shared_ptr<Chunk> m_chunk;
    bool m_optionExplicit;
    QSet<QString> m_declaredHere; // global names declared by this program (to catch redefinition)
    QSet<QString> m_keepLocal;    // names Dim'ed by executed code that stay locals of the caller
};

} // namespace script
