#pragma once

#include "core/concurrency/cancellation.h"
#include "core/concurrency/task.h"

namespace tovik {

// Ends one of the inserter's waiting operations however its frame goes: a result not given
// by then is Cancelled, and the next operation in line gets its turn.
template <class T>
struct OperationEnd {
    Continuation<T> done;
    Continuation<void> turn;
    ~OperationEnd()
    {
        done.resumeThrowing(Cancelled());
        turn.resume();
    }
};

// Whether the operation before is still running (the first one has none).
inline bool waitsForTurn(const Task<void>& before)
{
    return before.isValid() && !before.isDone();
}

} // namespace tovik
