/*
 * Runs parsed and compiled VBScript by walking its statement and expression trees. addCode
 * compiles a text and runs its top-level block, and the procedures, classes and globals it
 * declared stay for later calls, Eval and Execute. Frame records linked through m_frame hold each
 * call's slots, procedure, Me and On Error setting. execBlock is where errors meet On Error Resume
 * Next: a trappable error goes into the Err object and the block continues with its next
 * statement. RunScope marks each entry from the host and starts the time-out clock, which loops
 * and calls check through tick(). Values reach objects through HostObject::invoke, and scalar()
 * reduces objects to default values wherever a plain value is needed.
 */
#include "script/interpreter.h"

#include "core/clock.h"
#include "core/errors.h"
#include "script/builtins.h"
#include "script/compiler.h"
#include "script/conversions.h"
#include "script/dictionary.h"
#include "script/err_object.h"
#include "script/lexer.h"
#include "script/operators.h"
#include "script/parser.h"
#include "script/regexp.h"
#include "script/script_instance.h"
#include "script/stack_guard.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace script {

namespace {

// Statements and calls between two looks at the clock.
constexpr int kStepsPerCheck = 4096;
// A hard ceiling besides the stack check: VBScript's own limit is of this order.
constexpr int kMaxDepth = 100000;

// Slots of one call: small procedures keep them on the C++ stack.
class SlotBuffer {
public:
    // Up to kInline (10) slots live inside the object; more go to a heap array of n Values. In
    // both cases each slot starts as a default-constructed Value.
    explicit SlotBuffer(int n)
    {
        if (n <= kInline) {
            m_data = m_inline;
        } else {
            m_heap = std::make_unique<Value[]>(std::size_t(n));
            m_data = m_heap.get();
        }
    }
    Value *data() { return m_data; }
    Value &operator[](int i) { return m_data[i]; }

private:
    static constexpr int kInline = 10;
    Value m_inline[kInline];
    std::unique_ptr<Value[]> m_heap;
    Value *m_data;
};

// True for an argument left out, as in f(1, , 3), which the parser represents as a literal holding
// the missing value.
bool isMissing(Expr *e) { return e->kind == ExprKind::Literal && static_cast<LiteralExpr *>(e)->value.isMissing(); }

// Being fixed in size belongs to the variable declared with Dim a(n), not to its elements: a copy
// stored elsewhere is an ordinary array.
void loosenArray(Value &v)
{
    // After the copy, b = a with a from Dim a(3) leaves b an ordinary array that ReDim b(5)
    // accepts, while a stays fixed.
    if (v.isArray() && v.arr()->fixed) {
        auto *copy = new ArrayData(*v.arr());
        copy->fixed = false;
        v = Value::array(copy);
    }
}

} // namespace

// Makes a frame current for its lifetime.
class Interpreter::FrameScope {
public:
    // Frames form a stack through parent links. The destructor pops even when the body throws, so
    // m_frame points at the caller again while an error unwinds.
    FrameScope(Interpreter &i, Frame &f) : m_i(i)
    {
        f.parent = i.m_frame;
        i.m_frame = &f;
    }
    ~FrameScope() { m_i.m_frame = m_i.m_frame->parent; }

private:
    Interpreter &m_i;
};

// One entry from the host (addCode, evaluate): starts the time-out clock on the outermost one.
class Interpreter::RunScope {
public:
    // Nested entries, such as a host callback that calls evaluate during a running script, keep
    // the outer clock. Only the outermost entry resets the start tick, paused time, stop request,
    // step countdown and call depth. The previous t_running is saved and restored on exit.
    explicit RunScope(Interpreter &i) : m_i(i), m_previous(t_running)
    {
        t_running = &i;
        if (m_i.m_running++ == 0) {
            m_i.m_startTick = core::tickCount();
            m_i.m_pausedMs = 0;
            m_i.m_stopRequested = false;
            m_i.m_steps = kStepsPerCheck;
            m_i.m_depth = 0;
        }
    }
    ~RunScope()
    {
        --m_i.m_running;
        t_running = m_previous;
    }

private:
    Interpreter &m_i;
    Interpreter *m_previous;
};

// The time a pause object lives is added to m_pausedMs, which timeoutPassed subtracts from the
// elapsed time.
Interpreter::TimeoutPause::TimeoutPause(Interpreter &i) : m_i(i), m_start(core::tickCount()) { }
Interpreter::TimeoutPause::~TimeoutPause() { m_i.m_pausedMs += core::tickCount() - m_start; }

// The Err object is held by m_errRef for the interpreter's lifetime. It is published as the Named
// global "err", so variable() refuses assignments to it.
Interpreter::Interpreter() : m_locale(ScriptLocale::system())
{
    m_err = new ErrObject;
    m_errRef = ObjectRef(m_err);
    GlobalEntry *e = declareGlobal(QStringLiteral("err"), QStringLiteral("Err"), GlobalEntry::Named);
    e->value = Value::object(m_err);
}

// Global variables are emptied first, while the interpreter still works fully, so Class_Terminate
// of the instances they held can run. Only then is m_shuttingDown set. The objects still tracked
// after that are kept alive by cycles or by the host.
Interpreter::~Interpreter()
{
    // Globals first, with Class_Terminate still running, as at the end of a script.
    for (auto &g : m_globalStore) {
        if (g->kind == GlobalEntry::Variable) {
            // Swapping into a local empties the global before the old value is released, so a
            // terminate handler that reads this global finds it empty.
            Value old;
            old.swap(g->value);
        }
    }
    m_shuttingDown = true;
    // Objects still alive are in cycles or held by the host: break the cycles.
    std::vector<ObjectRef> alive;
    alive.reserve(m_tracked.size());
    for (HostObject *o : m_tracked)
        alive.emplace_back(o);
    for (ObjectRef &o : alive)
        o->clearReferences();
    // After detaching, dictionaries and script instances that the host still holds do not call
    // back into this interpreter once it is gone.
    for (ObjectRef &o : alive) {
        if (auto *inst = dynamic_cast<ScriptInstance *>(o.get()))
            inst->detachInterpreter();
        else if (auto *dict = dynamic_cast<Dictionary *>(o.get()))
            dict->detachInterpreter();
    }
    m_tracked.clear();
    alive.clear();
    m_globals.clear();
    m_globalStore.clear();
}

// Returns the entry for key, creating it when needed. m_generation changes whenever a name is
// added or changes kind, which makes every dynamic NameExpr look itself up again on its next use.
// A change of kind drops the entry's procedure and class; a Variable keeps its value, and the
// other kinds start from a default Value.
GlobalEntry *Interpreter::declareGlobal(const QString &key, const QString &name, GlobalEntry::Kind kind)
{
    GlobalEntry *g = findGlobal(key);
    if (!g) {
        auto entry = std::make_unique<GlobalEntry>();
        entry->name = name;
        g = entry.get();
        m_globalStore.push_back(std::move(entry));
        m_globals.insert(key, g);
        ++m_generation;
    } else if (g->kind != kind) {
        ++m_generation;
    }
    if (g->kind != kind) {
        g->kind = kind;
        g->proc = nullptr;
        g->cls.reset();
        if (kind != GlobalEntry::Variable)
            g->value = Value();
    }
    return g;
}

void Interpreter::addObject(const QString &name, const ObjectRef &object, bool membersGlobal)
{
    // The lower-cased name is the lookup key, and the given spelling is kept for messages.
    GlobalEntry *g = declareGlobal(name.toLower(), name, GlobalEntry::Named);
    g->value = Value::object(object.get());
    // With membersGlobal, the object's members are also reachable as bare names. resolveDynamic
    // tries these objects in the order they were added, and only when no global has the name.
    if (membersGlobal && object)
        m_globalMemberObjects.push_back(object);
    ++m_generation;
}

void Interpreter::registerClass(const QString &progId, std::function<ObjectRef()> factory)
{
    m_factories.insert(progId.toLower(), std::move(factory));
}

// Two progIds are built in. The others come from factories the host registered under lower-cased
// names; the id is trimmed and lowered, so " Scripting.Dictionary " also works. A missing factory,
// or one that returns null, raises CannotCreateObject with the name as given.
ObjectRef Interpreter::createObject(const QString &progId)
{
    const QString key = progId.trimmed().toLower();
    if (key == QLatin1String("scripting.dictionary"))
        return ObjectRef(new Dictionary(this));
    if (key == QLatin1String("vbscript.regexp"))
        return ObjectRef(new RegExp);
    const auto it = m_factories.constFind(key);
    if (it != m_factories.constEnd()) {
        ObjectRef o = it.value()();
        if (o)
            return o;
    }
    raise(err::CannotCreateObject, progId);
}

void Interpreter::addCode(const QString &code)
{
    RunScope run(*this);
    // The chunk and the program are kept in m_chunks and m_programs, so the procedures and classes
    // compiled from this text stay usable after addCode returns.
    auto chunk = std::make_shared<Chunk>();
    chunk->source = code;
    m_chunks.push_back(chunk);
    auto program = std::make_unique<Program>();
    *program = Parser(chunk->source).parseProgram();
    Compiler compiler(*this, chunk, program->optionExplicit);
    // Returns the global arrays Dim'd at top level together with their bounds. runChunk creates
    // them before the first statement runs.
    const auto arrays = compiler.compileGlobal(*program);
    Program *p = program.get();
    m_programs.push_back(std::move(program));
    runChunk(chunk, p->top, arrays, p->optionExplicit);
    // Top-level statements are not needed again; procedures and classes keep their own bodies.
    p->top.clear();
}

Value Interpreter::evaluate(const QString &expression)
{
    RunScope run(*this);
    Frame f;
    auto chunk = std::make_shared<Chunk>();
    chunk->source = expression;
    m_chunks.push_back(chunk);
    f.chunk = chunk.get();
    FrameScope scope(*this, f);
    try {
        return eval(expression);
    } catch (ScriptError &e) {
        if (!e.positioned())
            positionError(e, 1);
        throw;
    }
}

void Interpreter::runChunk(const std::shared_ptr<Chunk> &chunk, Block &top,
                           const std::vector<std::pair<GlobalEntry *, ArrayInit>> &arrays, bool optionExplicit)
{
    Frame f;
    f.chunk = chunk.get();
    f.optionExplicit = optionExplicit;
    FrameScope scope(*this, f);
    // An empty bound list gives a dynamic array (Dim a()), and bounds give a fixed one.
    for (const auto &[g, init] : arrays) {
        ArrayData *a = init.upper.empty() ? new ArrayData : ArrayData::make(init.upper);
        a->fixed = !init.upper.empty();
        g->value = Value::array(a);
    }
    execBlock(top);
}

namespace {

// Code given to Eval or Execute that ends where an expression was due is a plain syntax error.
template <typename F> auto parseRunTimeCode(F parse)
{
    try {
        return parse();
    } catch (ScriptError &e) {
        if (e.number() == err::ExpectedExpression) {
            ScriptError s(err::SyntaxError);
            s.setPosition(e.line(), e.column(), e.lineText());
            throw s;
        }
        throw;
    }
}

} // namespace

// When global is true, or when no frame is running, the code is compiled at top level, as for
// ExecuteGlobal. Otherwise it is compiled in the scope of the calling procedure and class, so its
// statements can read and assign the caller's locals and Me's fields.
void Interpreter::execute(const QString &code, bool global)
{
    auto chunk = std::make_shared<Chunk>();
    chunk->source = code;
    m_chunks.push_back(chunk);
    auto program = std::make_unique<Program>();
    *program = parseRunTimeCode([&] { return Parser(chunk->source).parseProgram(); });
    Frame *caller = m_frame;
    Procedure *proc = global || !caller ? nullptr : caller->proc;
    ScriptInstance *me = global || !caller ? nullptr : caller->me;
    Compiler compiler(*this, chunk, program->optionExplicit);
    Compiler::ExecuteLocals locals;
    const auto arrays = compiler.compileInScope(*program, proc, me ? me->cls() : nullptr, locals);
    Program *p = program.get();
    m_programs.push_back(std::move(program));
    // Without a procedure or Me there is no caller scope to share, so the code runs like a chunk
    // of its own.
    if (!proc && !me) {
        runChunk(chunk, p->top, arrays, p->optionExplicit);
        return;
    }
    // Runs on the caller's frameSlots and Me.
    Frame f;
    f.frameSlots = caller->frameSlots;
    f.proc = caller->proc;
    f.me = caller->me;
    f.chunk = chunk.get();
    f.optionExplicit = p->optionExplicit;
    FrameScope scope(*this, f);
    for (const auto &[g, init] : arrays) {
        ArrayData *a = init.upper.empty() ? new ArrayData : ArrayData::make(init.upper);
        a->fixed = !init.upper.empty();
        g->value = Value::array(a);
    }
    // Arrays Dim'd by the executed code get slots in the caller's frame. Their slots are added to
    // the caller's declared list, so Option Explicit accepts those names afterwards.
    if (caller->frameSlots)
        initArrays(caller->frameSlots, locals.arrays);
    caller->declared.insert(caller->declared.end(), locals.declaredSlots.begin(), locals.declaredSlots.end());
    execBlock(p->top);
}

// Names are resolved against the calling frame's procedure and class, so Eval sees the caller's
// locals and Me's members. The compiled expression is then evaluated in the current frame.
Value Interpreter::eval(const QString &expression)
{
    ExprPtr e = parseRunTimeCode([&] { return Parser(expression).parseStandaloneExpression(); });
    Frame *caller = m_frame;
    auto chunk = std::make_shared<Chunk>();
    chunk->source = expression;
    Compiler compiler(*this, chunk, false);
    compiler.resolveStandalone(e, caller ? caller->proc : nullptr, caller && caller->me ? caller->me->cls() : nullptr);
    return eval(e.get());
}

// A stop, once requested, stays until the next outermost RunScope resets it. A time-out of 0 or
// less, or no running script, means no time-out. When m_askStop answers false the clock restarts:
// with a 5000 ms limit, the next question comes 5000 ms after that answer.
bool Interpreter::timeoutPassed()
{
    if (m_stopRequested)
        return true;
    if (m_timeoutMs <= 0 || m_running == 0)
        return false;
    const std::uint32_t elapsed = core::tickCount() - m_startTick - m_pausedMs;
    if (elapsed <= std::uint32_t(m_timeoutMs))
        return false;
    bool stop = true;
    if (m_askStop) {
        // A question to a person: the wait is no part of the script's time.
        TimeoutPause pause(*this);
        stop = m_askStop();
    }
    if (stop) {
        m_stopRequested = true;
        return true;
    }
    // Another period from now.
    m_startTick = core::tickCount();
    m_pausedMs = 0;
    return false;
}

// Resets the step countdown to kStepsPerCheck (4096) and throws Timeout once the time is up.
void Interpreter::checkDeadline()
{
    m_steps = kStepsPerCheck;
    if (timeoutPassed())
        throw ScriptError(err::Timeout);
}

// For native host code that runs long: it asks about the time-out without throwing. A true answer
// leaves m_stopRequested set, which invokeHost turns into Timeout when the host call returns.
bool Interpreter::pollTimeOut() noexcept
{
    try {
        return timeoutPassed();
    } catch (...) {
        // The question could not be asked: the script goes on; its own next look at the clock
        // asks again.
        return false;
    }
}

// Column 0 and the text of that line from the current frame's source. Without a frame, the text
// stays empty.
void Interpreter::positionError(ScriptError &e, int line)
{
    const Chunk *c = m_frame ? m_frame->chunk : nullptr;
    e.setPosition(line, 0, c ? Lexer::lineText(c->source, line) : QString());
}

// Creates a procedure's Dim'd arrays in its slots before the body runs. An array is fixed when
// bounds were given.
void Interpreter::initArrays(Value *frameSlots, const std::vector<ArrayInit> &arrays)
{
    for (const ArrayInit &init : arrays) {
        ArrayData *a = init.upper.empty() ? new ArrayData : ArrayData::make(init.upper);
        a->fixed = !init.upper.empty();
        frameSlots[init.slot] = Value::array(a);
    }
}

// ---------------------------------------------------------------------------------------------
// Statements

Interpreter::Flow Interpreter::execBlock(Block &block)
{
    // Checks the native stack before running nested statements.
    StackGuard::check();
    std::size_t i = 0;
    const std::size_t n = block.size();
    // The outer loop re-enters the try after each handled error, and i survives across passes, so
    // execution resumes at the statement after the failing one. Any Flow other than Normal, such
    // as an Exit, ends the block and goes to the enclosing statement.
    for (;;) {
        try {
            for (; i < n; ++i) {
                const Flow f = exec(block[i].get());
                if (f != Flow::Normal)
                    return f;
            }
            return Flow::Normal;
        } catch (ScriptError &e) {
            if (!e.positioned())
                positionError(e, block[i]->line);
            // Without Resume Next in this frame, or for an error that cannot be trapped, the error
            // goes up. Each caller's execBlock then applies its own frame's setting, because
            // FrameScope has already restored m_frame.
            if (!m_frame->resumeNext || !e.trappable())
                throw;
            m_err->set(e);
            ++i;
        } catch (const std::bad_alloc &) {
            // No line text: building it would need memory.
            ScriptError e(err::OutOfMemory);
            e.setPosition(block[i]->line, 0, QString());
            if (!m_frame->resumeNext)
                throw e;
            m_err->set(e);
            ++i;
        }
    }
}

Interpreter::Flow Interpreter::exec(Stmt *s)
{
    switch (s->kind) {
    case StmtKind::Call: {
        Expr *c = static_cast<CallStmt *>(s)->call.get();
        const Value v = eval(c);
        // A variable named as a statement: an object's default member is called, anything
        // else cannot be called.
        if (c->kind == ExprKind::Name) {
            auto *n = static_cast<NameExpr *>(c);
            // The numeric conversions called as statements: their result has no place to go, which
            // VBScript reports as an unsupported type.
            if (n->nk == NameKind::Builtin && isNumericConversion(n->key))
                raise(err::UnsupportedType, n->name);
            // A statement made of a bare variable calls the object's default member and drops the
            // result. A statement x where x holds 5 raises TypeMismatch, and so does one where x
            // holds Nothing.
            if (n->args.empty() && !n->parens && isVariable(n)) {
                if (!v.isObject() || !v.obj())
                    raise(err::TypeMismatch, n->name);
                defaultOf(v.obj());
            }
        }
        return Flow::Normal;
    }
    case StmtKind::Assign: execAssign(static_cast<AssignStmt *>(s)); return Flow::Normal;
    case StmtKind::If: return execIf(static_cast<IfStmt *>(s));
    case StmtKind::Select: return execSelect(static_cast<SelectStmt *>(s));
    case StmtKind::For: return execFor(static_cast<ForStmt *>(s));
    case StmtKind::ForEach: return execForEach(static_cast<ForEachStmt *>(s));
    case StmtKind::Do: return execDo(static_cast<DoStmt *>(s));
    case StmtKind::Exit:
        switch (static_cast<ExitStmt *>(s)->what) {
        case ExitKind::Do: return Flow::ExitDo;
        case ExitKind::For: return Flow::ExitFor;
        // Any other Exit leaves the procedure, and it clears Err on the way.
        default: m_err->clear(); return Flow::ExitProc;
        }
    case StmtKind::ReDim: execReDim(static_cast<ReDimStmt *>(s)); return Flow::Normal;
    case StmtKind::Erase: execErase(static_cast<EraseStmt *>(s)); return Flow::Normal;
    case StmtKind::OnError:
        // The setting belongs to the current frame only. Both On Error Resume Next and On Error
        // GoTo 0 clear Err.
        m_frame->resumeNext = static_cast<OnErrorStmt *>(s)->resumeNext;
        m_err->clear();
        return Flow::Normal;
    // The With object is kept in the holder variable the compiler assigned to this With. The
    // holder is emptied whether the body ends normally or by an exception, so the object is
    // released when the block ends.
    case StmtKind::With: {
        auto *w = static_cast<WithStmt *>(s);
        Value obj;
        try {
            obj = eval(w->object.get());
            if (!obj.isObject())
                raise(err::ObjectRequired);
        } catch (ScriptError &e) {
            // Under Resume Next the body runs; its members then fail with "Object required".
            if (!e.positioned())
                positionError(e, s->line);
            if (!headerFailed(e))
                throw;
            obj = Value();
        }
        Value *holder = variable(static_cast<NameExpr *>(w->holder.get()), true);
        *holder = obj;
        Flow f = Flow::Normal;
        try {
            f = execBlock(w->body);
        } catch (...) {
            *variable(static_cast<NameExpr *>(w->holder.get()), true) = Value();
            throw;
        }
        *variable(static_cast<NameExpr *>(w->holder.get()), true) = Value();
        return f;
    }
    case StmtKind::Dim:
        // Fixed-size global arrays are made when their Dim first runs; running it again (in a
        // loop) keeps what they hold.
        for (DimStmt::Var &v : static_cast<DimStmt *>(s)->vars) {
            if (v.global && !v.made) {
                ArrayData *a = ArrayData::make(v.upper);
                a->fixed = true;
                v.global->value = Value::array(a);
                v.made = true;
            }
        }
        return Flow::Normal;
    case StmtKind::Nop: return Flow::Normal;
    }
    return Flow::Normal;
}

bool Interpreter::truth(Expr *e)
{
    // Boolean, Integer and Long are handled directly, and Null and Empty count as false instead of
    // raising. Other kinds go through conv::toBool with the regional settings.
    const Value v = evalScalar(e);
    switch (v.kind()) {
    case Value::Boolean: return v.boolValue();
    case Value::Null:
    case Value::Empty: return false;
    case Value::Integer: return v.intValue() != 0;
    case Value::Long: return v.longVal() != 0;
    default: return conv::toBool(v, m_locale);
    }
}

// Used by statements whose header can fail. Under Resume Next, and only for a trappable error, it
// stores the error in Err and returns true; the caller then decides how the statement goes on.
bool Interpreter::headerFailed(ScriptError &e)
{
    if (!m_frame->resumeNext || !e.trappable())
        return false;
    m_err->set(e);
    return true;
}

bool Interpreter::condition(Expr *e, bool onError)
{
    if (!m_frame->resumeNext)
        return truth(e);
    // Under On Error Resume Next a failing condition counts as onError (If and Do While go on
    // into their body, Loop While leaves the loop).
    try {
        return truth(e);
    } catch (ScriptError &err) {
        if (!headerFailed(err))
            throw;
        return onError;
    }
}

Interpreter::Flow Interpreter::execIf(IfStmt *s)
{
    // Branches are tested in order, and only the first true one runs. If none is true, the Else
    // body runs, which may be empty.
    for (auto &b : s->branches) {
        if (condition(b.condition.get(), true))
            return execBlock(b.body);
    }
    return execBlock(s->elseBody);
}

Interpreter::Flow Interpreter::execSelect(SelectStmt *s)
{
    Value subject;
    try {
        // The subject is evaluated once. Each Case value is then compared with ops::compare in
        // order, and a Null on either side never matches, so no Case is taken for a Null subject.
        subject = evalScalar(s->subject.get());
    } catch (ScriptError &e) {
        // Under Resume Next a failing subject skips the whole statement, Case Else included.
        if (headerFailed(e))
            return Flow::Normal;
        throw;
    }
    for (auto &c : s->cases) {
        for (auto &ve : c.values) {
            Value v;
            try {
                v = evalScalar(ve.get());
            } catch (ScriptError &e) {
                // ... while a failing Case value takes that Case.
                if (headerFailed(e))
                    return execBlock(c.body);
                throw;
            }
            bool isNull = false;
            if (ops::compare(subject, v, m_locale, false, isNull) == 0 && !isNull)
                return execBlock(c.body);
        }
    }
    return execBlock(s->elseBody);
}

Interpreter::Flow Interpreter::bodyAfterFailedHeader(Block &body, int number)
{
    // A loop whose header failed under Resume Next runs its body once, then reports that it
    // could not loop.
    Flow f = execBlock(body);
    m_err->set(ScriptError(number));
    // An Exit For in this single pass is consumed here, because there is no loop around it. Other
    // flows, such as Exit Do or Exit Sub, pass on.
    if (f == Flow::ExitFor)
        f = Flow::Normal;
    return f;
}

Interpreter::Flow Interpreter::execFor(ForStmt *s)
{
    Value from, to, step;
    try {
        // The bounds are read once, in the order from, to, step, and a Null in any of them raises
        // InvalidUseOfNull. A text becomes a Double through toNumeric, so For i = "1" To 3 gives i
        // a Double even though to and step are Integers.
        from = evalScalar(s->from.get());
        to = conv::toNumeric(evalScalar(s->to.get()), m_locale);
        step = s->step ? conv::toNumeric(evalScalar(s->step.get()), m_locale) : Value::integer(1);
        if (from.isNull() || to.isNull() || step.isNull())
            raise(err::InvalidUseOfNull);
        from = conv::toNumeric(from, m_locale);
    } catch (ScriptError &e) {
        if (!e.positioned())
            positionError(e, s->line);
        if (headerFailed(e))
            return bodyAfterFailedHeader(s->body, err::ForNotInitialized);
        throw;
    }
    bool isNull = false;
    // The direction is fixed by the sign of step, and step 0 counts as upward. For i = 1 To 3 Step
    // 0 therefore repeats until the body changes i.
    const bool up = ops::compare(step, Value::integer(0), m_locale, false, isNull) >= 0;
    Value *var = variable(static_cast<NameExpr *>(s->variable.get()), true);
    if (!var)
        raise(err::InvalidForVariable);
    *var = from;
    // When to and step are Integer or Long, the test and the increment work on plain ints as long
    // as the counter still holds an Integer or Long. For i = 1 To 10 Step 2 gives i the values 1,
    // 3, 5, 7 and 9 and ends with 11.
    const bool intLoop = to.isIntegral() && step.isIntegral();
    const int toI = intLoop ? to.integral() : 0;
    const int stepI = intLoop ? step.integral() : 0;
    for (;;) {
        Value &c = *var;
        if (intLoop && (c.kind() == Value::Integer || c.kind() == Value::Long)) {
            const int cv = c.kind() == Value::Integer ? c.intValue() : c.longVal();
            if (up ? cv > toI : cv < toI)
                break;
        } else {
            // The general path reads the counter again on each pass, so changes the body makes
            // count. A counter that has become Null ends the loop instead of raising.
            const int cmp = ops::compare(conv::toNumeric(scalar(c), m_locale), to, m_locale, false, isNull);
            if (isNull || (up ? cmp > 0 : cmp < 0))
                break;
        }
        const Flow f = execBlock(s->body);
        if (f == Flow::ExitFor)
            break;
        if (f != Flow::Normal)
            return f;
        tick();
        Value &cur = *var;
        if (intLoop && cur.kind() == Value::Integer && step.kind() == Value::Integer) {
            const int r = int(cur.intValue()) + stepI;
            cur = Value::smallInteger(r);
        } else if (intLoop && cur.kind() == Value::Long) {
            // The sum is taken in 64 bits, so a Long counter at 2147483647 plus 1 is caught and
            // raises Overflow.
            const long long r = (long long)cur.longVal() + stepI;
            if (r >= -2147483648LL && r <= 2147483647LL)
                cur = Value::longValue(std::int32_t(r));
            else
                raise(err::Overflow);
        } else {
            // Other counters go through ops::add with its promotion rules, so a Double counter
            // gathers the rounding of each step.
            cur = ops::add(conv::toNumeric(scalar(cur), m_locale), step, m_locale);
        }
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(ForEachStmt *s)
{
    Value coll;
    try {
        coll = eval(s->collection.get());
        // Only arrays and objects can be walked. Under Resume Next a failure here runs the body
        // once and then records NotCollection.
        if (!coll.isArray() && !coll.isObject())
            raise(err::NotCollection);
    } catch (ScriptError &e) {
        if (!e.positioned())
            positionError(e, s->line);
        if (headerFailed(e))
            return bodyAfterFailedHeader(s->body, err::NotCollection);
        throw;
    }
    std::vector<Value> items;
    Value snapshot;
    const std::vector<Value> *list = nullptr;
    if (coll.isArray()) {
        // snapshot holds its own reference to the array, so the walked items stay alive even if
        // the body reassigns the array variable.
        snapshot = coll;
        list = &snapshot.arr()->items;
    } else if (coll.isObject() && coll.obj()) {
        bool ok = false;
        // Host exceptions other than ScriptError become HostFailure with their message, as in
        // invokeHost. The items are copied out by enumerate before the first pass.
        try {
            ok = coll.obj()->enumerate(items);
        } catch (const ScriptError &) {
            throw;
        } catch (const std::exception &e) {
            throw ScriptError(err::HostFailure, QString::fromUtf8(e.what()));
        }
        if (!ok)
            raise(err::NotCollection);
        list = &items;
    } else if (coll.isNothing()) {
        raise(err::ObjectNotSet);
    } else {
        raise(err::NotCollection);
    }
    Value *var = variable(static_cast<NameExpr *>(s->variable.get()), true);
    if (!var)
        raise(err::InvalidForVariable);
    // Arrays are walked in storage order, with the first index varying fastest: Dim a(1, 1) gives
    // a(0,0), a(1,0), a(0,1), a(1,1).
    for (const Value &item : *list) {
        *var = item;
        const Flow f = execBlock(s->body);
        if (f == Flow::ExitFor)
            break;
        if (f != Flow::Normal)
            return f;
        tick();
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(DoStmt *s)
{
    // Covers Do While/Until with the test at the top, Do ... Loop While/Until with the test at the
    // bottom, a plain Do ... Loop with no condition, and While ... Wend.
    for (;;) {
        if (s->testFirst && s->condition) {
            // A failing condition under Resume Next enters the body.
            const bool c = condition(s->condition.get(), !s->until);
            if (s->until ? c : !c)
                break;
        }
        const Flow f = execBlock(s->body);
        // In a While ... Wend an Exit Do does not end this loop; it is returned to the enclosing
        // Do.
        if (f == Flow::ExitDo && !s->wend)
            break;
        if (f != Flow::Normal)
            return f;
        tick();
        if (!s->testFirst && s->condition) {
            // ... and at the bottom leaves the loop.
            const bool c = condition(s->condition.get(), s->until);
            if (s->until ? c : !c)
                break;
        }
    }
    return Flow::Normal;
}

void Interpreter::execAssign(AssignStmt *s)
{
    // For s = s & x, which the compiler marks, the text is appended to the variable in place
    // instead of building a new string. The new length is checked with checkString before the
    // append. A Null right side takes the general path, where the concatenation rules apply.
    if (s->appendInPlace) {
        auto *b = static_cast<BinaryExpr *>(s->value.get());
        const Value rhs = evalScalar(b->right.get());
        Value *var = variable(static_cast<NameExpr *>(s->target.get()), true);
        if (var && var->kind() == Value::String && !rhs.isNull()) {
            QString &str = var->strRef();
            if (rhs.kind() == Value::String) {
                checkString(str.size() + rhs.str().size());
                str += rhs.str();
            } else {
                const QString t = conv::toString(rhs, m_locale);
                checkString(str.size() + t.size());
                str += t;
            }
            return;
        }
        // Not a plain text variable: the general rule (evaluating the right side once more
        // would repeat its effects, so combine what we have).
        Value left = var ? scalar(*var) : evalScalar(b->left.get());
        Value r = ops::concat(left, rhs, m_locale);
        if (r.isString())
            checkString(r.str().size());
        store(s->target.get(), std::move(r), false);
        return;
    }
    Value v = eval(s->value.get());
    // Set needs an object on the right. A Let whose value is an object reduces it unless the
    // target is a member. A missing value raises ExpectedExpression.
    if (s->isSet) {
        if (!v.isObject())
            raise(err::ObjectRequired);
    } else if (v.isObject()) {
        // A Property Let gets the object itself; everything else its default value (store()).
        const Expr *t = s->target.get();
        const bool member =
            t->kind == ExprKind::Member
            || (t->kind == ExprKind::Name && static_cast<const NameExpr *>(t)->nk == NameKind::MeMember);
        if (!member)
            v = scalar(v);
    } else if (v.isMissing()) {
        raise(err::ExpectedExpression);
    }
    store(s->target.get(), std::move(v), s->isSet);
}

void Interpreter::execReDim(ReDimStmt *s)
{
    for (auto &item : s->items) {
        // A fixed array refuses ReDim before its bounds are read; ReDim Preserve reads them first.
        Value *var = variable(static_cast<NameExpr *>(item.target.get()), true);
        if (!s->preserve && var && var->isArray() && var->arr()->fixed)
            raise(err::ArrayFixed);
        std::vector<std::int32_t> upper;
        for (auto &b : item.bounds)
            upper.push_back(conv::toLong(evalScalar(b.get()), m_locale));
        var = variable(static_cast<NameExpr *>(item.target.get()), true);
        if (!var)
            raise(err::TypeMismatch);
        if (var->isArray() && var->arr()->fixed)
            raise(err::ArrayFixed);
        // Preserve needs the same number of dimensions and the same bounds in every dimension but
        // the last: a(2, 3) may become a(2, 5) but not a(3, 3). The first index varies fastest in
        // storage, so the 12 items of a(2, 3) fill the first 12 places of a(2, 5) in the same
        // order, and copying the leading min(new, old) items keeps each surviving element in
        // place.
        if (s->preserve && var->isArray() && !var->arr()->upper.empty()) {
            const ArrayData *old = var->arr();
            if (old->upper.size() != upper.size())
                raise(err::SubscriptOutOfRange);
            for (std::size_t d = 0; d + 1 < upper.size(); ++d) {
                if (old->upper[d] != upper[d])
                    raise(err::SubscriptOutOfRange);
            }
            ArrayData *a = ArrayData::make(upper);
            const std::size_t keep = std::min(a->items.size(), old->items.size());
            for (std::size_t k = 0; k < keep; ++k)
                a->items[k] = old->items[k];
            *var = Value::array(a);
        } else {
            *var = Value::array(ArrayData::make(upper));
        }
    }
}

void Interpreter::execErase(EraseStmt *s)
{
    Value *var = variable(static_cast<NameExpr *>(s->target.get()), true);
    if (!var || !var->isArray())
        raise(err::TypeMismatch);
    // A fixed array keeps its shape and has each element reset to a default Value. A dynamic array
    // is replaced by an array without bounds.
    if (var->arr()->fixed) {
        ArrayData *a = var->detachArray();
        for (Value &v : a->items)
            v = Value();
    } else {
        *var = Value::array(new ArrayData);
    }
}

// ---------------------------------------------------------------------------------------------
// Expressions

Value Interpreter::eval(Expr *e)
{
    switch (e->kind) {
    case ExprKind::Literal: return static_cast<LiteralExpr *>(e)->value;
    case ExprKind::Name: return evalName(static_cast<NameExpr *>(e));
    case ExprKind::Member: return evalMember(static_cast<MemberExpr *>(e));
    case ExprKind::Me:
        // Me outside a class's code raises InvalidMe.
        if (!m_frame->me)
            raise(err::InvalidMe);
        return Value::object(m_frame->me);
    case ExprKind::New: return evalNew(static_cast<NewExpr *>(e));
    case ExprKind::Unary: {
        auto *u = static_cast<UnaryExpr *>(e);
        StackGuard::check();
        const Value v = evalScalar(u->operand.get());
        if (u->op == UnaryOp::Not)
            return ops::logicalNot(v, m_locale);
        return ops::negate(v, m_locale);
    }
    case ExprKind::Binary: return evalBinary(static_cast<BinaryExpr *>(e));
    case ExprKind::Paren: return eval(static_cast<ParenExpr *>(e)->inner.get());
    }
    return Value();
}

// Avoids a copy for operands that are stored somewhere: a plain local, ByRef parameter, global
// variable or constant without arguments is returned by reference. Anything else, and any object,
// is evaluated into tmp, and objects are reduced to their default value. The reference stays valid
// only while that variable is not changed.
const Value &Interpreter::evalRef(Expr *e, Value &tmp)
{
    const Value *p = nullptr;
    switch (e->kind) {
    case ExprKind::Literal: p = &static_cast<LiteralExpr *>(e)->value; break;
    case ExprKind::Name: {
        auto *n = static_cast<NameExpr *>(e);
        if (!n->args.empty() || n->parens)
            break;
        if (n->nk == NameKind::Local)
            p = &m_frame->frameSlots[n->slot];
        else if (n->nk == NameKind::RefParam)
            p = &m_frame->frameSlots[n->slot].deref();
        else if (n->nk == NameKind::Global && n->global->kind == GlobalEntry::Variable)
            p = &n->global->value;
        else if (n->nk == NameKind::Const)
            p = &n->constValue;
        break;
    }
    default: break;
    }
    if (p && !p->isObject())
        return *p;
    tmp = p ? *p : eval(e);
    if (tmp.isObject())
        tmp = scalar(tmp);
    return tmp;
}

Value Interpreter::evalBinary(BinaryExpr *b)
{
    StackGuard::check();
    // Is compares object identity and needs objects on both sides, Nothing included, so x Is
    // Nothing is true for a null object.
    if (b->op == BinOp::Is) {
        const Value l = eval(b->left.get());
        const Value r = eval(b->right.get());
        if (!l.isObject() || !r.isObject())
            raise(err::ObjectRequired);
        return Value::boolean(l.obj() == r.obj());
    }
    Value lt, rt;
    // When the right operand is simple, evaluating it cannot change the left's variable, so the
    // left may be read by reference as well. Otherwise the left is copied first, so a call on the
    // right that assigns the left's variable does not alter the value already read.
    const Value &l = b->rightIsSimple ? evalRef(b->left.get(), lt) : (lt = evalScalar(b->left.get()), lt);
    const Value &r = evalRef(b->right.get(), rt);
    // Integer and Long arithmetic without the general promotion rules when nothing can overflow.
    const Value::Kind lk = l.kind(), rk = r.kind();
    if ((lk == Value::Integer || lk == Value::Long) && (rk == Value::Integer || rk == Value::Long)) {
        const long long x = lk == Value::Integer ? l.intValue() : l.longVal();
        const long long y = rk == Value::Integer ? r.intValue() : r.longVal();
        const bool narrow = lk == Value::Integer && rk == Value::Integer;
        long long res;
        switch (b->op) {
        case BinOp::Add: res = x + y; break;
        case BinOp::Sub: res = x - y; break;
        case BinOp::Mul: res = x * y; break;
        case BinOp::Mod:
            if (y == 0)
                raise(err::DivisionByZero);
            res = x % y;
            break;
        case BinOp::IntDiv:
            if (y == 0)
                raise(err::DivisionByZero);
            res = x / y;
            break;
        case BinOp::Eq: return Value::boolean(x == y);
        case BinOp::Ne: return Value::boolean(x != y);
        case BinOp::Lt: return Value::boolean(x < y);
        case BinOp::Gt: return Value::boolean(x > y);
        case BinOp::Le: return Value::boolean(x <= y);
        case BinOp::Ge: return Value::boolean(x >= y);
        default: goto general;
        }
        if (narrow && res >= -32768 && res <= 32767)
            return Value::integer(std::int16_t(res));
        if (res >= -2147483648LL && res <= 2147483647LL)
            return Value::longValue(std::int32_t(res));
        if (b->op == BinOp::IntDiv)
            raise(err::Overflow);
        return Value::real(double(res));
    }
    // A Double with a Double, Integer or Long uses plain double arithmetic as long as the result
    // is finite. An infinite or NaN result goes to the general ops routine instead.
    if (lk == Value::Double && (rk == Value::Double || rk == Value::Integer || rk == Value::Long)) {
        const double x = l.doubleValue();
        const double y = rk == Value::Double ? r.doubleValue() : double(r.integral());
        switch (b->op) {
        case BinOp::Add:
            if (std::isfinite(x + y))
                return Value::real(x + y);
            break;
        case BinOp::Sub:
            if (std::isfinite(x - y))
                return Value::real(x - y);
            break;
        case BinOp::Mul:
            if (std::isfinite(x * y))
                return Value::real(x * y);
            break;
        case BinOp::Lt: return Value::boolean(x < y);
        case BinOp::Gt: return Value::boolean(x > y);
        case BinOp::Le: return Value::boolean(x <= y);
        case BinOp::Ge: return Value::boolean(x >= y);
        case BinOp::Eq: return Value::boolean(x == y);
        case BinOp::Ne: return Value::boolean(x != y);
        default: break;
        }
    }
general:
    switch (b->op) {
    case BinOp::Add: return ops::add(l, r, m_locale);
    case BinOp::Sub: return ops::subtract(l, r, m_locale);
    case BinOp::Mul: return ops::multiply(l, r, m_locale);
    case BinOp::Div: return ops::divide(l, r, m_locale);
    case BinOp::IntDiv: return ops::intDivide(l, r, m_locale);
    case BinOp::Mod: return ops::modulo(l, r, m_locale);
    case BinOp::Pow: return ops::power(l, r, m_locale);
    case BinOp::Concat: {
        Value v = ops::concat(l, r, m_locale);
        if (v.isString())
            checkString(v.str().size());
        return v;
    }
    case BinOp::And: return ops::logical(ops::Logic::And, l, r, m_locale);
    case BinOp::Or: return ops::logical(ops::Logic::Or, l, r, m_locale);
    case BinOp::Xor: return ops::logical(ops::Logic::Xor, l, r, m_locale);
    case BinOp::Eqv: return ops::logical(ops::Logic::Eqv, l, r, m_locale);
    case BinOp::Imp: return ops::logical(ops::Logic::Imp, l, r, m_locale);
    default: break;
    }
    // Only comparisons are left at this point. A Null on either side yields Null instead of a
    // Boolean.
    bool isNull = false;
    int c;
    if ((l.kind() == Value::Integer || l.kind() == Value::Long)
        && (r.kind() == Value::Integer || r.kind() == Value::Long)) {
        const int x = l.integral(), y = r.integral();
        c = x < y ? -1 : x > y ? 1 : 0;
    } else {
        c = ops::compare(l, r, m_locale, false, isNull, b->literals);
        if (isNull)
            return Value::null();
    }
    switch (b->op) {
    case BinOp::Eq: return Value::boolean(c == 0);
    case BinOp::Ne: return Value::boolean(c != 0);
    case BinOp::Lt: return Value::boolean(c < 0);
    case BinOp::Gt: return Value::boolean(c > 0);
    case BinOp::Le: return Value::boolean(c <= 0);
    case BinOp::Ge: return Value::boolean(c >= 0);
    default: return Value();
    }
}

Value Interpreter::evalNew(NewExpr *n)
{
    GlobalEntry *g = findGlobal(n->key);
    // New RegExp is resolved before script classes are looked up, so a script class named RegExp
    // does not replace it.
    if (n->key == QLatin1String("regexp"))
        return Value::object(createObject(QStringLiteral("vbscript.regexp")).get());
    // Under Option Explicit an unknown class name reports VariableUndefined; otherwise it reports
    // ClassNotDefined.
    if (!g && m_frame->optionExplicit)
        raise(err::VariableUndefined, n->className);
    if (!g || g->kind != GlobalEntry::Class)
        raise(err::ClassNotDefined, n->className);
    auto *inst = new ScriptInstance(this, g->cls);
    // v holds the first reference to the instance, so nothing Class_Initialize does can free it.
    // Field arrays exist before the initializer runs.
    Value v = Value::object(inst);
    ClassDef *cls = g->cls.get();
    for (const ArrayInit &init : cls->fieldArrays) {
        ArrayData *a = init.upper.empty() ? new ArrayData : ArrayData::make(init.upper);
        a->fixed = !init.upper.empty();
        inst->field(init.slot) = Value::array(a);
    }
    if (cls->init) {
        SlotBuffer frameSlots(cls->init->slotCount);
        invokeFrame(cls->init, inst, frameSlots.data());
    }
    return v;
}

// Binds names the compiler could not resolve, and repeats the lookup only when m_generation has
// moved since this node's last one. The order is a global entry, then the members of membersGlobal
// objects, then a local slot (checked against the frame's declared slots under Option Explicit),
// and finally an implicit global variable. A bare x = 1 at top level without Dim therefore
// declares the global x.
Interpreter::Dyn Interpreter::resolveDynamic(NameExpr *n)
{
    if (n->generation != m_generation) {
        n->global = findGlobal(n->key);
        n->hostIndex = -1;
        if (!n->global) {
            for (std::size_t i = 0; i < m_globalMemberObjects.size(); ++i) {
                const int id = m_globalMemberObjects[i]->memberId(n->name);
                if (id != kUnknownMember) {
                    n->hostIndex = int(i);
                    n->hostMember = id;
                    break;
                }
            }
        }
        n->generation = m_generation;
    }
    if (n->global)
        return Dyn::Global;
    if (n->hostIndex >= 0)
        return Dyn::HostMember;
    if (m_frame->optionExplicit
        && !(n->slot >= 0
             && std::find(m_frame->declared.begin(), m_frame->declared.end(), n->slot) != m_frame->declared.end()))
        raise(err::VariableUndefined, n->name);
    if (n->slot >= 0 && m_frame->frameSlots)
        return Dyn::Local;
    // A name used without Dim at the top level becomes a global variable.
    n->global = declareGlobal(n->key, n->name, GlobalEntry::Variable);
    // The declaration bumped m_generation. Recording the new value spares this node a second
    // lookup, while other nodes look themselves up again.
    n->generation = m_generation;
    return Dyn::Global;
}

// Returns the storage place of a name, or null when there is none, as for procedures, classes,
// host members and Const names. write marks an assignment, and makes constants and named objects
// raise IllegalAssignment.
Value *Interpreter::variable(NameExpr *n, bool write)
{
    switch (n->nk) {
    case NameKind::Local: return &m_frame->frameSlots[n->slot];
    case NameKind::RefParam: return &m_frame->frameSlots[n->slot].deref();
    case NameKind::Field: return &m_frame->me->field(n->slot);
    case NameKind::Global:
        switch (n->global->kind) {
        case GlobalEntry::Variable: return &n->global->value;
        case GlobalEntry::Constant:
        case GlobalEntry::Named:
            if (write)
                raise(err::IllegalAssignment, n->name);
            return &n->global->value;
        default: return nullptr;
        }
    case NameKind::Dynamic:
        switch (resolveDynamic(n)) {
        case Dyn::Local: return &m_frame->frameSlots[n->slot];
        case Dyn::Global:
            switch (n->global->kind) {
            case GlobalEntry::Variable: return &n->global->value;
            case GlobalEntry::Constant:
            case GlobalEntry::Named:
                if (write)
                    raise(err::IllegalAssignment, n->name);
                return &n->global->value;
            default: return nullptr;
            }
        case Dyn::HostMember: return nullptr;
        }
        return nullptr;
    case NameKind::Const:
        if (write)
            raise(err::IllegalAssignment, n->name);
        return nullptr;
    default: return nullptr;
    }
}

// These are the names exec refuses as statements, raising UnsupportedType.
bool Interpreter::isNumericConversion(const QString &key)
{
    static const QSet<QString> names{QStringLiteral("cbyte"), QStringLiteral("ccur"), QStringLiteral("cdate"),
                                     QStringLiteral("cdbl"),  QStringLiteral("clng"), QStringLiteral("cint"),
                                     QStringLiteral("csng")};
    return names.contains(key);
}

// Tells whether a name denotes storage a script can assign. For globals only Variable entries
// count, so named objects and constants do not.
bool Interpreter::isVariable(NameExpr *n)
{
    switch (n->nk) {
    case NameKind::Local:
    case NameKind::RefParam:
    case NameKind::Field: return true;
    case NameKind::Global:
    case NameKind::Dynamic: return n->global && n->global->kind == GlobalEntry::Variable;
    default: return false;
    }
}

// Only a bare name without arguments or parentheses has a place to pass ByRef. For (x) or a(1) the
// result is null, and the caller then passes the value or, for array elements, uses indexChain.
Value *Interpreter::byRefTarget(Expr *e)
{
    if (e->kind != ExprKind::Name)
        return nullptr;
    auto *n = static_cast<NameExpr *>(e);
    if (!n->args.empty() || n->parens)
        return nullptr;
    switch (n->nk) {
    case NameKind::Local:
    case NameKind::RefParam:
    case NameKind::Field:
    case NameKind::Dynamic: {
        Value *v = variable(n, false);
        return v;
    }
    case NameKind::Global: return n->global->kind == GlobalEntry::Variable ? &n->global->value : nullptr;
    default: return nullptr;
    }
}

void Interpreter::evalArgs(ExprList &args, std::vector<Value> &out)
{
    out.clear();
    out.reserve(args.size());
    for (auto &a : args)
        out.push_back(eval(a.get()));
}

void Interpreter::evalHostArgs(HostObject *o, int id, ExprList &args, std::vector<Value> &out)
{
    out.clear();
    out.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        Expr *a = args[i].get();
        // A reference is passed only when the member declares an out parameter at this index.
        // Otherwise the argument is evaluated as usual.
        if (id != kUnknownMember && o->isOutArgument(id, i)) {
            Value *target = byRefTarget(a);
            // Only variables take results: a constant or a named object stays untouched.
            const GlobalEntry *g = target && a->kind == ExprKind::Name ? static_cast<NameExpr *>(a)->global : nullptr;
            if (target && (!g || &g->value != target || g->kind == GlobalEntry::Variable)) {
                out.push_back(Value::reference(target));
                continue;
            }
        }
        out.push_back(eval(a));
    }
}

// Computes the offset with the first index varying fastest, so for Dim a(2, 3) the element a(i, j)
// is item i + 3 * j. Indices of other kinds are converted with toLong, which rounds. A wrong
// number of indices, or an array without items, raises SubscriptOutOfRange.
Value &Interpreter::element(Value &arrayValue, std::span<Value> indices, bool write)
{
    ArrayData *a = write ? arrayValue.detachArray() : arrayValue.arr();
    if (indices.size() != a->upper.size() || a->items.empty())
        raise(err::SubscriptOutOfRange);
    std::size_t offset = 0;
    std::size_t scale = 1;
    for (std::size_t d = 0; d < indices.size(); ++d) {
        const Value &iv = indices[d];
        std::int32_t i;
        if (iv.kind() == Value::Integer)
            i = iv.intValue();
        else if (iv.kind() == Value::Long)
            i = iv.longVal();
        else
            i = conv::toLong(scalar(iv), m_locale);
        if (i < 0 || i > a->upper[d])
            raise(err::SubscriptOutOfRange);
        offset += std::size_t(i) * scale;
        scale *= std::size_t(a->upper[d]) + 1;
    }
    return a->items[offset];
}

// Without arguments or parentheses the value comes back unchanged. Arrays are indexed, with up to
// four indices held on the stack. An object has its default member called with the arguments, and
// any other value with arguments or parentheses raises TypeMismatch.
Value Interpreter::applyArgs(const Value &v, ExprList &args, bool parens, const QString &name)
{
    if (args.empty() && !parens)
        return v;
    if (v.isArray()) {
        Value idx[4];
        if (args.size() <= 4) {
            for (std::size_t i = 0; i < args.size(); ++i)
                idx[i] = eval(args[i].get());
            // element takes a non-const Value, so the const argument is copied before indexing.
            Value copy = v;
            return element(copy, std::span<Value>(idx, args.size()), false);
        }
        std::vector<Value> vals;
        evalArgs(args, vals);
        Value copy = v;
        return element(copy, vals, false);
    }
    if (v.isObject()) {
        if (!v.obj())
            raise(err::ObjectNotSet, name);
        std::vector<Value> vals;
        evalArgs(args, vals);
        if (auto *inst = dynamic_cast<ScriptInstance *>(v.obj())) {
            if (inst->cls()->defaultMember < 0)
                raise(err::NotSupported, name);
            return invokeInstance(inst, inst->cls()->defaultMember, InvokeKind::Call, vals);
        }
        return invokeHost(v.obj(), kDefaultMember, InvokeKind::Call, vals, name);
    }
    raise(err::TypeMismatch, name); // x() or x(i) on a value without elements
}

Value Interpreter::evalGlobal(NameExpr *n, GlobalEntry *g)
{
    switch (g->kind) {
    case GlobalEntry::Variable:
    case GlobalEntry::Constant:
    case GlobalEntry::Named: return applyArgs(g->value, n->args, n->parens, n->name);
    case GlobalEntry::Proc: return callProc(g->proc, nullptr, n->args, n->parens);
    // A class name used as a value is a type mismatch.
    case GlobalEntry::Class: raise(err::TypeMismatch, n->name);
    }
    return Value();
}

Value Interpreter::evalName(NameExpr *n)
{
    switch (n->nk) {
    case NameKind::Local: {
        // Locals and ByRef parameters without arguments are returned directly, skipping applyArgs.
        const Value &v = m_frame->frameSlots[n->slot];
        if (n->args.empty() && !n->parens)
            return v;
        return applyArgs(v, n->args, n->parens, n->name);
    }
    case NameKind::RefParam: {
        const Value &v = m_frame->frameSlots[n->slot].deref();
        if (n->args.empty() && !n->parens)
            return v;
        return applyArgs(v, n->args, n->parens, n->name);
    }
    case NameKind::Field: return applyArgs(m_frame->me->field(n->slot), n->args, n->parens, n->name);
    case NameKind::Const:
        if (!n->args.empty())
            raise(err::TypeMismatch, n->name);
        return n->constValue;
    case NameKind::Global: return evalGlobal(n, n->global);
    case NameKind::Builtin: return callBuiltin(n);
    case NameKind::MeMember: return callInstanceMember(m_frame->me, n->member, n->args, n->parens, n->name);
    case NameKind::Dynamic:
        switch (resolveDynamic(n)) {
        case Dyn::Local: return applyArgs(m_frame->frameSlots[n->slot], n->args, n->parens, n->name);
        case Dyn::Global: return evalGlobal(n, n->global);
        case Dyn::HostMember: {
            HostObject *o = m_globalMemberObjects[std::size_t(n->hostIndex)].get();
            std::vector<Value> vals;
            evalHostArgs(o, n->hostMember, n->args, vals);
            return invokeHost(o, n->hostMember, InvokeKind::Call, vals, n->name);
        }
        }
        break;
    case NameKind::Unresolved: break;
    }
    // Unresolved names, and dynamic names that resolve to nothing, end here.
    raise(err::VariableUndefined, n->name);
}

Value Interpreter::callBuiltin(NameExpr *n)
{
    const Builtin *b = n->builtin;
    const int count = int(n->args.size());
    // The argument count is checked against the builtin's range before any argument is evaluated,
    // so a wrong count raises WrongArgCount before any argument runs.
    if (count < b->minArgs || count > b->maxArgs)
        raise(err::WrongArgCount, QString::fromLatin1(b->name));
    // A procedure without a result has none to give to an expression.
    if (b->statementOnly && !n->statement)
        raise(err::TypeMismatch, QString::fromLatin1(b->name));
    Value inl[4];
    if (count <= 4) {
        for (int i = 0; i < count; ++i)
            inl[i] = eval(n->args[std::size_t(i)].get());
        return b->fn(*this, std::span<Value>(inl, std::size_t(count)));
    }
    std::vector<Value> vals;
    evalArgs(n->args, vals);
    return b->fn(*this, vals);
}

// Slot 0 holds the result and slot i + 1 the i-th parameter. A ByRef parameter gets a reference to
// a bare variable, and a ByRef array element such as a(2) or a(1)(2) gets a copy that is written
// back after the call. ByVal parameters and all other arguments get their value, and a ByVal array
// loses its fixed size. A missing argument counts as a wrong argument count.
Value Interpreter::callProc(Procedure *p, ScriptInstance *me, ExprList &args, bool)
{
    const std::size_t n = args.size();
    if (n != p->params.size())
        raise(err::WrongArgCount, p->name);
    SlotBuffer frameSlots(p->slotCount);
    // Array elements passed ByRef: the procedure works on a copy that is written back after it.
    std::vector<std::pair<int, IndexChain>> elements;
    for (std::size_t i = 0; i < n; ++i) {
        Expr *a = args[i].get();
        if (isMissing(a))
            raise(err::WrongArgCount, p->name);
        if (p->params[i].byRef) {
            if (Value *target = byRefTarget(a)) {
                frameSlots[int(i) + 1] = Value::reference(target);
                continue;
            }
            if (a->kind == ExprKind::Name || a->kind == ExprKind::Member) {
                IndexChain chain;
                if (indexChain(a, chain)) {
                    Value *place = chainPlace(chain, chain.indices.size());
                    frameSlots[int(i) + 1] = place ? *place : Value();
                    elements.emplace_back(int(i) + 1, std::move(chain));
                    continue;
                }
            }
        }
        Value v = eval(a);
        if (!p->params[i].byRef)
            loosenArray(v);
        frameSlots[int(i) + 1] = std::move(v);
    }
    if (elements.empty())
        return invokeFrame(p, me, frameSlots.data());
    // The result slot may hold a reference into the frame: take the value out before writing back.
    Value result = invokeFrame(p, me, frameSlots.data());
    // The write-back uses the indices saved before the call, so a(i) is written back at the index
    // i had at the call, even if the procedure changed i.
    for (auto &[slot, chain] : elements) {
        try {
            if (Value *place = chainPlace(chain, chain.indices.size()))
                *place = std::move(frameSlots[slot]);
        } catch (const ScriptError &) {
            // The array was made smaller meanwhile: the element is gone.
        }
    }
    return result;
}

// For calls with arguments that are already evaluated, from hosts and GetRef objects. Every
// argument is passed by value, and the count must match exactly.
Value Interpreter::callProcedure(Procedure *p, ScriptInstance *me, std::span<Value> args)
{
    if (args.size() != p->params.size())
        raise(err::WrongArgCount, p->name);
    SlotBuffer frameSlots(p->slotCount);
    for (std::size_t i = 0; i < args.size(); ++i)
        frameSlots[int(i) + 1] = args[i];
    return invokeFrame(p, me, frameSlots.data());
}

// Every script procedure call ends here: the stack and depth checks, a tick, array creation, and
// then a new frame. The depth guard undoes the increment on each exit, including when an error is
// thrown. The result in slot 0 is dereferenced, so a reference held there yields its value.
Value Interpreter::invokeFrame(Procedure *p, ScriptInstance *me, Value *frameSlots)
{
    StackGuard::check();
    if (m_depth >= kMaxDepth)
        raise(err::OutOfStack);
    tick();
    initArrays(frameSlots, p->arrays);
    Frame f;
    f.frameSlots = frameSlots;
    f.proc = p;
    f.me = me;
    f.chunk = p->chunk.get();
    f.optionExplicit = p->optionExplicit;
    // Keeps Me alive while its method runs, even if the caller drops it meanwhile.
    ObjectRef keepMe(me);
    ++m_depth;
    struct DepthGuard {
        int &d;
        ~DepthGuard() { --d; }
    } depthGuard{m_depth};
    FrameScope scope(*this, f);
    execBlock(p->body);
    return std::move(frameSlots[0].deref());
}

Value Interpreter::invokeHost(HostObject *o, int id, InvokeKind kind, std::span<Value> args, const QString &name)
{
    if (id == kUnknownMember)
        raise(err::NotSupported, name);
    // Host objects get plain values where the script passed objects with default values... no:
    // objects go as they are; a host that wants a value asks for its default itself.
    try {
        // A call on Err with arguments is how Raise arrives. Objects among the arguments are
        // reduced and the number turned into a Long, so Err.Raise "13" raises 13.
        if (o == m_err && kind == InvokeKind::Call && !args.empty()) {
            // Err.Raise: numbers may come as any numeric kind or as text.
            for (Value &a : args) {
                if (a.isObject())
                    a = scalar(a);
            }
            if (args[0].kind() != Value::Integer && args[0].kind() != Value::Long)
                args[0] = Value::longValue(conv::toLong(args[0], m_locale));
        }
        Value result = o->invoke(id, kind, args);
        // Native work that polled the time-out and was told to stop ends the script here.
        if (m_stopRequested)
            throw ScriptError(err::Timeout);
        // Each exception a host member throws leaves as a ScriptError or passes through:
        // ScriptError and SilentAbort unchanged, core::Error and other std::exceptions as
        // HostFailure with their message, and bad_alloc as OutOfMemory.
        return result;
    } catch (ScriptError &) {
        throw;
    } catch (const core::SilentAbort &) {
        throw;
    } catch (const core::Error &e) {
        throw ScriptError(err::HostFailure, e.message());
    } catch (const std::bad_alloc &) {
        raise(err::OutOfMemory);
    } catch (const std::exception &e) {
        throw ScriptError(err::HostFailure, QString::fromUtf8(e.what()));
    }
}

// Caches the dispatch id on the member expression per dynamic class (typeid), relying on the rule
// that ids depend only on the class. A call site that sees objects of alternating classes looks
// the name up again at each switch.
int Interpreter::hostMemberId(MemberExpr *m, HostObject *o)
{
    const void *cls = &typeid(*o);
    if (m->cacheClass == cls)
        return m->cacheId;
    const int id = o->memberId(m->name);
    m->cacheClass = cls;
    m->cacheId = id;
    return id;
}

Value Interpreter::callInstanceMember(ScriptInstance *inst, int member, ExprList &args, bool parens,
                                      const QString &name)
{
    const ClassMember &m = inst->cls()->members[std::size_t(member)];
    // Fields are values: o.f() raises InvalidCall, and o.f(i) needs an array or object in the
    // field. Methods and Property Get run through callProc with the caller's argument expressions,
    // so ByRef parameters work.
    if (m.field >= 0) {
        const Value &f = inst->field(m.field);
        if (parens && args.empty())
            raise(err::InvalidCall, name); // o.field(): a field is not callable
        if (!args.empty() && !f.isArray() && !f.isObject())
            raise(err::NotSupported, name); // o.field(i) on a field without elements
        return applyArgs(f, args, parens, name);
    }
    if (m.method)
        return callProc(m.method, inst, args, parens);
    if (m.get)
        return callProc(m.get, inst, args, parens);
    raise(err::NotSupported, name);
}

// The entry for evaluated arguments, used for default-member calls and for stores through an
// object. For Let and Set the last argument is the new value and the ones before it are indices.
Value Interpreter::invokeInstance(ScriptInstance *inst, int member, InvokeKind kind, std::span<Value> args)
{
    const ClassMember &m = inst->cls()->members[std::size_t(member)];
    if (kind == InvokeKind::Call) {
        if (m.field >= 0) {
            if (args.empty())
                return inst->field(m.field);
            Value &f = inst->field(m.field);
            if (f.isArray())
                return element(f, args, false);
            if (f.isObject() && f.obj())
                return invokeHost(f.obj(), kDefaultMember, InvokeKind::Call, args, m.name);
            raise(err::TypeMismatch, m.name);
        }
        Procedure *p = m.method ? m.method : m.get;
        if (!p)
            raise(err::NotSupported, m.name);
        return callProcedure(p, inst, args);
    }
    Value v = args.back();
    putInstanceMember(inst, member, args.first(args.size() - 1), std::move(v), kind == InvokeKind::Set, m.name);
    return Value();
}

// A field takes the value directly, reduced unless this is a Set, and a field holding an array or
// object can be assigned through indices. A property must take the indices plus the value, as
// Property Let P(i, v) does for o.P(1) = 2. A Let of an object on a property that has only
// Property Set uses the Set procedure.
void Interpreter::putInstanceMember(ScriptInstance *inst, int member, std::span<Value> args, Value v, bool isSet,
                                    const QString &name)
{
    const ClassMember &m = inst->cls()->members[std::size_t(member)];
    if (m.field >= 0) {
        if (!isSet && v.isObject())
            v = scalar(v);
        Value &f = inst->field(m.field);
        if (args.empty()) {
            loosenArray(v);
            f = std::move(v);
            return;
        }
        if (!f.isArray() && !f.isObject())
            raise(err::NotSupported, name);
        storeIndexed(f, args, std::move(v), isSet);
        return;
    }
    Procedure *p = isSet ? m.set : m.let;
    if (!p && !isSet && m.set && v.isObject())
        p = m.set;
    // A member that can be read or called but not written raises IllegalAssignment; an unknown one
    // raises NotSupported.
    if (!p)
        raise(m.get || m.method ? err::IllegalAssignment : err::NotSupported, name);
    if (args.size() + 1 != p->params.size())
        raise(err::WrongArgCount, name);
    std::vector<Value> all(args.begin(), args.end());
    all.push_back(std::move(v));
    callProcedure(p, inst, all);
}

Value Interpreter::evalMember(MemberExpr *m)
{
    StackGuard::check();
    if (!m->object)
        raise(err::UnqualifiedReference, m->name);
    const Value target = eval(m->object.get());
    // An empty name means arguments applied to a result, as in a(1)(2) or f()(0).
    if (m->name.isEmpty()) // a(1)(2)
        return applyArgs(target, m->args, m->parens, QString());
    if (!target.isObject())
        raise(err::ObjectRequired,
              m->object->kind == ExprKind::Name ? static_cast<NameExpr *>(m->object.get())->name : m->name);
    HostObject *o = target.obj();
    if (!o)
        raise(err::ObjectRequired, m->name);
    if (auto *inst = dynamic_cast<ScriptInstance *>(o)) {
        ClassDef *cls = inst->cls();
        int member;
        if (m->cacheClass == cls) {
            member = m->cacheId;
        } else {
            const auto it = cls->memberIndex.constFind(m->key);
            member = it == cls->memberIndex.constEnd() ? -1 : it.value();
            m->cacheClass = cls;
            m->cacheId = member;
        }
        // Private members are reachable only while Me is this very instance, not another instance
        // of the same class.
        if (member < 0 || (!cls->members[std::size_t(member)].isPublic && m_frame->me != inst))
            raise(err::NotSupported, m->name);
        return callInstanceMember(inst, member, m->args, m->parens, m->name);
    }
    const int id = hostMemberId(m, o);
    std::vector<Value> vals;
    evalHostArgs(o, id, m->args, vals);
    return invokeHost(o, id, InvokeKind::Call, vals, m->name);
}

// Puts v at the indices of holder: into an array element, or through the default member of an
// object, called with Let or Set and the value last.
void Interpreter::storeIndexed(Value &holder, std::span<Value> indices, Value v, bool isSet)
{
    if (!isSet && v.isObject() && !holder.isObject())
        v = scalar(v);
    if (holder.isArray()) {
        element(holder, indices, true) = std::move(v);
        return;
    }
    if (holder.isObject()) {
        if (!holder.obj())
            raise(err::ObjectNotSet);
        std::vector<Value> all(indices.begin(), indices.end());
        all.push_back(std::move(v));
        const InvokeKind k = isSet ? InvokeKind::Set : InvokeKind::Let;
        if (auto *inst = dynamic_cast<ScriptInstance *>(holder.obj())) {
            if (inst->cls()->defaultMember < 0)
                raise(err::NotSupported);
            invokeInstance(inst, inst->cls()->defaultMember, k, all);
            return;
        }
        if (!isSet && all.back().isObject())
            all.back() = scalar(all.back());
        invokeHost(holder.obj(), kDefaultMember, k, all, QString());
        return;
    }
    raise(err::TypeMismatch);
}

// Recognises a(1), a(1)(2) and deeper chains when a names an array. It evaluates each level's
// indices once, reduced to plain values, in order from the name outwards. Any other form,
// including a named member such as o.p(1), is refused.
bool Interpreter::indexChain(Expr *e, IndexChain &chain)
{
    std::vector<ExprList *> lists;
    while (e->kind == ExprKind::Member) {
        auto *m = static_cast<MemberExpr *>(e);
        if (!m->name.isEmpty())
            return false;
        lists.push_back(&m->args);
        e = m->object.get();
    }
    if (e->kind != ExprKind::Name)
        return false;
    auto *n = static_cast<NameExpr *>(e);
    if (n->args.empty())
        return false;
    Value *var = variable(n, false);
    if (!var || !var->isArray())
        return false;
    lists.push_back(&n->args);
    chain.base = n;
    chain.indices.clear();
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
        std::vector<Value> idx;
        evalArgs(**it, idx);
        for (Value &i : idx)
            i = scalar(i);
        chain.indices.push_back(std::move(idx));
    }
    return true;
}

// Follows the first levels of the chain from the variable, looking each place up afresh because
// the arrays may have been replaced in between. It returns null where a level is not an array;
// element raises for an index out of range.
Value *Interpreter::chainPlace(IndexChain &chain, std::size_t levels)
{
    Value *cur = variable(chain.base, false);
    for (std::size_t k = 0; k < levels; ++k) {
        if (!cur || !cur->isArray())
            return nullptr;
        cur = &element(*cur, chain.indices[k], true);
    }
    return cur;
}

void Interpreter::store(Expr *target, Value v, bool isSet)
{
    if (target->kind == ExprKind::Name) {
        auto *n = static_cast<NameExpr *>(target);
        std::vector<Value> idx;
        if (!n->args.empty())
            evalArgs(n->args, idx);
        if (Value *var = variable(n, true)) {
            if (idx.empty()) {
                // Replacing a fixed array as a whole is refused: after Dim a(3), the assignment a
                // = Array(1) raises ArrayFixed.
                if (var->isArray() && var->arr()->fixed)
                    raise(err::ArrayFixed, n->name);
                loosenArray(v);
                *var = std::move(v);
                return;
            }
            storeIndexed(*var, idx, std::move(v), isSet);
            return;
        }
        if (n->nk == NameKind::MeMember) {
            putInstanceMember(m_frame->me, n->member, idx, std::move(v), isSet, n->name);
            return;
        }
        // A bare name bound to a member of a membersGlobal host object is assigned through that
        // member, with the value last.
        if (n->nk == NameKind::Dynamic && n->hostIndex >= 0 && !n->global) {
            idx.push_back(std::move(v));
            invokeHost(m_globalMemberObjects[std::size_t(n->hostIndex)].get(), n->hostMember,
                       isSet ? InvokeKind::Set : InvokeKind::Let, idx, n->name);
            return;
        }
        raise(err::IllegalAssignment, n->name);
    }
    if (target->kind == ExprKind::Member) {
        auto *m = static_cast<MemberExpr *>(target);
        std::vector<Value> idx;
        if (m->name.isEmpty()) {
            // a(1)(2) = v: an element of an array held in an array element, or the default
            // member of an object held there. Indices are evaluated once, then the places looked up.
            IndexChain chain;
            if (indexChain(m, chain)) {
                Value *inner = chainPlace(chain, chain.indices.size() - 1);
                std::vector<Value> &last = chain.indices.back();
                if (inner && inner->isArray()) {
                    element(*inner, last, true) = std::move(v);
                    return;
                }
                if (inner && inner->isObject() && inner->obj()) {
                    // A copy of the object reference is used, so the object stays alive during the
                    // call even if the call replaces the array element.
                    Value holder = *inner;
                    storeIndexed(holder, last, std::move(v), isSet);
                    return;
                }
                raise(err::TypeMismatch);
            }
            Value holder = eval(m->object.get());
            evalArgs(m->args, idx);
            if (!holder.isObject() || !holder.obj())
                raise(err::TypeMismatch);
            storeIndexed(holder, idx, std::move(v), isSet);
            return;
        }
        if (!m->object)
            raise(err::UnqualifiedReference, m->name);
        const Value holder = eval(m->object.get());
        if (!holder.isObject())
            raise(err::ObjectRequired, m->name);
        HostObject *o = holder.obj();
        if (!o)
            raise(err::ObjectRequired, m->name);
        evalArgs(m->args, idx);
        if (auto *inst = dynamic_cast<ScriptInstance *>(o)) {
            const auto it = inst->cls()->memberIndex.constFind(m->key);
            if (it == inst->cls()->memberIndex.constEnd()
                || (!inst->cls()->members[std::size_t(it.value())].isPublic && m_frame->me != inst))
                raise(err::NotSupported, m->name);
            putInstanceMember(inst, it.value(), idx, std::move(v), isSet, m->name);
            return;
        }
        const int id = hostMemberId(m, o);
        if (!isSet && v.isObject())
            v = scalar(v);
        idx.push_back(std::move(v));
        invokeHost(o, id, isSet ? InvokeKind::Set : InvokeKind::Let, idx, m->name);
        return;
    }
    if (target->kind == ExprKind::Me)
        raise(err::IllegalAssignment);
    raise(err::IllegalAssignment);
}

// A script instance needs a declared default member, and a host object is asked for member 0.
Value Interpreter::defaultOf(HostObject *o)
{
    if (auto *inst = dynamic_cast<ScriptInstance *>(o)) {
        if (inst->cls()->defaultMember < 0)
            raise(err::NotSupported);
        return invokeInstance(inst, inst->cls()->defaultMember, InvokeKind::Call, {});
    }
    return invokeHost(o, kDefaultMember, InvokeKind::Call, {}, QString());
}

// Follows references, then calls default members up to eight times. An object still left after
// that raises TypeMismatch, and Nothing met on the way raises ObjectNotSet.
Value Interpreter::scalar(const Value &v)
{
    if (v.isRef())
        return scalar(*v.ref());
    if (!v.isObject())
        return v;
    Value cur = v;
    for (int i = 0; i < 8 && cur.isObject(); ++i) {
        if (!cur.obj())
            raise(err::ObjectNotSet);
        cur = defaultOf(cur.obj());
    }
    if (cur.isObject())
        raise(err::TypeMismatch);
    return cur;
}

// When a script is running it runs as a nested call. Otherwise, as when the host drops the last
// reference, it opens its own run and frame, so the time-out clock and a frame are in place.
void Interpreter::runTerminate(ScriptInstance *inst) noexcept
{
    Procedure *p = inst->cls()->terminate;
    if (!p)
        return;
    try {
        SlotBuffer frameSlots(p->slotCount);
        if (m_frame) {
            invokeFrame(p, inst, frameSlots.data());
        } else {
            RunScope run(*this);
            Frame f;
            f.chunk = p->chunk.get();
            FrameScope scope(*this, f);
            invokeFrame(p, inst, frameSlots.data());
        }
    } catch (...) {
        // An error inside Class_Terminate ends it quietly, as in VBScript.
    }
}

namespace {

// GetRef("name"): calls the procedure through the default member.
class ProcedureRef final : public HostObject {
public:
    // The object for GetRef: only its default member, called with arguments, exists. Names never
    // resolve, and Let or Set raise NotSupported. The procedure is called with no Me.
    ProcedureRef(Interpreter *i, Procedure *p) : m_interp(i), m_proc(p) { }
    QString typeName() const override { return QStringLiteral("Object"); }
    int memberId(const QString &) const override { return kUnknownMember; }
    Value invoke(int id, InvokeKind kind, std::span<Value> args) override
    {
        if (id != kDefaultMember || kind != InvokeKind::Call)
            raise(err::NotSupported);
        return m_interp->callProcedure(m_proc, nullptr, args);
    }

private:
    Interpreter *m_interp;
    Procedure *m_proc;
};

} // namespace

// Only global Sub and Function names are accepted, matched through the lower-cased key. Unknown
// names and other kinds raise InvalidCall.
ObjectRef Interpreter::procedureRef(const QString &name)
{
    GlobalEntry *g = findGlobal(name.toLower());
    if (!g || g->kind != GlobalEntry::Proc)
        raise(err::InvalidCall);
    return ObjectRef(new ProcedureRef(this, g->proc));
}

} // namespace script
