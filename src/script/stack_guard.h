#pragma once
// Keeps deep recursion (of scripts, and of the parser on deeply nested text) from overflowing the
// thread's stack: check() raises "Out of stack space" (28) once the stack is nearly used up.

namespace script {

class StackGuard {
public:
    // Throws ScriptError 28 when less than the reserve is left on the current thread's stack.
    static void check()
    {
        if (!t_limit)
            t_limit = computeLimit();
        if (static_cast<const char *>(__builtin_frame_address(0)) < t_limit)
            overflow();
    }

private:
    static const char *computeLimit();
    static inline thread_local const char *t_limit = nullptr;
    [[noreturn]] static void overflow();
};

} // namespace script
