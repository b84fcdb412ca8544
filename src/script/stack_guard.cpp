#include "script/stack_guard.h"

#include "script/script_error.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace script {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

// What must stay free for the host's own work after the script stops (error reporting, dialogs,
// the sanitizers' reports).
constexpr std::size_t kReserve = kAsan ? 2u << 20 : 512u << 10;
// Used when the thread's stack cannot be asked for.
constexpr std::size_t kFallbackBudget = 1u << 20;

const char *limitOfThisThread()
{
    const char *here = static_cast<const char *>(__builtin_frame_address(0));
#if defined(__linux__)
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *addr = nullptr;
        std::size_t size = 0;
        const bool ok = pthread_attr_getstack(&attr, &addr, &size) == 0;
        pthread_attr_destroy(&attr);
        if (ok && addr && size > kReserve * 2) {
            const char *low = static_cast<const char *>(addr);
            const char *limit = low + kReserve;
            // An unlimited stack reports a huge size: do not trust more than 256 MB of it.
            if (here - limit > std::ptrdiff_t(256u << 20))
                limit = here - (256u << 20);
            if (limit < here)
                return limit;
        }
    }
#endif
    return here - kFallbackBudget;
}

} // namespace

const char *StackGuard::computeLimit() { return limitOfThisThread(); }

void StackGuard::overflow() { raise(err::OutOfStack); }

} // namespace script
