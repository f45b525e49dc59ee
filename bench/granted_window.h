#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <functional>
#include <memory>

#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "core/account/account.h"
#include "core/store/dictation_store.h"
#include "fakes/fake_spell_checker.h"
#include "generated_history.h"
#include "ui/host/view_host.h"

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

// The window's model over a generated history of so many dictations, with the granted
// services, its first load done. `prepare` runs just before the model is made (to store
// what it reads when it starts).
struct GrantedWindow {
    std::shared_ptr<DictationStore> store;
    Account account;
    std::unique_ptr<MainModel> model;

    explicit GrantedWindow(int dictations, const std::function<void()>& prepare = {})
        : store(std::make_shared<DictationStore>(generatedHistoryFile(dictations)))
    {
        if (prepare)
            prepare();
        model = std::make_unique<MainModel>(store, account, grantedServices());
        waitForFirstLoad(*model);
    }
};

// The window's view in a host, as the program shows it on `section`, with the library's
// page models (made over the window's model unless handed in). Nothing is drawn yet.
struct LibraryWindowHost {
    std::unique_ptr<LibraryPages> pages;
    MainViewActions actions;
    ui::ViewHost host;

    LibraryWindowHost(GrantedWindow& window, MainSection section, std::unique_ptr<LibraryPages> own = nullptr)
        : pages(own ? std::move(own) : std::make_unique<LibraryPages>(*window.model)),
          host([&window, this] { return MainView(*window.model, window.account, actions); })
    {
        actions.library = pages.get();
        window.model->setSection(section);
    }
};

} // namespace tovik::bench
