#include "app/render/render_load.h"

#include "app/main_window/main_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace tovik::render {

void waitForLoad(MainModel& model, long long boundMs)
{
    // A model made earlier in the same run may have finished while another was waited for:
    // its callback would only come with a load that never starts.
    if (model.loaded())
        return;
    bool loaded = false;
    model.whenLoaded([&loaded](MainModel&) { loaded = true; });
    QElapsedTimer clock;
    clock.start();
    while (!loaded && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace tovik::render
