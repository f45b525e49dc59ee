#include "app/render/onboarding_renders.h"

#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/practice/first_run.h"
#include "app/practice/learn_screens.h"
#include "app/practice/practice_lesson.h"
#include "app/scenario/render_scenario.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/on_device_model_samples.h"
#include "app/onboarding/permissions_model.h"
#include "app/design/calm.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/color.h"

#include <cstdio>
#include <functional>

namespace tovik::render {

using namespace tovik::ui;
using Step = OnboardingStep;
using Status = Permissions::Status;

namespace {

struct Row {
    QString name;
    Step step;
    double time = 0;
    std::function<void(OnboardingModel&, PermissionsModel&)> set;
    std::function<void(OnboardingModel&)> undo;
    RenderScenario shot; // what the screen shows in place of live state (its still moment aside)
};

const QString kMiddlePassage =
    QStringLiteral("Quick update: the build is ready and invites go out Thursday at noon. Can we talk at four to see how it went?");

// The mail of the practice steps is to their colleague and greets them by name (read when
// drawn: the name is another file's static).
QString greeting()
{
    return QStringLiteral("Hi ") + PracticeLessons::People::colleagueB + QStringLiteral(",\n\n");
}
QString shortEmail()
{
    return greeting() + kMiddlePassage + QStringLiteral("\n\nThanks,\n") + sampleFullName().section(u' ', 0, 0);
}
QString longEmail()
{
    return greeting()
        + QStringLiteral("The build has passed its final checks, and invitations go out to a first group of friends on Thursday at "
                         "noon. Could we have a short call at 4 PM that afternoon to review how it went and agree on next "
                         "steps?\n\nThanks,\n")
        + sampleFullName().section(u' ', 0, 0);
}

const std::vector<Row>& rows()
{
    const auto perms = [](bool ax, Status mic) {
        return [ax, mic](OnboardingModel&, PermissionsModel& p) {
            p.ax = ax;
            p.mic = mic;
            p.input = true;
        };
    };
    static const std::vector<Row> table{
        {QStringLiteral("01-signin-slack"), Step::signIn, 4.3},
        {QStringLiteral("01-signin-mail"), Step::signIn, 9.3},
        {QStringLiteral("01-signin-whatsapp"), Step::signIn, 14.3},
        {QStringLiteral("01-signin-claude"), Step::signIn, 19.3},
        {QStringLiteral("01-signin-phrase"), Step::signIn, 22.6},
        {QStringLiteral("01-signin-command-talk"), Step::signIn, 28.0},
        {QStringLiteral("01-signin-command-note"), Step::signIn, 30.3},
        {QStringLiteral("02-heard"), Step::heard},
        {QStringLiteral("02-heard-ai"), Step::heard, 0,
         [](OnboardingModel& m, PermissionsModel&) {
             m.heardFrom = QStringLiteral("AI chat");
             m.heardWhich = QStringLiteral("Claude");
         },
         [](OnboardingModel& m) {
             m.heardFrom.reset();
             m.heardWhich.reset();
         }},
        {QStringLiteral("03-data"), Step::data},
        {QStringLiteral("04a-permissions-accessibility"), Step::permissions, 2.0, perms(false, Status::notDetermined)},
        {QStringLiteral("04a-permissions-accessibility-window"), Step::permissions, 8.0, perms(false, Status::notDetermined)},
        {QStringLiteral("04b-permissions-microphone"), Step::permissions, 1.5, perms(true, Status::notDetermined)},
        {QStringLiteral("04c-permissions-done"), Step::permissions, 0, perms(true, Status::granted)},
        {QStringLiteral("05-thanks"), Step::thanks},
        {QStringLiteral("06a-mic-device"), Step::micDevice},
        {QStringLiteral("06b-mic-test"), Step::micTest},
        {QStringLiteral("07-languages"), Step::languages, 0, {}, {}, {.onboarding = {.onDeviceModel = onDeviceModelSample(ModelSample::absent)}}},
        {QStringLiteral("07b-languages-downloading"), Step::languages, 0, {}, {},
         {.onboarding = {.onDeviceModel = onDeviceModelSample(ModelSample::downloading)}}},
        {QStringLiteral("07c-languages-failed"), Step::languages, 0, {}, {},
         {.onboarding = {.onDeviceModel = onDeviceModelSample(ModelSample::failed)}}},
        {QStringLiteral("07d-languages-present"), Step::languages, 0, {}, {},
         {.onboarding = {.onDeviceModel = onDeviceModelSample(ModelSample::present)}}},
        {QStringLiteral("08a-shortcut"), Step::shortcut},
        {QStringLiteral("08b-shortcut-lit"), Step::shortcut, 0, {}, {}, {.onboarding = {.keyLit = true}}},
        {QStringLiteral("08e-shortcut-gnome"), Step::shortcut, 0, {}, {}, {.onboarding = {.toggleShortcut = QStringLiteral("Super+Alt+D")}}},
        {QStringLiteral("08c-shortcut-sheet"), Step::shortcut, 0, [](OnboardingModel& m, PermissionsModel&) { m.shortcutSheet = true; },
         [](OnboardingModel& m) { m.shortcutSheet = false; }},
        {QStringLiteral("08d-shortcut-toast"), Step::shortcut, 0, [](OnboardingModel& m, PermissionsModel&) { m.showTapToast(); },
         [](OnboardingModel& m) { m.setToast(std::nullopt); }},
        {QStringLiteral("09a-message"), Step::learnMessage},
        {QStringLiteral("09b-message-landed"), Step::learnMessage, 0, {}, {},
         {.practice = {.text = QStringLiteral("Going really well. I’ll send you the link tonight!")}}},
        {QStringLiteral("10a-email"), Step::learnEmail, 0, [](OnboardingModel& m, PermissionsModel&) { m.emailBody.clear(); }},
        {QStringLiteral("10b-email-landed"), Step::learnEmail, 0, [](OnboardingModel& m, PermissionsModel&) { m.emailBody = shortEmail(); }},
        {QStringLiteral("11a-command"), Step::learnCommand, 0, [](OnboardingModel& m, PermissionsModel&) { m.emailBody = shortEmail(); }, {},
         {.practice = {.highlight = kMiddlePassage}}},
        {QStringLiteral("11b-command-note"), Step::learnCommand, 0, [](OnboardingModel& m, PermissionsModel&) { m.emailBody = longEmail(); }, {},
         {.practice = {.note = QStringLiteral("Made it longer and more professional")}}},
        {QStringLiteral("12-nice-job"), Step::niceJob, 0, {}, {}, {.onboarding = {.speed = 184}}},
        {QStringLiteral("13-invite"), Step::invite},
    };
    return table;
}

} // namespace

const QStringList& onboardingRenderNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Row& r : rows())
            list.append(r.name);
        list.append(QStringLiteral("14-first-run"));
        return list;
    }();
    return names;
}

void renderOnboarding(const QDir& folder)
{
    const QString only = qEnvironmentVariable("TOVIK_RENDER_ONLY");
    // The mails of the practice steps are signed by the sample user; the greetings name them too.
    const QString firstName = sampleFullName().section(u' ', 0, 0);
    TovikSettings::withDefaults([&] {
        Account account;
        PermissionsModel permissions({[] { return Status::notDetermined; }, [] { return false; }, [] { return true; }});
        OnboardingModel model(OnboardingModel::firstRunSteps(false, false, true), account, permissions, true,
                              [](const QString&, const QString&, const std::optional<QString>&) {});
        const QList<AudioInputDevice> devices{{1, QStringLiteral("builtin"), QStringLiteral("Built-in Audio Analog Stereo"), true, false},
                                              {2, QStringLiteral("bluez_input.headset"), QStringLiteral("WH-1000 Headset"), false, true}};
        model.setScenario({.renderTime = 0, .devices = devices, .micLevel = 0.42f, .firstName = firstName});
        model.openURL = [](const QUrl&) { return false; };
        model.practiceScreen = learnScreens({.commandAvailable = [] { return true; }, .referralLink = {}});
        for (const Row& row : rows()) {
            model.go(row.step);
            auto shot = std::make_shared<RenderScenario>(row.shot);
            shot->onboarding.renderTime = row.time;
            shot->onboarding.devices = devices;
            shot->onboarding.micLevel = 0.42f;
            shot->onboarding.firstName = firstName;
            model.setScenario(shot->onboarding);
            if (row.set)
                row.set(model, permissions);
            if (only.isEmpty() || row.name.startsWith(only))
                writePng(withScenario(OnboardingView(model), std::move(shot)), row.name, folder, {.size = QSizeF(1440, 900), .scale = 1});
            if (row.undo)
                row.undo(model);
        }
        if (only.isEmpty() || QStringLiteral("14-first-run").startsWith(only)) {
            FirstRun first;
            writePng(ZStack({ColorView(design::Calm::window()), ColorView(Color::rgb(6, 7, 8, 0.62)), FirstRunModal(first, 4.2)}),
                     QStringLiteral("14-first-run"), folder, {.size = QSizeF(1440, 900), .scale = 1});
        }
    });
    // Standard output stays empty for this set; the note is for whoever watches the run.
    std::fprintf(stderr, "Wrote onboarding renders to %s (a throw-away settings store; nothing of yours is read or written)\n",
                qPrintable(folder.absolutePath()));
    std::fflush(stderr);
}

} // namespace tovik::render
