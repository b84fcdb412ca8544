#pragma once
// A script value (a Variant). One tag byte and a 24-byte payload: numbers, dates and booleans sit in
// the payload, strings are a QString placed in it (implicitly shared, so copies are cheap), objects
// and arrays are pointers with intrusive reference counts. Arrays have value semantics: copies share
// the elements until one of them is written (copy on write, see detachArray()).
//
// Kinds below String carry no resources; the copy and destroy paths test that first, which keeps
// arithmetic on numbers free of calls.
//
// Two kinds never reach scripts: Ref (a ByRef argument: a pointer to the caller's variable) and
// Missing (an omitted optional argument of a built-in).

#include <QString>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace script {

class HostObject;
struct ArrayData;

class Value {
public:
    enum Kind : std::uint8_t {
        Empty,
        Null,
        Boolean,
        Byte,
        Integer, // 16-bit
        Long,    // 32-bit
        Single,
        Double,
        Currency, // 64-bit, scaled by 10000
        Date,     // days since 1899-12-30, time as the fraction
        Missing,
        Ref,
        // kinds from here on own resources
        String,
        Object, // a null pointer is Nothing
        Array,
    };

    Value() noexcept : m_kind(Empty) { m_u.cy = 0; }
    Value(const Value &o) : m_kind(o.m_kind), m_oddBytes(o.m_oddBytes)
    {
        if (o.m_kind < String)
            m_u = o.m_u;
        else
            copyFrom(o);
    }
    Value(Value &&o) noexcept : m_kind(o.m_kind), m_oddBytes(o.m_oddBytes)
    {
        std::memcpy(static_cast<void *>(&m_u), &o.m_u, sizeof(m_u));
        o.m_kind = Empty;
    }
    ~Value()
    {
        if (m_kind >= String)
            destroy();
    }
    Value &operator=(const Value &o)
    {
        if (m_kind < String && o.m_kind < String) {
            m_kind = o.m_kind;
            m_oddBytes = o.m_oddBytes;
            m_u = o.m_u;
            return *this;
        }
        if (this != &o) {
            Value tmp(o);
            swap(tmp);
        }
        return *this;
    }
    Value &operator=(Value &&o) noexcept
    {
        if (this != &o) {
            Value tmp(std::move(o));
            swap(tmp);
        }
        return *this;
    }
    void swap(Value &o) noexcept
    {
        alignas(8) unsigned char buf[sizeof(m_u)];
        std::memcpy(buf, &m_u, sizeof(m_u));
        std::memcpy(static_cast<void *>(&m_u), &o.m_u, sizeof(m_u));
        std::memcpy(static_cast<void *>(&o.m_u), buf, sizeof(m_u));
        std::swap(m_kind, o.m_kind);
        std::swap(m_oddBytes, o.m_oddBytes);
    }

    static Value null()
    {
        Value v;
        v.m_kind = Null;
        return v;
    }
    static Value missing()
    {
        Value v;
        v.m_kind = Missing;
        return v;
    }
    static Value boolean(bool b)
    {
        Value v;
        v.m_kind = Boolean;
        v.m_u.b = b;
        return v;
    }
    static Value byte(std::uint8_t b)
    {
        Value v;
        v.m_kind = Byte;
        v.m_u.by = b;
        return v;
    }
    static Value integer(std::int16_t i)
    {
        Value v;
        v.m_kind = Integer;
        v.m_u.i = i;
        return v;
    }
    static Value longValue(std::int32_t l)
    {
        Value v;
        v.m_kind = Long;
        v.m_u.l = l;
        return v;
    }
    static Value single(float f)
    {
        Value v;
        v.m_kind = Single;
        v.m_u.f = f;
        return v;
    }
    static Value real(double d)
    {
        Value v;
        v.m_kind = Double;
        v.m_u.d = d;
        return v;
    }
    static Value currency(std::int64_t scaled)
    {
        Value v;
        v.m_kind = Currency;
        v.m_u.cy = scaled;
        return v;
    }
    static Value date(double d)
    {
        Value v;
        v.m_kind = Date;
        v.m_u.d = d;
        return v;
    }
    static Value string(const QString &s)
    {
        Value v;
        v.m_kind = String;
        new (v.m_u.str) QString(s);
        return v;
    }
    static Value string(QString &&s)
    {
        Value v;
        v.m_kind = String;
        new (v.m_u.str) QString(std::move(s));
        return v;
    }
    // A text made of bytes whose count is odd: the last character holds the lone last byte.
    static Value oddByteString(QString &&s)
    {
        Value v = string(std::move(s));
        v.m_oddBytes = true;
        return v;
    }
    static Value object(HostObject *o); // Nothing when o is null
    static Value nothing() { return object(nullptr); }
    static Value array(ArrayData *a); // takes over one reference
    static Value reference(Value *target)
    {
        Value v;
        v.m_kind = Ref;
        v.m_u.ref = target;
        return v;
    }
    // Integer when it fits in 16 bits, else Long.
    static Value smallInteger(std::int32_t l)
    {
        return (l >= -32768 && l <= 32767) ? integer(std::int16_t(l)) : longValue(l);
    }

    Kind kind() const noexcept { return m_kind; }
    bool isEmpty() const noexcept { return m_kind == Empty; }
    bool isNull() const noexcept { return m_kind == Null; }
    bool isString() const noexcept { return m_kind == String; }
    bool isObject() const noexcept { return m_kind == Object; }
    bool isArray() const noexcept { return m_kind == Array; }
    bool isMissing() const noexcept { return m_kind == Missing; }
    bool isRef() const noexcept { return m_kind == Ref; }
    bool isNothing() const noexcept { return m_kind == Object && m_u.obj == nullptr; }
    bool isNumericKind() const noexcept { return m_kind >= Boolean && m_kind <= Date; }
    bool isIntegral() const noexcept { return m_kind >= Boolean && m_kind <= Long; }

    bool boolValue() const noexcept { return m_u.b; }
    std::uint8_t byteValue() const noexcept { return m_u.by; }
    std::int16_t intValue() const noexcept { return m_u.i; }
    std::int32_t longVal() const noexcept { return m_u.l; }
    float singleValue() const noexcept { return m_u.f; }
    double doubleValue() const noexcept { return m_u.d; }
    std::int64_t currencyValue() const noexcept { return m_u.cy; }
    double dateValue() const noexcept { return m_u.d; }
    const QString &str() const noexcept { return *std::launder(reinterpret_cast<const QString *>(m_u.str)); }
    // For changing the text in place; it is then whole characters again.
    QString &strRef() noexcept
    {
        m_oddBytes = false;
        return *std::launder(reinterpret_cast<QString *>(m_u.str));
    }
    // A String holding an odd number of bytes (see oddByteString).
    bool oddBytes() const noexcept { return m_oddBytes; }
    HostObject *obj() const noexcept { return m_u.obj; }
    ArrayData *arr() const noexcept { return m_u.arr; }
    Value *ref() const noexcept { return m_u.ref; }

    // The variable a Ref points to, or this value itself.
    Value &deref() noexcept { return m_kind == Ref ? *m_u.ref : *this; }
    const Value &deref() const noexcept { return m_kind == Ref ? *m_u.ref : *this; }

    // Integral kinds (Boolean to Long) as a 32-bit number.
    std::int32_t integral() const noexcept
    {
        switch (m_kind) {
        case Boolean: return m_u.b ? -1 : 0;
        case Byte: return m_u.by;
        case Integer: return m_u.i;
        default: return m_u.l;
        }
    }

    // Makes the array uniquely owned before it is written; the value must be an Array.
    ArrayData *detachArray();

    // The automation type code (VarType); arrays report 8204 (array of Variant).
    int varType() const noexcept;
    // The name TypeName() gives, for every kind but Object (see interpreter).
    QString kindName() const;

private:
    void copyFrom(const Value &o);
    void destroy() noexcept;

    Kind m_kind;
    bool m_oddBytes = false; // String only
    union Payload {
        bool b;
        std::uint8_t by;
        std::int16_t i;
        std::int32_t l;
        float f;
        double d;
        std::int64_t cy;
        HostObject *obj;
        ArrayData *arr;
        Value *ref;
        alignas(QString) unsigned char str[sizeof(QString)];
    } m_u;
};

// Elements of an array, the first index varying fastest (so ReDim Preserve of the last dimension
// only appends). Lower bounds are always 0. A dynamic array that was never sized, or Array()
// without items, has no dimensions... except that Array() reports UBound -1: an empty dimension
// list with upper bound -1 is recorded as one dimension of size 0.
struct ArrayData {
    int refs = 1;
    bool fixed = false;              // declared with Dim a(n): cannot be ReDim'ed
    int locks = 0;                   // For Each in progress: Erase and ReDim refuse
    std::vector<std::int32_t> upper; // upper bound of each dimension
    std::vector<Value> items;

    ArrayData() = default;
    ArrayData(const ArrayData &o) : fixed(o.fixed), upper(o.upper), items(o.items) { }
    // Product of the dimension sizes; 0 for an empty array.
    std::size_t count() const { return items.size(); }
    static ArrayData *make(const std::vector<std::int32_t> &upperBounds); // may throw ScriptError
    // Largest element count of one array (process-wide); beyond it "Out of memory".
    static void setMaxElements(std::size_t n);
};

} // namespace script
