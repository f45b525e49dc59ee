#include "app/shell/app_delegate.h"

#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/qt_audio_input.h"
#include "app/product_data/product_data_hooks.h"
#include "core/brand/brand.h"
#include "core/lock/instance_lock.h"
#include "core/log/log.h"
#include "core/pipeline/voice_backfill.h"
#include "core/providers/provider_registry.h"

#include <QDir>
#include <variant>

namespace tovik {

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    if (m_lock)
        m_lock->markQuitting();
}

bool AppDelegate::launch()
{
    Brand::secureSupportDirectory();
    m_lock = std::make_unique<InstanceLock>(QDir(Brand::supportDirectory()).filePath(QStringLiteral("running.lock")));
    const auto outcome = m_lock->acquire();
    if (const auto* held = std::get_if<InstanceLock::Held>(&outcome)) {
        Log::info(QStringLiteral("Another copy is running (pid %1); this one ends")
                      .arg(held->by ? QString::number(*held->by) : QStringLiteral("unknown")));
        m_lock.reset();
        return false;
    }
    if (const auto* unavailable = std::get_if<InstanceLock::Unavailable>(&outcome))
        Log::error(QStringLiteral("Could not take the instance lock: ") + unavailable->message);

    ProviderRegistry::registerAll();
    m_services = platform::LinuxServices::create();
    m_controller = std::make_unique<DictationController>(DictationController::Services{
        *m_services.keys,
        Inserter::Services{*m_services.clipboard, *m_services.poster, *m_services.keyboard, *m_services.accessibility,
                           *m_services.workspace, m_waiter},
        std::make_shared<QtAudioInput>(), std::nullopt, {}, std::nullopt});
    m_controller->start();
    VoiceBackfill::backfillOnce(m_controller->store());
    ProductDataHooks::start();
    m_wake = std::make_unique<platform::LogindWakeWatch>([this] { m_controller->systemDidWake(); });
    return true;
}

} // namespace tovik
