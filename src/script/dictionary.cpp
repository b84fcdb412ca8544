/*
 * Implements Scripting.Dictionary as a host object. The pairs sit in m_items in insertion order,
 * and m_index maps a text form of each key, built by hashKey, to that pair's position in the
 * vector. invoke dispatches on the member table's ids: additions append a pair and index it, while
 * Remove and the Key rename rebuild the whole index because positions or key texts change. The
 * compare mode shapes every hash key, so it may only change while the dictionary is empty.
 * Construction and destruction register the object with the interpreter so that its shutdown can
 * clear the pairs and break cycles.
 */
#include "script/dictionary.h"

#include "script/conversions.h"
#include "script/interpreter.h"
#include "script/script_error.h"

namespace script {

namespace {
// Dispatch ids. Item is 0, so it is the default member that d(key) and d(key) = v reach.
enum { Item = 0, Add, Exists, Items, Keys, Remove, RemoveAll, Count, Key, CompareMode };
const MemberTable &members()
{
    // Built once on first use. MemberTable lower-cases the names and matches them without regard
    // to case.
    static const MemberTable table{{"item", Item},
                                   {"add", Add},
                                   {"exists", Exists},
                                   {"items", Items},
                                   {"keys", Keys},
                                   {"remove", Remove},
                                   {"removeall", RemoveAll},
                                   {"count", Count},
                                   {"key", Key},
                                   {"comparemode", CompareMode}};
    return table;
}

// Wraps the values as a one-dimensional array whose upper bound is size - 1. An empty vector gives
// bound -1 with no items, which is how an empty Keys or Items result looks.
Value toArray(std::vector<Value> values)
{
    auto *a = new ArrayData;
    a->upper = {std::int32_t(values.size()) - 1};
    a->items = std::move(values);
    return Value::array(a);
}
} // namespace

// With an interpreter, the object is tracked so that the interpreter's destructor can clear its
// references. A null interpreter skips tracking.
Dictionary::Dictionary(Interpreter *interpreter) : m_interp(interpreter)
{
    if (m_interp)
        m_interp->track(this);
}

// m_interp is null after detachInterpreter, so a dictionary that outlives its interpreter does not
// call back into it.
Dictionary::~Dictionary()
{
    if (m_interp)
        m_interp->untrack(this);
}

int Dictionary::memberId(const QString &name) const { return members().find(name); }

Value Dictionary::plain(const Value &v) const
{
    if (v.isObject() && m_interp)
        return v; // objects are keys by identity
    return v.deref();
}

// A one-letter kind prefix keeps the text "1" ("s1") apart from the number 1 ("d1"). Every numeric
// kind, Boolean and Date go through Double, so Integer 1, Long 1 and Double 1.0 share the key
// "d1", and True becomes "d-1", which makes d.Exists(-1) true after d.Add True. Seventeen
// significant digits keep distinct doubles apart.
QString Dictionary::hashKey(const Value &key) const
{
    const Value &k = key.deref();
    switch (k.kind()) {
    // Any compare mode other than 0 lowers the text, so "Abc" and "ABC" meet as "sabc".
    case Value::String: return QLatin1Char('s') + (m_compareMode == 0 ? k.str() : k.str().toLower());
    case Value::Empty: return QStringLiteral("e");
    case Value::Null: return QStringLiteral("n");
    // Keys by the object's address, so two references to one object match while two objects with
    // equal content do not.
    case Value::Object: return QStringLiteral("o") + QString::number(quintptr(k.obj()), 16);
    case Value::Array: raise(err::TypeMismatch);
    case Value::Boolean:
    case Value::Byte:
    case Value::Integer:
    case Value::Long:
    case Value::Single:
    case Value::Double:
    case Value::Currency:
    case Value::Date: {
        // A fixed locale keeps the key text independent of the regional settings.
        const double d = conv::toDouble(k, ScriptLocale::english());
        return QLatin1Char('d') + QString::number(d, 'g', 17);
    }
    default: raise(err::TypeMismatch);
    }
}

// Returns -1 for an absent key. hashKey raises TypeMismatch for arrays and unsupported kinds
// before any lookup.
int Dictionary::find(const Value &key) const { return m_index.value(hashKey(key), -1); }

// Recomputes every position from scratch. It is needed after an erase shifts later pairs down by
// one, and after a key is replaced.
void Dictionary::reindex()
{
    m_index.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_index.insert(hashKey(m_items[i].first), int(i));
}

Value Dictionary::invoke(int id, InvokeKind kind, std::span<Value> args)
{
    // put is true for both Let and Set. For Item the new value then arrives as the second
    // argument.
    const bool put = kind != InvokeKind::Call;
    switch (id) {
    case Item: {
        // A read takes the key alone; a write takes the key and the new value.
        expectArgs(args, put ? 2 : 1, put ? 2 : 1);
        int i = find(args[0]);
        if (put) {
            if (i < 0) {
                // deref() stores the referenced value, not a reference, when the key came in as a
                // Ref. The item is kept as given.
                m_items.emplace_back(args[0].deref(), args[1]);
                m_index.insert(hashKey(args[0]), int(m_items.size()) - 1);
            } else {
                m_items[std::size_t(i)].second = args[1];
            }
            return Value();
        }
        if (i < 0) {
            // Reading a missing key adds it with an empty item.
            m_items.emplace_back(args[0].deref(), Value());
            m_index.insert(hashKey(args[0]), int(m_items.size()) - 1);
            return Value();
        }
        return m_items[std::size_t(i)].second;
    }
    case Add: {
        expectArgs(args, 2, 2);
        // Whether a key is a duplicate depends on hashKey and so on the compare mode: with mode 1,
        // "a" and "A" collide.
        if (find(args[0]) >= 0)
            raise(err::KeyExists);
        m_items.emplace_back(args[0].deref(), args[1]);
        m_index.insert(hashKey(args[0]), int(m_items.size()) - 1);
        return Value();
    }
    case Exists: expectArgs(args, 1, 1); return Value::boolean(find(args[0]) >= 0);
    case Items: {
        expectArgs(args, 0, 0);
        // Items and Keys build new arrays in insertion order, so adding or removing pairs
        // afterwards does not change an array already returned.
        std::vector<Value> v;
        v.reserve(m_items.size());
        for (auto &p : m_items)
            v.push_back(p.second);
        return toArray(std::move(v));
    }
    case Keys: {
        expectArgs(args, 0, 0);
        std::vector<Value> v;
        v.reserve(m_items.size());
        for (auto &p : m_items)
            v.push_back(p.first);
        return toArray(std::move(v));
    }
    case Remove: {
        expectArgs(args, 1, 1);
        const int i = find(args[0]);
        if (i < 0)
            raise(err::ElementNotFound);
        // Erasing shifts every later pair down one place, so the index is rebuilt rather than
        // patched.
        m_items.erase(m_items.begin() + i);
        reindex();
        return Value();
    }
    case RemoveAll: {
        expectArgs(args, 0, 0);
        // The pairs are swapped into a local, so the dictionary and its index are already empty
        // when the released values are destroyed at the end of this case.
        std::vector<std::pair<Value, Value>> old;
        old.swap(m_items);
        m_index.clear();
        return Value();
    }
    // Count is read-only; assigning to it raises NotSupported.
    case Count:
        if (put)
            raise(err::NotSupported);
        return Value::longValue(std::int32_t(m_items.size()));
    // Key can only be written: d.Key(old) = new renames a key in place and keeps its position and
    // item. The old key must exist and the new one must be absent; the rename changes the entry's
    // hash key, so the index is rebuilt.
    case Key: {
        if (!put)
            raise(err::NotSupported);
        expectArgs(args, 2, 2);
        const int i = find(args[0]);
        if (i < 0)
            raise(err::ElementNotFound);
        if (find(args[1]) >= 0)
            raise(err::KeyExists);
        m_items[std::size_t(i)].first = args[1].deref();
        reindex();
        return Value();
    }
    case CompareMode: {
        // A read returns the current mode. A write is refused once the dictionary holds anything,
        // because the existing hash keys were built under the old mode.
        if (!put)
            return Value::longValue(m_compareMode);
        expectArgs(args, 1, 1);
        if (!m_items.empty())
            raise(err::InvalidCall);
        const Value &v = args[0];
        // Integral values are taken as they are, and other kinds go through toLong. Only zero
        // against non-zero matters to hashKey, so a mode of 2 behaves like 1.
        m_compareMode = v.isIntegral() ? v.integral() : int(conv::toLong(v, ScriptLocale::english()));
        return Value();
    }
    default: raise(err::NotSupported);
    }
}

// For Each visits the keys in insertion order, copied when the loop starts.
bool Dictionary::enumerate(std::vector<Value> &items)
{
    items.clear();
    for (auto &p : m_items)
        items.push_back(p.first);
    return true;
}

// Called at interpreter shutdown. It drops the pairs, which may hold objects that refer back to
// this dictionary, and the swap empties the dictionary before those values are released.
void Dictionary::clearReferences()
{
    std::vector<std::pair<Value, Value>> old;
    old.swap(m_items);
    m_index.clear();
}

} // namespace script
