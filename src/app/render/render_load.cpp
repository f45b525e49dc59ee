#include "app/render/render_load.h"

#include "app/main_window/main_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace tovik::render {

void waitForLoad(MainModel& model, long long boundMs)
{
    bool loaded = false;
    model.whenLoaded([&loaded](MainModel&) { loaded = true; });
    QElapsedTimer clock;
    clock.start();
    while (!loaded && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace tovik::render
