#pragma once
// Frees script values without recursion. Destroying an array destroys its elements, destroying an
// object its fields: a linked list of 100,000 instances or 300,000 nested arrays would go 100,000
// frames deep. While one array or object is being destroyed, others whose last reference goes are
// queued and destroyed one after another by the outermost release. Single-threaded per thread.

namespace script {

class HostObject;
struct ArrayData;

class ReleaseQueue {
public:
    // Destroys the array or the object (one of them is given) now, or after the destruction in
    // progress.
    static void destroy(ArrayData *array, HostObject *object) noexcept;
};

} // namespace script
