#include "app/update/update_quit.h"

#include "core/lock/single_instance.h"
#include "core/update/updater.h"

#include <QCoreApplication>

namespace tovik::UpdateQuit {

void quit()
{
    Updater& updater = Updater::shared();
    if (updater.installBeforeQuit(updater.quitLimit(), [] { QCoreApplication::quit(); }))
        SingleInstance::shared().markQuitting();
    else
        QCoreApplication::quit();
}

} // namespace tovik::UpdateQuit
