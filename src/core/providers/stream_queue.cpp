#include "core/providers/stream_queue.h"

#include <thread>

namespace tovik {

StreamQueue::StreamQueue(const QString& label)
    : m_queue(std::make_unique<SerialQueue>(label))
{
}

StreamQueue::~StreamQueue()
{
    if (!m_queue->isCurrent())
        return; // the queue runs what is left and joins its thread
    // Joined from elsewhere, the queue's thread finishes the job it is in and ends.
    std::thread([queue = std::move(m_queue)]() mutable { queue.reset(); }).detach();
}

} // namespace tovik
