#pragma once
// The syntax tree. The parser builds it with names as written; the compiler (compiler.cpp) then
// resolves every name to where it lives (a local slot, a field of Me, a global entry, a built-in)
// so that running code does not look names up. Every node carries its source line.

#include "script/value.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace script {

struct Procedure;
struct ClassDef;
struct GlobalEntry;
struct Builtin;

enum class ExprKind : std::uint8_t { Literal, Name, Member, Me, New, Unary, Binary, Paren };

struct Expr {
    explicit Expr(ExprKind k) : kind(k) { }
    virtual ~Expr() = default;
    ExprKind kind;
    int line = 0;
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

struct LiteralExpr : Expr {
    LiteralExpr() : Expr(ExprKind::Literal) { }
    Value value;
};

// Where a name lives, decided by the compiler.
enum class NameKind : std::uint8_t {
    Unresolved,
    Local,    // slot of the running procedure
    RefParam, // slot holding a ByRef parameter (a Ref, or the value when passed an expression)
    Field,    // field of Me
    MeMember, // method or property of Me, called without "Me."
    Global,   // entry in the global table
    Const,    // compile-time constant (value in constValue)
    Builtin,
    Dynamic, // decided when first run (later code may define it); slot = implicit local or -1
};

struct NameExpr : Expr {
    NameExpr() : Expr(ExprKind::Name) { }
    QString name; // as written
    QString key;  // lower case
    ExprList args;
    bool parens = false;    // written with an argument list, even an empty one
    bool statement = false; // the whole of a call statement, its result unused
    NameKind nk = NameKind::Unresolved;
    int slot = -1;
    int member = -1;
    GlobalEntry *global = nullptr;
    const Builtin *builtin = nullptr;
    Value constValue;
    // Dynamic names: the cached answer and the global-table generation it is valid for.
    std::uint32_t generation = 0;
    int hostIndex = -1; // object with global members that has this name
    int hostMember = -1;
};

// Frees a subtree without recursion: chains such as 1+1+...+1 or a.b.c... are as deep as they
// are long.
void releaseTree(ExprPtr &e) noexcept;

struct MemberExpr : Expr {
    MemberExpr() : Expr(ExprKind::Member) { }
    ~MemberExpr() override { releaseTree(object); }
    ExprPtr object; // null: ".name" outside any With

    QString name;
    QString key;
    ExprList args;
    bool parens = false;
    // Inline cache: member id for the last class seen here.
    const void *cacheClass = nullptr;
    int cacheId = -1;
};

struct MeExpr : Expr {
    MeExpr() : Expr(ExprKind::Me) { }
};

struct NewExpr : Expr {
    NewExpr() : Expr(ExprKind::New) { }
    QString className;
    QString key;
};

enum class UnaryOp : std::uint8_t { Neg, Not, Plus };

struct UnaryExpr : Expr {
    UnaryExpr() : Expr(ExprKind::Unary) { }
    UnaryOp op = UnaryOp::Neg;
    ExprPtr operand;
};

enum class BinOp : std::uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

struct BinaryExpr : Expr {
    BinaryExpr() : Expr(ExprKind::Binary) { }
    ~BinaryExpr() override
    {
        releaseTree(left);
        releaseTree(right);
    }
    BinOp op = BinOp::Add;
    ExprPtr left, right;
    // The right operand is a literal or a plain variable: evaluating it cannot change the left one,
    // so the left one may be read in place (set by the compiler).
    bool rightIsSimple = false;
    // Comparisons: how the operands were written (ops::Literal bits, set by the compiler).
    std::uint8_t literals = 0;
};

// (expr): passes a variable by value even to a ByRef parameter.
struct ParenExpr : Expr {
    ParenExpr() : Expr(ExprKind::Paren) { }
    ExprPtr inner;
};

enum class StmtKind : std::uint8_t {
    Call,
    Assign,
    If,
    Select,
    For,
    ForEach,
    Do,
    Exit,
    Dim,
    ReDim,
    Erase,
    OnError,
    With,
    Nop,
};

struct Stmt {
    explicit Stmt(StmtKind k) : kind(k) { }
    virtual ~Stmt() = default;
    StmtKind kind;
    int line = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct CallStmt : Stmt {
    CallStmt() : Stmt(StmtKind::Call) { }
    ExprPtr call;
};

struct AssignStmt : Stmt {
    AssignStmt() : Stmt(StmtKind::Assign) { }
    ExprPtr target;
    ExprPtr value;
    bool isSet = false;
    bool appendInPlace = false; // x = x & e on a plain variable: appended without copying x
};

struct IfStmt : Stmt {
    IfStmt() : Stmt(StmtKind::If) { }
    struct Branch {
        ExprPtr condition;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
};

struct SelectStmt : Stmt {
    SelectStmt() : Stmt(StmtKind::Select) { }
    struct Case {
        ExprList values;
        Block body;
        int line = 0;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    bool hasElse = false;
    Block elseBody;
};

struct ForStmt : Stmt {
    ForStmt() : Stmt(StmtKind::For) { }
    ExprPtr variable; // NameExpr
    ExprPtr from, to, step;
    Block body;
};

struct ForEachStmt : Stmt {
    ForEachStmt() : Stmt(StmtKind::ForEach) { }
    ExprPtr variable;
    ExprPtr collection;
    Block body;
};

// Do [While|Until c] ... Loop, Do ... Loop [While|Until c], While c ... Wend.
struct DoStmt : Stmt {
    DoStmt() : Stmt(StmtKind::Do) { }
    ExprPtr condition; // null: loops until Exit Do
    bool until = false;
    bool testFirst = true;
    bool wend = false; // While ... Wend: Exit Do leaves the enclosing Do instead
    Block body;
};

enum class ExitKind : std::uint8_t { Do, For, Sub, Function, Property };

struct ExitStmt : Stmt {
    ExitStmt() : Stmt(StmtKind::Exit) { }
    ExitKind what = ExitKind::Do;
};

// Declarations; they run at scope entry (arrays with sizes), so the statement itself does nothing.
struct DimStmt : Stmt {
    DimStmt() : Stmt(StmtKind::Dim) { }
    struct Var {
        QString name;
        std::vector<std::int32_t> upper; // fixed array when not empty
        bool dynamicArray = false;       // Dim a()
        int line = 0;
        // A fixed-size global array: made the first time this Dim runs.
        GlobalEntry *global = nullptr;
        bool made = false;
    };
    std::vector<Var> vars;
    bool isConst = false;
    std::vector<Value> constValues; // parallel to vars when isConst
    bool isPublic = true;
};

struct ReDimStmt : Stmt {
    ReDimStmt() : Stmt(StmtKind::ReDim) { }
    struct Item {
        ExprPtr target; // NameExpr
        ExprList bounds;
    };
    bool preserve = false;
    std::vector<Item> items;
};

struct EraseStmt : Stmt {
    EraseStmt() : Stmt(StmtKind::Erase) { }
    ExprPtr target;
};

struct OnErrorStmt : Stmt {
    OnErrorStmt() : Stmt(StmtKind::OnError) { }
    bool resumeNext = true;
};

struct WithStmt : Stmt {
    WithStmt() : Stmt(StmtKind::With) { }
    ExprPtr holder; // hidden NameExpr that keeps the object
    ExprPtr object;
    Block body;
};

enum class ProcKind : std::uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct ParamDecl {
    QString name;
    bool byRef = true;
    bool isArray = false; // written as name()
};

// A Sub, Function or Property as parsed.
struct ProcDecl {
    QString name;
    ProcKind kind = ProcKind::Sub;
    bool isPublic = true;
    bool isDefault = false;
    std::vector<ParamDecl> params;
    Block body;
    int line = 0;
};

struct ClassDecl {
    QString name;
    std::vector<DimStmt::Var> fields;
    std::vector<bool> fieldPublic;
    std::vector<std::unique_ptr<ProcDecl>> procs;
    int line = 0;
};

// One parsed text: its top-level statements and the procedures and classes it defines.
struct Program {
    Block top;
    std::vector<std::unique_ptr<ProcDecl>> procs;
    std::vector<std::unique_ptr<ClassDecl>> classes;
    bool optionExplicit = false;
};

} // namespace script
