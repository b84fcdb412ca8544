#pragma once
// The VBScript interpreter: one global module (globals, procedures, classes, named host objects)
// to which code is added piece by piece; each piece's top-level statements run when it is added.
// Not thread-safe: one thread runs scripts at a time.

#include "script/ast.h"
#include "script/host_object.h"
#include "script/runtime.h"
#include "script/script_error.h"
#include "script/script_locale.h"

#include <QHash>
#include <functional>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

namespace script {

class ErrObject;
class ScriptInstance;

class Interpreter {
public:
    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    void setLocale(const ScriptLocale &locale) { m_locale = locale; }
    const ScriptLocale &locale() const { return m_locale; }
    // Milliseconds a call of addCode/eval runs before the time-out handler is asked whether to
    // stop it; <= 0 = never asked.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // Asked each time a period of timeout() ms has passed: true stops the script (error
    // 0x80004004, which On Error cannot catch), false lets it run another period. Without a
    // handler the script stops at the first time-out. Time spent inside the handler does not count.
    void setTimeoutHandler(std::function<bool()> askStop) { m_askStop = std::move(askStop); }
    // For native code working for a script (an SQL statement run through the script's
    // "connection"): true when the running script is to stop. Applies the time-out rule: once the
    // period has passed the handler is asked (at most once per period, the next period starts when
    // it says No); after a Yes it keeps answering true, and the script itself stops at its next
    // statement. Never throws; false when no script runs.
    bool pollTimeOut() noexcept;
    // Longest text a script may build (characters); beyond it "Out of string space".
    void setMaxStringLength(qsizetype chars) { m_maxString = chars; }
    qsizetype maxStringLength() const { return m_maxString; }

    // Names an object for scripts; with membersGlobal its members may be used without the name.
    void addObject(const QString &name, const ObjectRef &object, bool membersGlobal);
    // Makes CreateObject(progId) return objects made by factory (progId without regard to case).
    void registerClass(const QString &progId, std::function<ObjectRef()> factory);

    // Compiles text into the global module and runs its top-level statements. Throws ScriptError
    // with the position filled in.
    void addCode(const QString &code);
    // Value of one expression in the global scope.
    Value evaluate(const QString &expression);

    // The interpreter running a script on this thread (innermost), or null.
    static Interpreter *running() { return t_running; }

    // --- services for built-ins and host objects ---
    // The default value of objects (repeatedly), anything else unchanged.
    Value scalar(const Value &v);
    void checkString(qsizetype length) const
    {
        if (length > m_maxString)
            raise(err::OutOfStringSpace);
    }
    ObjectRef createObject(const QString &progId);
    // Execute / ExecuteGlobal / Eval of the running script.
    void execute(const QString &code, bool global);
    Value eval(const QString &expression);
    ObjectRef procedureRef(const QString &name);
    Value callProcedure(Procedure *proc, ScriptInstance *me, std::span<Value> args);
    Value invokeInstance(ScriptInstance *inst, int member, InvokeKind kind, std::span<Value> args);
    void runTerminate(ScriptInstance *inst) noexcept;
    bool shuttingDown() const { return m_shuttingDown; }
    void track(HostObject *o) { m_tracked.insert(o); }
    void untrack(HostObject *o) { m_tracked.erase(o); }
    // State of Rnd's generator and its last result (Rnd(0)).
    std::uint32_t &rndState() { return m_rnd; }
    float &lastRnd() { return m_lastRnd; }
    // Time spent inside it does not count against the time-out (a modal dialog).
    class TimeoutPause {
    public:
        explicit TimeoutPause(Interpreter &i);
        ~TimeoutPause();

    private:
        Interpreter &m_i;
        std::uint32_t m_start;
    };

    // --- used by the compiler ---
    GlobalEntry *findGlobal(const QString &key) const
    {
        const auto it = m_globals.constFind(key);
        return it == m_globals.constEnd() ? nullptr : it.value();
    }
    GlobalEntry *declareGlobal(const QString &key, const QString &name, GlobalEntry::Kind kind);
    void keepProcedure(std::unique_ptr<Procedure> p) { m_procs.push_back(std::move(p)); }

private:
    enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

    struct Frame {
        Value *frameSlots = nullptr;
        Procedure *proc = nullptr;
        ScriptInstance *me = nullptr;
        const Chunk *chunk = nullptr;
        bool resumeNext = false;
        bool optionExplicit = false;
        Frame *parent = nullptr;
        std::vector<int> declared; // implicit slots that Execute declared with Dim
    };
    class FrameScope;
    class RunScope;

    enum class Dyn { Global, HostMember, Local };

    void runChunk(const std::shared_ptr<Chunk> &chunk, Block &top,
                  const std::vector<std::pair<GlobalEntry *, ArrayInit>> &arrays, bool optionExplicit);
    Flow execBlock(Block &block);
    Flow exec(Stmt *s);
    // Under On Error Resume Next: records a failure of a statement's header in Err and says
    // whether the statement goes on (false: the error propagates).
    bool headerFailed(ScriptError &e);
    bool condition(Expr *e, bool onError);
    Flow bodyAfterFailedHeader(Block &body, int number);
    Flow execIf(IfStmt *s);
    Flow execSelect(SelectStmt *s);
    Flow execFor(ForStmt *s);
    Flow execForEach(ForEachStmt *s);
    Flow execDo(DoStmt *s);
    void execAssign(AssignStmt *s);
    void execReDim(ReDimStmt *s);
    void execErase(EraseStmt *s);
    void positionError(ScriptError &e, int line);

    Value eval(Expr *e);
    Value evalScalar(Expr *e)
    {
        Value v = eval(e);
        if (v.isObject())
            v = scalar(v);
        return v;
    }
    // The plain value of e without copying when e is a literal or a simple variable; otherwise it
    // is computed into tmp.
    const Value &evalRef(Expr *e, Value &tmp);
    bool truth(Expr *e);
    Value evalName(NameExpr *n);
    Value evalGlobal(NameExpr *n, GlobalEntry *g);
    Value evalMember(MemberExpr *m);
    Value evalBinary(BinaryExpr *b);
    Value evalNew(NewExpr *n);
    Dyn resolveDynamic(NameExpr *n);
    Value *variable(NameExpr *n, bool write);
    Value *byRefTarget(Expr *e);
    // n names a variable (not a procedure, constant or built-in).
    bool isVariable(NameExpr *n);
    static bool isNumericConversion(const QString &key);
    Value applyArgs(const Value &v, ExprList &args, bool parens, const QString &name);
    Value &element(Value &arrayValue, std::span<Value> indices, bool write);
    void evalArgs(ExprList &args, std::vector<Value> &out);
    void evalHostArgs(HostObject *o, int id, ExprList &args, std::vector<Value> &out);
    void store(Expr *target, Value v, bool isSet);
    // a(i)(j)...: a variable holding an array and the index lists applied to it, evaluated.
    struct IndexChain {
        NameExpr *base = nullptr;
        std::vector<std::vector<Value>> indices;
    };
    // false (and nothing evaluated) when e is not such a chain.
    bool indexChain(Expr *e, IndexChain &chain);
    // The element after the first levels index lists, detached for writing; null when a level is no
    // array. Runs no script code; the pointer is valid until script code runs.
    Value *chainPlace(IndexChain &chain, std::size_t levels);
    void storeIndexed(Value &holder, std::span<Value> indices, Value v, bool isSet);

    Value callProc(Procedure *p, ScriptInstance *me, ExprList &args, bool parens);
    Value invokeFrame(Procedure *p, ScriptInstance *me, Value *frameSlots);
    Value callBuiltin(NameExpr *n);
    Value invokeHost(HostObject *o, int id, InvokeKind kind, std::span<Value> args, const QString &name);
    Value callInstanceMember(ScriptInstance *inst, int member, ExprList &args, bool parens, const QString &name);
    int hostMemberId(MemberExpr *m, HostObject *o);
    void putInstanceMember(ScriptInstance *inst, int member, std::span<Value> args, Value v, bool isSet,
                           const QString &name);
    Value defaultOf(HostObject *o);

    void tick()
    {
        if (--m_steps <= 0)
            checkDeadline();
    }
    void checkDeadline();
    // The time-out rule (see pollTimeOut): true when the script is to stop.
    bool timeoutPassed();
    void initArrays(Value *frameSlots, const std::vector<ArrayInit> &arrays);

    ScriptLocale m_locale;
    int m_timeoutMs = 10000;
    qsizetype m_maxString = qsizetype(1) << 28;
    QHash<QString, GlobalEntry *> m_globals;
    std::vector<std::unique_ptr<GlobalEntry>> m_globalStore;
    std::vector<ObjectRef> m_globalMemberObjects;
    QHash<QString, std::function<ObjectRef()>> m_factories;
    std::vector<std::unique_ptr<Procedure>> m_procs;
    std::vector<std::shared_ptr<Chunk>> m_chunks;
    std::vector<std::unique_ptr<Program>> m_programs; // keeps executed code alive
    std::uint32_t m_generation = 1;
    ErrObject *m_err = nullptr;
    ObjectRef m_errRef;
    Frame *m_frame = nullptr;
    int m_depth = 0;
    int m_running = 0;
    int m_steps = 0;
    std::uint32_t m_startTick = 0;
    std::uint32_t m_pausedMs = 0;
    std::function<bool()> m_askStop;
    bool m_stopRequested = false;
    bool m_shuttingDown = false;
    std::unordered_set<HostObject *> m_tracked;
    std::uint32_t m_rnd = 0x50000;
    float m_lastRnd = float(0x50000) / 16777216.0f; // Rnd(0) before any Rnd: the starting state
    static inline thread_local Interpreter *t_running = nullptr;

    friend class Compiler;
};

} // namespace script
