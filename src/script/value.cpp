/*
 * Supplies the out-of-line parts of Value: building Object and Array values, the copy and destroy
 * paths for kinds that own resources, copy on write for arrays, the VarType codes and type names,
 * and the sizing of new arrays. Objects are counted through HostObject's addRef and release,
 * arrays through their own refs field. When the last reference to an array goes, it is handed to
 * ReleaseQueue rather than deleted here. One process-wide limit caps how many elements any array
 * made by make() may hold.
 */
#include "script/value.h"

#include "script/host_object.h"
#include "script/release_queue.h"
#include "script/script_error.h"

namespace script {

namespace {
// Bounds any one array so that a script cannot exhaust memory with a single ReDim.
std::size_t kMaxArrayElements = std::size_t(1) << 26;
} // namespace

// Takes a reference of its own, which destroy() gives back. A null pointer makes Nothing and
// touches no count.
Value Value::object(HostObject *o)
{
    Value v;
    v.m_kind = Object;
    v.m_u.obj = o;
    if (o)
        o->addRef();
    return v;
}

// Unlike object(), does not raise the count: the caller's reference (a fresh ArrayData starts at
// 1) passes to the Value.
Value Value::array(ArrayData *a)
{
    Value v;
    v.m_kind = Array;
    v.m_u.arr = a;
    return v;
}

// Reached from the copy constructor for kinds from String on, with m_kind already set; the QString
// is built with placement new because the payload is raw bytes.
void Value::copyFrom(const Value &o)
{
    switch (o.m_kind) {
    case String: new (m_u.str) QString(o.str()); break;
    case Object:
        m_u.obj = o.m_u.obj;
        if (m_u.obj)
            m_u.obj->addRef();
        break;
    case Array:
        m_u.arr = o.m_u.arr;
        // The pointer is dereferenced without a test, so an Array value is expected to hold a
        // non-null pointer.
        ++m_u.arr->refs;
        break;
    default: m_u = o.m_u;
    }
}

// Resetting the kind to Empty afterwards means the destructor, which tests the kind first, does
// not free the same resource again.
void Value::destroy() noexcept
{
    switch (m_kind) {
    case String: strRef().~QString(); break;
    case Object:
        if (m_u.obj)
            m_u.obj->release();
        break;
    case Array:
        // The last reference is passed to ReleaseQueue::destroy with a null second argument
        // instead of being deleted in place.
        if (--m_u.arr->refs == 0)
            ReleaseQueue::destroy(m_u.arr, nullptr);
        break;
    default: break;
    }
    m_kind = Empty;
}

// Example: two variables share an array with refs 2; writing through one copies it. The copy
// starts with refs 1 and locks 0, because ArrayData's copy constructor copies neither, and the
// shared original drops to refs 1.
ArrayData *Value::detachArray()
{
    Q_ASSERT(m_kind == Array);
    if (m_u.arr->refs > 1) {
        auto *copy = new ArrayData(*m_u.arr);
        --m_u.arr->refs;
        m_u.arr = copy;
    }
    return m_u.arr;
}

int Value::varType() const noexcept
{
    switch (m_kind) {
    case Empty: return 0;
    case Null: return 1;
    case Integer: return 2;
    case Long: return 3;
    case Single: return 4;
    case Double: return 5;
    case Currency: return 6;
    case Date: return 7;
    case String: return 8;
    case Object: return 9;
    case Boolean: return 11;
    case Byte: return 17;
    case Array: return 8204;
    case Missing: return 10;
    // A Ref reports the type of the variable it points to, so ByRef arguments look like their
    // targets.
    case Ref: return m_u.ref->varType();
    }
    return 0;
}

QString Value::kindName() const
{
    switch (m_kind) {
    case Empty: return QStringLiteral("Empty");
    case Null: return QStringLiteral("Null");
    case Boolean: return QStringLiteral("Boolean");
    case Byte: return QStringLiteral("Byte");
    case Integer: return QStringLiteral("Integer");
    case Long: return QStringLiteral("Long");
    case Single: return QStringLiteral("Single");
    case Double: return QStringLiteral("Double");
    case Currency: return QStringLiteral("Currency");
    case Date: return QStringLiteral("Date");
    case String: return QStringLiteral("String");
    case Object: return m_u.obj ? QStringLiteral("Object") : QStringLiteral("Nothing");
    case Array: return QStringLiteral("Variant()");
    case Missing: return QStringLiteral("Error");
    case Ref: return m_u.ref->kindName();
    }
    return QString();
}

void ArrayData::setMaxElements(std::size_t n) { kMaxArrayElements = n; }

// Example: upper bounds {2, 3} give 3 * 4 = 12 items; a bound of -1 gives a dimension of size 0
// and a total of 0. An empty list leaves the total at 1. Testing after each multiplication stops
// the product as soon as it passes the limit.
ArrayData *ArrayData::make(const std::vector<std::int32_t> &upperBounds)
{
    std::size_t total = 1;
    for (std::int32_t u : upperBounds) {
        if (u < -1)
            raise(err::SubscriptOutOfRange);
        total *= std::size_t(u + 1);
        if (total > kMaxArrayElements)
            raise(err::OutOfMemory);
    }
    auto *a = new ArrayData;
    a->upper = upperBounds;
    a->items.resize(total);
    return a;
}

} // namespace script
