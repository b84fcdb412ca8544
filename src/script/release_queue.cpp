#include "script/release_queue.h"

#include "script/host_object.h"
#include "script/value.h"

#include <vector>

namespace script {

namespace {

struct Pending {
    ArrayData *array = nullptr;
    HostObject *object = nullptr;
};

// Set while the outermost release runs.
thread_local std::vector<Pending> *t_pending = nullptr;

} // namespace

void ReleaseQueue::destroy(ArrayData *array, HostObject *object) noexcept
{
    if (t_pending) {
        try {
            t_pending->push_back({array, object});
            return;
        } catch (...) {
            // No memory left for the queue: free it at once, recursion being the lesser evil.
        }
        if (array)
            delete array;
        else
            object->destroy();
        return;
    }
    std::vector<Pending> pending;
    t_pending = &pending;
    Pending cur{array, object};
    for (;;) {
        if (cur.array)
            delete cur.array;
        else
            cur.object->destroy();
        if (pending.empty())
            break;
        cur = pending.back();
        pending.pop_back();
    }
    t_pending = nullptr;
}

void HostObject::releaseLast(HostObject *o) noexcept { ReleaseQueue::destroy(nullptr, o); }

} // namespace script
