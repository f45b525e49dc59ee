#include "app/render/render_window.h"

#include "core/account/account.h"

namespace tovik::render {

Account& previewAccount(Account& account, const QString& email)
{
    account.setPreviewing(true);
    account.setEmailForPreview(email);
    account.setStateForPreview(Account::State::active);
    return account;
}

MainModel::Services renderWindowServices(RenderScenario scenario)
{
    scenario.dryRun = true;
    MainModel::Services services;
    services.scenario = std::make_shared<const RenderScenario>(std::move(scenario));
    services.fullName = sampleFullName;
    return services;
}

bool writeWindow(MainModel& model, Account& account, const MainViewActions& actions,
                 const std::function<void(RenderScenario&)>& vary, const QString& name, const QDir& folder,
                 const WriteOptions& options)
{
    RenderScenario shot = model.scenario();
    if (vary)
        vary(shot);
    return writePng(withScenario(MainView(model, account, actions), std::make_shared<const RenderScenario>(std::move(shot))),
                    name, folder, options);
}

} // namespace tovik::render
