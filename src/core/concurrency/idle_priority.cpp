#include "core/concurrency/idle_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tovik {

bool runCurrentThreadWhenIdle()
{
    sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0)
        return true;
    // The thread's own nice value: on Linux it is per thread, set through its thread id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19) == 0;
}

} // namespace tovik
