// Linked into every program of the ThreadSanitizer build only (cmake/TovikTargets.cmake).
//
// QProcess starts its children with clone(CLONE_VM | CLONE_VFORK): until it execs, the child
// runs on the parent's memory with the parent's thread state, and what ThreadSanitizer's
// interceptors do there (a call from Qt entering its ignored-library state, never left as the
// child execs) stays with the parent's thread. That thread's reads, writes and locks are no
// longer recorded, and its races go unreported. ThreadSanitizer turns vfork() into fork() for
// the same reason; this does the same for such a clone, handing back a pidfd when one was
// asked for, so that Qt waits on the child as it would have.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept
{
    va_list rest;
    va_start(rest, arg);
    int* const parentTid = va_arg(rest, int*);
    void* const tls = va_arg(rest, void*);
    int* const childTid = va_arg(rest, int*);
    va_end(rest);

    constexpr int vforkLike = CLONE_VM | CLONE_VFORK;
    if ((flags & vforkLike) != vforkLike) {
        using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
        static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
        return next(fn, stack, flags, arg, parentTid, tls, childTid);
    }
    // The child's copy of a buffer not yet written would be written twice by a child that
    // ends through exit() rather than exec.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn(arg));
    if (pid < 0 || !(flags & CLONE_PIDFD))
        return pid;
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const int error = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        errno = error;
        return -1;
    }
    *parentTid = pidfd;
    return pid;
}
