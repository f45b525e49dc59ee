#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

#include "app/main_window/main_model.h"
#include "core/text/spell_checker.h"

namespace tovik::bench {

// The window's services as a set-up user has them: microphone and accessibility granted, a
// spell checker that needs no dictionary on the machine.
inline MainModel::Services grantedServices()
{
    MainModel::Services services;
    services.microphoneAuthorized = [] { return true; };
    services.accessibilityTrusted = [] { return true; };
    services.spellChecker = std::make_shared<FakeSpellChecker>();
    return services;
}

// Runs the event loop until the window's first load is in.
inline void waitForFirstLoad(MainModel& model)
{
    bool loaded = false;
    model.whenLoaded([&](MainModel&) { loaded = true; });
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace tovik::bench
