#pragma once

#include "core/product_data/product_data_mode.h"
#include "ui/view/view.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tovik {

class OnboardingModel;
class PermissionsModel;

// The screen of the model's current step.
ui::View OnboardingScreen(OnboardingModel& model);

ui::View SignInScreen(OnboardingModel& model);
ui::View HeardScreen(OnboardingModel& model);
ui::View DataScreen(OnboardingModel& model);
ui::View PermissionsScreen(OnboardingModel& model, PermissionsModel& perms);
ui::View ThanksScreen(OnboardingModel& model);
ui::View MicDeviceScreen(OnboardingModel& model);
ui::View MicTestScreen(OnboardingModel& model);
ui::View LanguagesScreen(OnboardingModel& model);
ui::View ShortcutScreen(OnboardingModel& model);
// The shortcut screen where GNOME's toggle shortcut (`chord`) is the only road to a dictation.
ui::View ToggleShortcutScreen(OnboardingModel& model, const QString& chord);
ui::View ShortcutSheet(OnboardingModel& model);

namespace onboarding {

// The key test's screen, the key's road said in `subtitle`, the test in `card`.
ui::View ShortcutTestScreen(OnboardingModel& model, ui::View subtitle, ui::View card);
// The right panes the setup screens share.
ui::View VaultPane(bool shackle, std::optional<double> fixedTime);
ui::View PaintingPane(std::optional<double> fixedTime);
// The stage colour with a few faint broad loops and a dot, behind the centred screens and
// the guide; drawn once per size.
ui::View MarkLoops();

// The heard-from screen's chips: the sources and, after "AI chat", the chat apps.
const QList<QStringList>& heardSources();
const QList<QStringList>& heardChats();

// The languages screen's suggestions over the desktop's preferred languages.
QStringList desktopLanguages(const QStringList& preferred);
QStringList suggestedLanguages(const QStringList& preferred, const std::optional<QString>& stored);

// The data choices' Continue: stores the history and sharing choices, reports them.
void applyDataChoices(OnboardingModel& model, bool keepHistory, ProductDataMode share);

} // namespace onboarding

} // namespace tovik
