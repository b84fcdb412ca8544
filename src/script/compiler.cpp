/*
 * Declares the names a parsed VBScript program introduces and binds every name expression in it to
 * a storage kind. Declaration passes walk nested blocks first: declareGlobals registers top-level
 * Dim, Const, ReDim and With names with the interpreter, declareLocals gives each procedure its
 * slots and constants, and defineClass builds class members. Resolution passes (resolveBlock,
 * resolveStmt, resolveExpr, resolveName) then tag each NameExpr with its kind and slot, global,
 * constant or builtin, so declarations must be complete before resolution. compileGlobal handles a
 * whole program, compileInScope handles code run by Execute inside a procedure or class, and
 * resolveStandalone handles a single expression. m_declaredHere collects names declared by this
 * compiler for redefinition checks, and m_keepLocal carries Execute Dim names that must stay
 * procedure locals.
 */
#include "script/compiler.h"

#include "script/builtins.h"
#include "script/interpreter.h"
#include "script/lexer.h"
#include "script/operators.h"
#include "script/script_error.h"
#include "script/stack_guard.h"

namespace script {

Compiler::Compiler(Interpreter &interpreter, std::shared_ptr<Chunk> chunk, bool optionExplicit)
    : m_interp(interpreter), m_chunk(std::move(chunk)), m_optionExplicit(optionExplicit)
{ }

// Positions the error at column 1 of the given line, with that line's source text attached, and
// throws, so callers never continue past a failed check.
void Compiler::fail(int number, int line) const
{
    ScriptError e(number);
    e.setPosition(line, 1, Lexer::lineText(m_chunk->source, line));
    throw e;
}

// Redefinition is checked only against names this compiler declared, so a global left by an
// earlier chunk can be declared again. Only constants receive a value here.
void Compiler::declareGlobalName(const QString &name, GlobalEntry::Kind kind, int line, const Value &constValue)
{
    const QString key = name.toLower();
    if (m_declaredHere.contains(key))
        fail(err::NameRedefined, line);
    m_declaredHere.insert(key);
    GlobalEntry *g = m_interp.declareGlobal(key, name, kind);
    if (kind == GlobalEntry::Constant)
        g->value = constValue;
}

// Dim, Const and ReDim anywhere in the top-level code declare globals before anything runs.
void Compiler::declareGlobals(Block &block, GlobalArrays &arrays)
{
    // This pass recurses into every nested block, so deep nesting is checked on each call.
    StackGuard::check();
    for (StmtPtr &sp : block) {
        Stmt *s = sp.get();
        switch (s->kind) {
        case StmtKind::Dim: {
            auto *d = static_cast<DimStmt *>(s);
            for (std::size_t i = 0; i < d->vars.size(); ++i) {
                DimStmt::Var &v = d->vars[i];
                if (d->isConst) {
                    declareGlobalName(v.name, GlobalEntry::Constant, v.line, d->constValues[i]);
                    continue;
                }
                // Names that declareExecuteLocals kept as procedure locals must not also become
                // globals.
                if (m_keepLocal.contains(v.name.toLower()))
                    continue;
                declareGlobalName(v.name, GlobalEntry::Variable, v.line, Value());
                // A fixed-size array only records its global. A dynamic array is queued in the
                // returned list so the caller can initialize it.
                if (!v.upper.empty()) {
                    // A fixed-size array exists once its Dim has run.
                    v.global = m_interp.findGlobal(v.name.toLower());
                } else if (v.dynamicArray) {
                    GlobalEntry *g = m_interp.findGlobal(v.name.toLower());
                    ArrayInit init;
                    init.upper = v.upper;
                    arrays.emplace_back(g, init);
                }
            }
            break;
        }
        case StmtKind::ReDim:
            // ReDim declares a global only when none exists, and it bypasses m_declaredHere, so a
            // ReDim of a name already given by Dim is not a redefinition.
            for (auto &item : static_cast<ReDimStmt *>(s)->items) {
                auto *n = static_cast<NameExpr *>(item.target.get());
                if (!m_interp.findGlobal(n->key))
                    m_interp.declareGlobal(n->key, n->name, GlobalEntry::Variable);
            }
            break;
        case StmtKind::If:
            for (auto &b : static_cast<IfStmt *>(s)->branches)
                declareGlobals(b.body, arrays);
            declareGlobals(static_cast<IfStmt *>(s)->elseBody, arrays);
            break;
        case StmtKind::Select:
            for (auto &c : static_cast<SelectStmt *>(s)->cases)
                declareGlobals(c.body, arrays);
            declareGlobals(static_cast<SelectStmt *>(s)->elseBody, arrays);
            break;
        case StmtKind::For: declareGlobals(static_cast<ForStmt *>(s)->body, arrays); break;
        case StmtKind::ForEach: declareGlobals(static_cast<ForEachStmt *>(s)->body, arrays); break;
        case StmtKind::Do: declareGlobals(static_cast<DoStmt *>(s)->body, arrays); break;
        // The With statement's holder name gets a global variable if none exists, so the holder
        // resolves to real storage when the body is resolved.
        case StmtKind::With: {
            auto *w = static_cast<WithStmt *>(s);
            auto *h = static_cast<NameExpr *>(w->holder.get());
            if (!m_interp.findGlobal(h->key))
                m_interp.declareGlobal(h->key, h->name, GlobalEntry::Variable);
            declareGlobals(w->body, arrays);
            break;
        }
        default: break;
        }
    }
}

// Slots are handed out in order from slotCount, after slot 0 and the parameter slots set by
// buildProcedure. A name that clashes with an existing local or local constant fails.
int Compiler::declareLocal(Procedure *proc, const QString &name, int line)
{
    const QString key = name.toLower();
    if (proc->slotMap.contains(key) || proc->consts.contains(key))
        fail(err::NameRedefined, line);
    const int slot = proc->slotCount++;
    proc->slotMap.insert(key, slot);
    return slot;
}

void Compiler::declareLocals(Block &block, Procedure *proc)
{
    StackGuard::check();
    for (StmtPtr &sp : block) {
        Stmt *s = sp.get();
        switch (s->kind) {
        case StmtKind::Dim: {
            auto *d = static_cast<DimStmt *>(s);
            for (std::size_t i = 0; i < d->vars.size(); ++i) {
                DimStmt::Var &v = d->vars[i];
                // A local Const occupies no slot: its value is kept in consts and substituted when
                // names are resolved.
                if (d->isConst) {
                    const QString key = v.name.toLower();
                    if (proc->slotMap.contains(key) || proc->consts.contains(key))
                        fail(err::NameRedefined, v.line);
                    proc->consts.insert(key, d->constValues[i]);
                    continue;
                }
                const int slot = declareLocal(proc, v.name, v.line);
                // Both fixed and dynamic arrays record their slot and bounds so the procedure's
                // frame can set them up.
                if (!v.upper.empty() || v.dynamicArray)
                    proc->arrays.push_back({slot, v.upper});
            }
            break;
        }
        case StmtKind::ReDim:
            // ReDim declares a local unless the name is a member of the class or a global.
            for (auto &item : static_cast<ReDimStmt *>(s)->items) {
                auto *n = static_cast<NameExpr *>(item.target.get());
                // The procedure's own name is skipped when it returns a value, because that name
                // is the result in slot 0.
                if (proc->slotMap.contains(n->key) || (n->key == proc->key && proc->returnsValue()))
                    continue;
                if (proc->owner && proc->owner->memberIndex.contains(n->key))
                    continue;
                // Only a global variable blocks the local. A global constant or procedure of the
                // same name still gets a new local here.
                if (const GlobalEntry *g = m_interp.findGlobal(n->key); g && g->kind == GlobalEntry::Variable)
                    continue;
                declareLocal(proc, n->name, s->line);
            }
            break;
        case StmtKind::If:
            for (auto &b : static_cast<IfStmt *>(s)->branches)
                declareLocals(b.body, proc);
            declareLocals(static_cast<IfStmt *>(s)->elseBody, proc);
            break;
        case StmtKind::Select:
            for (auto &c : static_cast<SelectStmt *>(s)->cases)
                declareLocals(c.body, proc);
            declareLocals(static_cast<SelectStmt *>(s)->elseBody, proc);
            break;
        case StmtKind::For: declareLocals(static_cast<ForStmt *>(s)->body, proc); break;
        case StmtKind::ForEach: declareLocals(static_cast<ForEachStmt *>(s)->body, proc); break;
        case StmtKind::Do: declareLocals(static_cast<DoStmt *>(s)->body, proc); break;
        case StmtKind::With: {
            auto *w = static_cast<WithStmt *>(s);
            // Each With statement declares its holder as a new local, so two With statements whose
            // holders share a name fail with NameRedefined.
            declareLocal(proc, static_cast<NameExpr *>(w->holder.get())->name, s->line);
            declareLocals(w->body, proc);
            break;
        }
        default: break;
        }
    }
}

// Slot 0 holds the result and slots 1..n hold the parameters in order. For example, Function F(a,
// b) gives a slot 1, b slot 2 and slotCount 3, so the first Dim gets slot 3.
std::unique_ptr<Procedure> Compiler::buildProcedure(ProcDecl &decl, ClassDef *owner)
{
    auto p = std::make_unique<Procedure>();
    p->name = decl.name;
    p->key = decl.name.toLower();
    p->kind = decl.kind;
    p->isPublic = decl.isPublic;
    p->isDefault = decl.isDefault;
    p->params = decl.params;
    p->owner = owner;
    p->chunk = m_chunk;
    p->optionExplicit = m_optionExplicit;
    p->line = decl.line;
    p->slotCount = 1 + int(decl.params.size());
    for (std::size_t i = 0; i < decl.params.size(); ++i)
        p->slotMap.insert(decl.params[i].name.toLower(), int(i) + 1);
    // The body is moved out of the declaration, so decl.body is empty afterwards. Locals are
    // declared only after the parameter slots exist, so a Dim that repeats a parameter name fails.
    p->body = std::move(decl.body);
    declareLocals(p->body, p.get());
    return p;
}

void Compiler::defineClass(ClassDecl &decl)
{
    auto cls = std::make_shared<ClassDef>();
    cls->name = decl.name;
    cls->key = decl.name.toLower();
    // Members are merged by lower-case name, so Property Get, Let and Set with one name share an
    // entry. Reusing a name that already belongs to a field or method fails.
    auto addMember = [&](const QString &name, int line) -> ClassMember & {
        const QString key = name.toLower();
        auto it = cls->memberIndex.find(key);
        if (it == cls->memberIndex.end()) {
            ClassMember m;
            m.name = name;
            cls->members.push_back(m);
            it = cls->memberIndex.insert(key, int(cls->members.size()) - 1);
        } else if (cls->members[it.value()].field >= 0 || cls->members[it.value()].method) {
            fail(err::NameRedefined, line);
        }
        return cls->members[it.value()];
    };
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        const DimStmt::Var &v = decl.fields[i];
        // Any repeated field name fails, including one that addMember would otherwise accept.
        if (cls->memberIndex.contains(v.name.toLower()))
            fail(err::NameRedefined, v.line);
        ClassMember &m = addMember(v.name, v.line);
        m.isPublic = decl.fieldPublic[i];
        m.field = cls->fieldCount++;
        if (!v.upper.empty() || v.dynamicArray)
            cls->fieldArrays.push_back({m.field, v.upper});
    }
    for (auto &pd : decl.procs) {
        const int line = pd->line;
        const bool isDefault = pd->isDefault;
        std::unique_ptr<Procedure> p = buildProcedure(*pd, cls.get());
        Procedure *raw = p.get();
        cls->procs.push_back(std::move(p));
        ClassMember &m = addMember(raw->name, line);
        // A Sub or Function cannot share its name with property accessors. Each accessor kind may
        // appear once per name.
        if (raw->kind == ProcKind::Sub || raw->kind == ProcKind::Function) {
            if (m.get || m.let || m.set)
                fail(err::NameRedefined, line);
            m.method = raw;
        } else {
            Procedure *&slot = raw->kind == ProcKind::PropertyGet   ? m.get
                               : raw->kind == ProcKind::PropertyLet ? m.let
                                                                    : m.set;
            if (slot)
                fail(err::NameRedefined, line);
            slot = raw;
        }
        // For a property, visibility comes from whichever accessor was processed last.
        m.isPublic = raw->isPublic;
        // Marking several accessors of the same member as Default is allowed. A second, different
        // default member fails.
        if (isDefault) {
            const int idx = cls->memberIndex.value(raw->key);
            if (cls->defaultMember >= 0 && cls->defaultMember != idx)
                fail(err::MultipleDefault, line);
            cls->defaultMember = idx;
        }
        if (raw->key == QLatin1String("class_initialize"))
            cls->init = raw;
        else if (raw->key == QLatin1String("class_terminate"))
            cls->terminate = raw;
    }
    // Bodies are resolved only after every field and procedure is registered, so a method can
    // refer to members declared further down the class.
    for (auto &p : cls->procs) {
        Scope scope;
        scope.proc = p.get();
        scope.cls = cls.get();
        resolveBlock(p->body, scope);
    }
    // The global takes shared ownership of the finished class definition.
    GlobalEntry *g = m_interp.declareGlobal(cls->key, cls->name, GlobalEntry::Class);
    g->cls = std::move(cls);
}

Compiler::GlobalArrays Compiler::compileGlobal(Program &program)
{
    GlobalArrays arrays;
    // Procedures and classes first: the top-level code may call what is defined below it.
    // Globals first: ReDim inside a procedure works on a global of the same name.
    declareGlobals(program.top, arrays);
    std::vector<Procedure *> procs;
    QSet<QString> procKeys;
    // A second definition of the same procedure passes because its key is already in procKeys. A
    // clash with a top-level Dim or Const name fails instead. Both procedures are kept and
    // resolved, and the later one is stored in g->proc.
    for (auto &pd : program.procs) {
        const QString key = pd->name.toLower();
        // A procedure defined twice: the last definition wins.
        if (m_declaredHere.contains(key) && !procKeys.contains(key))
            fail(err::NameRedefined, pd->line);
        m_declaredHere.insert(key);
        procKeys.insert(key);
        std::unique_ptr<Procedure> p = buildProcedure(*pd, nullptr);
        GlobalEntry *g = m_interp.declareGlobal(key, p->name, GlobalEntry::Proc);
        g->proc = p.get();
        // Clears any value the global may hold, so the name now stands only for the procedure.
        g->value = Value();
        procs.push_back(p.get());
        m_interp.keepProcedure(std::move(p));
    }
    // All class names are checked against globals, procedures and each other before any class is
    // built.
    for (auto &cd : program.classes) {
        const QString key = cd->name.toLower();
        if (m_declaredHere.contains(key))
            fail(err::NameRedefined, cd->line);
        m_declaredHere.insert(key);
    }
    for (auto &cd : program.classes)
        defineClass(*cd);
    // Procedures are resolved after all procedures and classes are declared, so their bodies can
    // bind to any of them, and the top level is resolved last.
    for (Procedure *p : procs) {
        Scope scope;
        scope.proc = p;
        resolveBlock(p->body, scope);
    }
    Scope top;
    resolveBlock(program.top, top);
    return arrays;
}

// Dim in code run by Execute inside a procedure: a name the procedure already has stays as it
// is; a name the procedure uses without declaring it becomes that local; others become globals.
void Compiler::declareExecuteLocals(Block &block, Procedure *proc, ExecuteLocals &locals)
{
    // Only Dim statements at the top of the executed code are examined, not those nested in
    // blocks. Const declarations are left to declareGlobals.
    for (StmtPtr &sp : block) {
        if (sp->kind != StmtKind::Dim)
            continue;
        auto *d = static_cast<DimStmt *>(sp.get());
        if (d->isConst)
            continue;
        for (const DimStmt::Var &v : d->vars) {
            const QString key = v.name.toLower();
            if (proc->slotMap.contains(key)) {
                m_keepLocal.insert(key);
                continue;
            }
            // A name that the procedure used without declaring it already owns an implicit slot
            // (see resolveName). That slot is reused and reported as declared.
            const auto it = proc->implicitSlots.constFind(key);
            if (it == proc->implicitSlots.constEnd())
                continue;
            m_keepLocal.insert(key);
            locals.declaredSlots.push_back(it.value());
            if (!v.upper.empty() || v.dynamicArray)
                locals.arrays.push_back({it.value(), v.upper});
        }
    }
}

Compiler::GlobalArrays Compiler::compileInScope(Program &program, Procedure *proc, ClassDef *cls, ExecuteLocals &locals)
{
    // With no procedure or class, the code is compiled like an ordinary program.
    if (!proc && !cls)
        return compileGlobal(program);
    if (proc)
        declareExecuteLocals(program.top, proc, locals);
    GlobalArrays arrays;
    // Procedures defined in executed code are not checked for redefinition and are resolved at
    // once, with no owning class even when cls is given.
    for (auto &pd : program.procs) {
        std::unique_ptr<Procedure> p = buildProcedure(*pd, nullptr);
        GlobalEntry *g = m_interp.declareGlobal(p->key, p->name, GlobalEntry::Proc);
        g->proc = p.get();
        Scope scope;
        scope.proc = p.get();
        resolveBlock(p->body, scope);
        m_interp.keepProcedure(std::move(p));
    }
    for (auto &cd : program.classes)
        defineClass(*cd);
    // Declarations that the procedure does not have already become globals.
    Block filtered;
    // Names in m_keepLocal are skipped here, so only Dim names unknown to the procedure become
    // globals.
    declareGlobals(program.top, arrays);
    Scope scope;
    scope.proc = proc;
    scope.cls = cls;
    // With executeInProc set, an unknown name stays Dynamic with slot -1 instead of growing the
    // procedure's slotCount, and the procedure's implicit slots become visible.
    scope.executeInProc = true;
    resolveBlock(program.top, scope);
    return arrays;
}

void Compiler::resolveStandalone(ExprPtr &expr, Procedure *proc, ClassDef *cls)
{
    Scope scope;
    scope.proc = proc;
    scope.cls = cls;
    // Implicit slots of the procedure are searched only when a procedure is given.
    scope.executeInProc = proc != nullptr;
    resolveExpr(expr.get(), scope);
}

void Compiler::resolveBlock(Block &block, Scope &scope)
{
    for (StmtPtr &s : block) {
        try {
            resolveStmt(s.get(), scope);
        } catch (ScriptError &e) {
            // Errors raised without a position get the line of the statement that contains them.
            // Because inner blocks catch first, the innermost statement's line is the one kept.
            if (!e.positioned())
                e.setPosition(s->line, 1, Lexer::lineText(m_chunk->source, s->line));
            throw;
        }
    }
}

void Compiler::resolveStmt(Stmt *s, Scope &scope)
{
    StackGuard::check();
    switch (s->kind) {
    case StmtKind::Call: {
        Expr *call = static_cast<CallStmt *>(s)->call.get();
        // Flags a bare name that forms a whole statement, so later stages can tell a statement
        // call from a value use.
        if (call->kind == ExprKind::Name)
            static_cast<NameExpr *>(call)->statement = true;
        resolveExpr(call, scope);
        break;
    }
    case StmtKind::Assign: {
        auto *a = static_cast<AssignStmt *>(s);
        resolveExpr(a->target.get(), scope);
        resolveExpr(a->value.get(), scope);
        // Assigning to a constant fails when it runs (501), where On Error can catch it.
        break;
    }
    case StmtKind::If: {
        auto *i = static_cast<IfStmt *>(s);
        for (auto &b : i->branches) {
            resolveExpr(b.condition.get(), scope);
            resolveBlock(b.body, scope);
        }
        resolveBlock(i->elseBody, scope);
        break;
    }
    case StmtKind::Select: {
        auto *sel = static_cast<SelectStmt *>(s);
        resolveExpr(sel->subject.get(), scope);
        for (auto &c : sel->cases) {
            for (auto &v : c.values)
                resolveExpr(v.get(), scope);
            resolveBlock(c.body, scope);
        }
        resolveBlock(sel->elseBody, scope);
        break;
    }
    case StmtKind::For: {
        auto *f = static_cast<ForStmt *>(s);
        resolveExpr(f->variable.get(), scope);
        resolveExpr(f->from.get(), scope);
        resolveExpr(f->to.get(), scope);
        if (f->step)
            resolveExpr(f->step.get(), scope);
        resolveBlock(f->body, scope);
        break;
    }
    case StmtKind::ForEach: {
        auto *f = static_cast<ForEachStmt *>(s);
        resolveExpr(f->variable.get(), scope);
        resolveExpr(f->collection.get(), scope);
        resolveBlock(f->body, scope);
        break;
    }
    case StmtKind::Do: {
        auto *d = static_cast<DoStmt *>(s);
        if (d->condition)
            resolveExpr(d->condition.get(), scope);
        resolveBlock(d->body, scope);
        break;
    }
    case StmtKind::ReDim:
        for (auto &item : static_cast<ReDimStmt *>(s)->items) {
            resolveExpr(item.target.get(), scope);
            for (auto &b : item.bounds)
                resolveExpr(b.get(), scope);
        }
        break;
    case StmtKind::Erase: resolveExpr(static_cast<EraseStmt *>(s)->target.get(), scope); break;
    case StmtKind::With: {
        auto *w = static_cast<WithStmt *>(s);
        resolveExpr(w->holder.get(), scope);
        resolveExpr(w->object.get(), scope);
        resolveBlock(w->body, scope);
        break;
    }
    // Dim, Const and other statements have no expressions to resolve, since their names were
    // declared in the earlier passes.
    default: break;
    }
}

void Compiler::resolveExpr(Expr *e, Scope &scope)
{
    StackGuard::check();
    switch (e->kind) {
    case ExprKind::Name: {
        auto *n = static_cast<NameExpr *>(e);
        resolveName(n, scope);
        for (auto &a : n->args)
            resolveExpr(a.get(), scope);
        break;
    }
    case ExprKind::Member: {
        auto *m = static_cast<MemberExpr *>(e);
        // A member access may have no object expression. The member name itself is not resolved
        // here, only the object and arguments.
        if (m->object)
            resolveExpr(m->object.get(), scope);
        for (auto &a : m->args)
            resolveExpr(a.get(), scope);
        break;
    }
    case ExprKind::Me:
        // Me is rejected outside class code at compile time.
        if (!scope.cls)
            fail(err::InvalidMe, e->line);
        break;
    case ExprKind::Unary: resolveExpr(static_cast<UnaryExpr *>(e)->operand.get(), scope); break;
    case ExprKind::Binary: {
        auto *b = static_cast<BinaryExpr *>(e);
        resolveExpr(b->left.get(), scope);
        resolveExpr(b->right.get(), scope);
        // Comparison operators record which sides are literals and of what type. For example, x =
        // "a" sets only RightText, and 1 < 2 sets LeftNumber and RightNumber. Non-literals add
        // nothing, and a Date literal counts as a number.
        if (b->op >= BinOp::Eq && b->op <= BinOp::Ge) {
            auto bits = [](const Expr *x, unsigned number, unsigned text, unsigned boolean) -> unsigned {
                if (x->kind != ExprKind::Literal)
                    return 0;
                switch (static_cast<const LiteralExpr *>(x)->value.kind()) {
                case Value::String: return text;
                case Value::Boolean: return boolean;
                case Value::Integer:
                case Value::Long:
                case Value::Double:
                case Value::Date: return number;
                default: return 0;
                }
            };
            b->literals = std::uint8_t(bits(b->left.get(), ops::LeftNumber, ops::LeftText, ops::LeftBoolean)
                                       | bits(b->right.get(), ops::RightNumber, ops::RightText, ops::RightBoolean));
        }
        // This runs after the right operand is resolved, because it reads r->nk. A global counts
        // as simple only when it is a variable, not a procedure or class.
        if (b->right->kind == ExprKind::Literal) {
            b->rightIsSimple = true;
        } else if (b->right->kind == ExprKind::Name) {
            auto *r = static_cast<NameExpr *>(b->right.get());
            b->rightIsSimple = r->args.empty() && !r->parens
                               && (r->nk == NameKind::Local || r->nk == NameKind::RefParam || r->nk == NameKind::Const
                                   || r->nk == NameKind::Field
                                   || (r->nk == NameKind::Global && r->global->kind == GlobalEntry::Variable));
        }
        break;
    }
    case ExprKind::Paren: resolveExpr(static_cast<ParenExpr *>(e)->inner.get(), scope); break;
    default: break;
    }
}

void Compiler::resolveName(NameExpr *n, Scope &scope)
{
    Procedure *proc = scope.proc;
    if (proc) {
        // Inside a function, its own name without arguments or parentheses reads and writes the
        // result in slot 0.
        if (n->key == proc->key && proc->returnsValue() && n->args.empty() && !n->parens) {
            n->nk = NameKind::Local;
            n->slot = 0;
            return;
        }
        const auto it = proc->slotMap.constFind(n->key);
        if (it != proc->slotMap.constEnd()) {
            const int slot = it.value();
            n->slot = slot;
            // Slots 1..params.size() are parameters, and only ByRef ones become RefParam. For
            // example, Sub S(ByRef a, b) makes a slot 1 RefParam and b slot 2 Local.
            n->nk = (slot >= 1 && slot <= int(proc->params.size()) && proc->params[slot - 1].byRef) ? NameKind::RefParam
                                                                                                    : NameKind::Local;
            return;
        }
        const auto ci = proc->consts.constFind(n->key);
        if (ci != proc->consts.constEnd()) {
            n->nk = NameKind::Const;
            n->constValue = ci.value();
            return;
        }
        if (scope.executeInProc) {
            const auto ii = proc->implicitSlots.constFind(n->key);
            if (ii != proc->implicitSlots.constEnd()) {
                n->nk = NameKind::Local;
                n->slot = ii.value();
                return;
            }
        }
    }
    // Locals and parameters are checked first, so they hide class members of the same name. A
    // field binds to its field index, and any other member binds by its member index.
    if (scope.cls) {
        const auto it = scope.cls->memberIndex.constFind(n->key);
        if (it != scope.cls->memberIndex.constEnd()) {
            const ClassMember &m = scope.cls->members[it.value()];
            if (m.field >= 0) {
                n->nk = NameKind::Field;
                n->slot = m.field;
            } else {
                n->nk = NameKind::MeMember;
                n->member = it.value();
            }
            return;
        }
    }
    if (GlobalEntry *g = m_interp.findGlobal(n->key)) {
        // Global constants are copied into the expression at compile time, so later runs read the
        // copied value.
        if (g->kind == GlobalEntry::Constant) {
            n->nk = NameKind::Const;
            n->constValue = g->value;
            return;
        }
        n->nk = NameKind::Global;
        n->global = g;
        return;
    }
    Value constant;
    // Built-in constants and functions come after globals and class members, so a script name of
    // the same spelling hides them.
    if (findConstant(n->key, constant)) {
        n->nk = NameKind::Const;
        n->constValue = constant;
        return;
    }
    if (const Builtin *b = findBuiltin(n->key)) {
        n->nk = NameKind::Builtin;
        n->builtin = b;
        return;
    }
    n->nk = NameKind::Dynamic;
    n->slot = -1;
    // In a procedure compiled normally, each unknown name gets one implicit slot, which later uses
    // of the same key reuse. For example, with slotCount 3, the first x gets slot 3 and slotCount
    // becomes 4.
    if (proc && !scope.executeInProc) {
        auto it = proc->implicitSlots.constFind(n->key);
        if (it == proc->implicitSlots.constEnd())
            it = proc->implicitSlots.insert(n->key, proc->slotCount++);
        n->slot = it.value();
    }
}

} // namespace script
