#include "core/providers/stt_kit_cancel.h"

#include "core/concurrency/task_context.h"

namespace tovik::STTProviderKit {

CallerCancelHook::CallerCancelHook(std::function<void()> onCancel)
    : m_caller(this_task::token())
    , m_handler(m_caller.onCancel(std::move(onCancel)))
{
}

CallerCancelHook::~CallerCancelHook()
{
    m_caller.removeHandler(m_handler);
}

} // namespace tovik::STTProviderKit
