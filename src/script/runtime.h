#pragma once
// What compiled code runs on: procedures with their slot layout, classes, the global table.

#include "script/ast.h"
#include "script/host_object.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace script {

// The text a piece of code came from (for the line text of errors).
struct Chunk {
    QString source;
};

struct ArrayInit {
    int slot = 0;
    std::vector<std::int32_t> upper; // empty: a dynamic array (Dim a())
};

// Slot layout of a procedure: 0 = result (Function, Property Get), 1..n = parameters, then the
// declared locals, then implicit locals (names used without Dim).
struct Procedure {
    QString name;
    QString key;
    ProcKind kind = ProcKind::Sub;
    bool isPublic = true;
    bool isDefault = false;
    std::vector<ParamDecl> params;
    int slotCount = 1;
    QHash<QString, int> slotMap; // declared names (params and Dim) -> slot
    QHash<QString, int> implicitSlots;
    QHash<QString, Value> consts;  // Const declared in the body
    std::vector<ArrayInit> arrays; // run at entry
    Block body;
    ClassDef *owner = nullptr;
    std::shared_ptr<Chunk> chunk;
    bool optionExplicit = false;
    int line = 0;

    bool returnsValue() const { return kind == ProcKind::Function || kind == ProcKind::PropertyGet; }
};

struct ClassMember {
    QString name;
    bool isPublic = true;
    int field = -1;
    Procedure *method = nullptr; // Sub or Function
    Procedure *get = nullptr;
    Procedure *let = nullptr;
    Procedure *set = nullptr;
};

struct ClassDef {
    QString name;
    QString key;
    std::vector<ClassMember> members;
    QHash<QString, int> memberIndex;
    int fieldCount = 0;
    std::vector<ArrayInit> fieldArrays;
    int defaultMember = -1;
    Procedure *init = nullptr;
    Procedure *terminate = nullptr;
    std::vector<std::unique_ptr<Procedure>> procs;
};

struct GlobalEntry {
    enum Kind { Variable, Constant, Proc, Class, Named };
    Kind kind = Variable;
    QString name;
    Value value;                   // Variable, Constant, Named (the host object)
    Procedure *proc = nullptr;     // Proc
    std::shared_ptr<ClassDef> cls; // Class
};

} // namespace script
