#pragma once
// The interface through which scripts see objects of the program (and the engine's own objects:
// Err, Scripting.Dictionary, instances of script classes). An object publishes members by name and
// by dispatch id; names are matched without regard to case. Member 0 is the default member, used
// when a script applies arguments to the object itself (rs("name")) or uses it where a plain value
// is needed.
//
// Objects are reference counted: a script, a Value or a host holding an ObjectRef keeps the object
// alive; the last release destroys it (through destroy(), which by default deletes). Everything runs
// on the thread that runs the script.

#include "script/value.h"

#include <QString>
#include <span>
#include <vector>

namespace script {

enum class InvokeKind {
    Call, // a method call or a property read; a script cannot tell them apart
    Let,  // property assignment; the new value is the last argument
    Set,  // object assignment (Set x.p = obj); the new value is the last argument
};

constexpr int kDefaultMember = 0;
constexpr int kUnknownMember = -1;

class HostObject {
public:
    HostObject() = default;
    HostObject(const HostObject &) = delete;
    HostObject &operator=(const HostObject &) = delete;
    virtual ~HostObject() = default;

    // The name TypeName() reports for the object.
    virtual QString typeName() const = 0;

    // Dispatch id of a member, or kUnknownMember. The answer must depend on the object's class only
    // (the interpreter caches it per call site and class).
    virtual int memberId(const QString &name) const = 0;

    // Runs a member. args are by value; for Let and Set the new value comes last. Failures are
    // thrown as ScriptError (see script_error.h); any other exception becomes an automation error
    // carrying its message.
    virtual Value invoke(int id, InvokeKind kind, std::span<Value> args) = 0;

    // The items a For Each over the object visits; false when the object is not a collection.
    virtual bool enumerate(std::vector<Value> &items);

    // Whether argument index of member id is an out parameter (ADO's RecordsAffected). When the
    // script passes a plain variable there, invoke() gets a Ref to it and may write through it;
    // every other argument, and every argument of members answering false, comes by value.
    virtual bool isOutArgument(int id, std::size_t index) const
    {
        (void)id;
        (void)index;
        return false;
    }

    // Drops every reference the object holds to other script values. Called by the engine on its
    // own objects when it shuts down, so that reference cycles made by scripts are freed.
    virtual void clearReferences() { }

    void addRef() noexcept { ++m_refs; }
    // The last release destroys the object; objects freed while another one is being destroyed
    // wait in a queue (see release_queue.h), so that a long chain is freed without recursion.
    void release() noexcept
    {
        if (--m_refs == 0)
            releaseLast(this);
    }
    int refCount() const noexcept { return m_refs; }

protected:
    // Called when the last reference goes; must end in the object's deletion.
    virtual void destroy() noexcept { delete this; }

private:
    static void releaseLast(HostObject *o) noexcept;
    friend class ReleaseQueue;

    int m_refs = 0;
};

// Owning pointer to a HostObject (intrusive count).
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(HostObject *object) noexcept : m_ptr(object) // NOLINT: implicit on purpose
    {
        if (m_ptr)
            m_ptr->addRef();
    }
    ObjectRef(const ObjectRef &other) noexcept : ObjectRef(other.m_ptr) { }
    ObjectRef(ObjectRef &&other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    ~ObjectRef()
    {
        if (m_ptr)
            m_ptr->release();
    }
    ObjectRef &operator=(ObjectRef other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }
    HostObject *get() const noexcept { return m_ptr; }
    HostObject *operator->() const noexcept { return m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

private:
    HostObject *m_ptr = nullptr;
};

// Builds objects with a fixed member table; member names are given in the order of their ids
// starting at firstId. Helper for host classes.
class MemberTable {
public:
    struct Entry {
        const char *name; // ASCII
        int id;
    };
    MemberTable(std::initializer_list<Entry> entries);
    int find(const QString &name) const;

private:
    std::vector<std::pair<QString, int>> m_entries; // lower-case names
};

// The plain value of an argument: an object's default member (repeatedly), evaluated by the script
// engine running on this thread; other values unchanged. For host members that need numbers or
// texts from arguments that may be objects (a field object passed where its value is meant).
Value plainValue(const Value &v);

// Checks the argument count of a host member call; throws error 450 otherwise.
void expectArgs(std::span<Value> args, std::size_t min, std::size_t max);

} // namespace script
