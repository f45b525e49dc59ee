#include "core/concurrency/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tovik {

bool lowerCurrentThreadPriority()
{
    // On Linux the nice value is a thread's own, set through its thread id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19) == 0;
}

} // namespace tovik
