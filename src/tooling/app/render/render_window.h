#pragma once

#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/scenario/render_scenario.h"

#include <QDir>
#include <QString>
#include <functional>

namespace tovik {
class Account;
}

namespace tovik::render {

// A preview account: signed in as the sample user without a session, and never started.
Account& previewAccount(Account& account, const QString& email = sampleEmail());

// The window's models in a render: a dry run under `scenario` (nothing they do outlives the
// render), naming the sample user.
MainModel::Services renderWindowServices(RenderScenario scenario = {});

// One picture of the whole window: `vary` changes this shot's copy of the model's scenario.
bool writeWindow(MainModel& model, Account& account, const MainViewActions& actions,
                 const std::function<void(RenderScenario&)>& vary, const QString& name, const QDir& folder,
                 const WriteOptions& options);

} // namespace tovik::render
