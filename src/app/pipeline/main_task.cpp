#include "app/pipeline/main_task.h"

#include "core/log/log.h"

namespace tovik {

void MainTask::promise_type::unhandled_exception()
{
    // A failure never ends the process: it is logged where it happened.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const Error& error) {
        Log::error(QStringLiteral("Unexpected failure: ") + error.description());
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Unexpected failure: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::error(QStringLiteral("Unexpected failure"));
    }
}

void detail::resumeOnMain(std::coroutine_handle<> h, LifeToken life, bool guarded)
{
    MainThread::post([h, life = std::move(life), guarded] {
        if (guarded && life.expired()) {
            h.destroy();
            return;
        }
        h.resume();
    });
}

} // namespace tovik
