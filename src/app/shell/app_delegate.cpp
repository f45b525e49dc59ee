#include "app/shell/app_delegate.h"

#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/qt_audio_input.h"
#include "app/update/move_to_applications.h"
#include "app/update/update_quit.h"
#include "core/brand/brand.h"
#include "core/lock/single_instance.h"
#include "core/log/log.h"
#include "core/pipeline/voice_backfill.h"
#include "core/providers/provider_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <variant>

namespace tovik {

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

bool AppDelegate::launch()
{
    Brand::secureSupportDirectory();
    if (MoveToApplications::needed()) {
        // The offer is all this launch does; every answer ends the process.
        QTimer::singleShot(0, [] { MoveToApplications::ask(); });
        return true;
    }
    const QStringList arguments = QCoreApplication::arguments();
    const bool afterUpdate = arguments.contains(QStringLiteral("--after-update"));
    QStringList links;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QStringLiteral("tovik:")))
            links.append(argument);
    }
    if (!SingleInstance::shared().claim(!afterUpdate, links))
        return false;
    SingleInstance::shared().listen({[this] {
                                         if (showMainWindow)
                                             showMainWindow();
                                     },
                                     [] { UpdateQuit::quit(); },
                                     [this](const QString& url) {
                                         if (openLink)
                                             openLink(url);
                                     }});

    ProviderRegistry::registerAll();
    m_services = platform::LinuxServices::create();
    m_controller = std::make_unique<DictationController>(DictationController::Services{
        *m_services.keys,
        Inserter::Services{*m_services.clipboard, *m_services.poster, *m_services.keyboard, *m_services.accessibility,
                           *m_services.workspace, m_waiter},
        std::make_shared<QtAudioInput>(), std::nullopt, {}, std::nullopt});
    m_controller->start();
    VoiceBackfill::backfillOnce(m_controller->store());
    m_wake = std::make_unique<platform::LogindWakeWatch>([this] { m_controller->systemDidWake(); });
    return true;
}

} // namespace tovik
