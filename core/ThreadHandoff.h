#pragma once
// Hand-offs between threads through Qt's event queue or thread pool, made visible to the thread
// sanitizer: Qt is not built with it, so it cannot see the locks by which what one thread wrote
// before posting reaches the thread that takes the post. Release(p) on the sending thread before
// the hand-off and Acquire(p) on the receiving thread after it order the two. In any other build
// both do nothing.

#if defined(__SANITIZE_THREAD__)
#define PLUMO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLUMO_THREAD_SANITIZER 1
#endif
#endif

#ifdef PLUMO_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace ThreadHandoff {

inline void Release([[maybe_unused]] const void *p)
{
#ifdef PLUMO_THREAD_SANITIZER
    __tsan_release(const_cast<void *>(p));
#endif
}

inline void Acquire([[maybe_unused]] const void *p)
{
#ifdef PLUMO_THREAD_SANITIZER
    __tsan_acquire(const_cast<void *>(p));
#endif
}

} // namespace ThreadHandoff
