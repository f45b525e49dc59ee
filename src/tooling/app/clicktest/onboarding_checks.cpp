#include "app/clicktest/click_context.h"
#include "app/clicktest/window_events.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/sign_in_gallery.h"
#include "app/shell/onboarding_window.h"
#include "app/onboarding/permissions_model.h"
#include "core/product_data/product_data_mode.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "platform/audio/audio_devices.h"
#include "ui/host/panels.h"

#include <cstdio>
#include <memory>

// The first-run onboarding window walked screen by screen as a new user would: its buttons
// found through accessibility and clicked with the pointer, and the model's step, choices
// and the settings it writes judged after each.
namespace tovik::clicktest {

namespace {

using Step = OnboardingStep;

const QString kHeardKey = QStringLiteral("onboardingHeardFrom");
const QString kModalPending = QStringLiteral("firstRunModalPending");
const QString kShareKey = QStringLiteral("productDataMode");

// The onboarding window of the run and how often onboarding finished. A window's model ends
// onboarding once, so the last two rows, which finish it again, each open a fresh window.
struct OnboardingWalk {
    ClickContext& c;
    PermissionsModel permissions;
    std::unique_ptr<OnboardingWindow> window;
    int finishes = 0;

    explicit OnboardingWalk(ClickContext& context) : c(context) {}

    OnboardingModel& model() { return window->model(); }
    void open()
    {
        if (window)
            window->window().hide();
        window = std::make_unique<OnboardingWindow>(OnboardingModel::firstRunSteps(false, false, true), c.account, permissions,
                                                    true);
        window->onFinish = [this] { ++finishes; };
        // Parked off the screen like the main window, which goes out.
        QWidget& w = window->window();
        c.window.hide();
        park(w, QSize(1440, 900));
        c.target = &w;
    }
    void ensure()
    {
        if (!window)
            open();
    }
    // Changes what the window shows in place of live state, as a render pins it.
    void pin(const std::function<void(OnboardingScenario&)>& change)
    {
        OnboardingScenario scenario = model().scenario();
        change(scenario);
        model().setScenario(std::move(scenario));
    }
};

} // namespace

QList<Check> onboardingChecks(ClickContext& c)
{
    // The first-run steps of a signed-in user whose permissions are granted.
    const QList<Step> signedIn = OnboardingModel::firstRunSteps(true, true, true);
    const bool pure = !signedIn.isEmpty() && !signedIn.contains(Step::signIn) && !signedIn.contains(Step::permissions)
                      && !signedIn.contains(Step::thanks) && signedIn.first() == Step::heard;
    std::printf("%s Onboarding › signed in, permissions granted: starts at How did you hear, no permission screens\n",
                pure ? "PASS" : "FAIL");

    auto walk = std::make_shared<OnboardingWalk>(c);
    walk->permissions.refresh();
    const bool granted = walk->permissions.allRequiredGranted();
    if (!granted)
        std::printf("SKIP Onboarding › Permissions › Continue (this copy isn't allowed everything, so Continue stays hidden "
                    "by design)\n");
    bool builtIn = false;
    for (const AudioInputDevice& d : AudioDevices::inputs())
        builtIn = builtIn || d.isBuiltIn;
    const qint64 savedHistoryDays = TovikSettings::historyDays();

    const auto stepIs = [walk](Step s) { return [walk, s] { return walk->model().step() == s; }; };
    const auto go = [walk](Step s) {
        return [walk, s] {
            walk->ensure();
            walk->model().go(s);
        };
    };
    QList<Check> list;
    const auto row = [&list, walk](const QString& name, std::function<void()> setUp, const QString& button,
                                   std::function<bool()> passed) {
        Check check;
        check.name = QStringLiteral("Onboarding › ") + name;
        check.setUp = [walk, setUp = std::move(setUp)] {
            walk->ensure();
            if (setUp)
                setUp();
        };
        check.button = button;
        check.passed = std::move(passed);
        list.append(check);
    };

    const std::pair<int, int> dots[] = {{3, 5}, {2, 4}, {1, 0}};
    for (const auto& [slide, scene] : dots)
        row(QStringLiteral("Sign in › slide dot %1").arg(slide), {}, QStringLiteral("Slide %1").arg(slide),
            [scene] { return onboarding::qaScene() == scene; });
    row(QStringLiteral("Sign in › Skip for now"),
        [walk] {
            TovikSettings::defaults().remove(kHeardKey);
            walk->model().heardFrom.reset();
            walk->model().heardWhich.reset();
        },
        LinuxReading::of(QStringLiteral("Skip for now: dictate free on this Mac")), stepIs(Step::heard));
    row(QStringLiteral("Heard › Continue waits for a chip"), {}, QStringLiteral("Continue"), stepIs(Step::heard));
    row(QStringLiteral("Heard › AI chat opens Which one"), {}, QStringLiteral("AI chat"),
        [walk] { return walk->model().heardFrom == QStringLiteral("AI chat"); });
    row(QStringLiteral("Heard › Claude"), {}, QStringLiteral("Claude"),
        [walk] { return walk->model().heardWhich == QStringLiteral("Claude"); });
    row(QStringLiteral("Heard › Continue"), {}, QStringLiteral("Continue"), [walk] {
        return walk->model().step() == Step::data
               && TovikSettings::defaults().string(kHeardKey) == QStringLiteral("AI chat: Claude");
    });
    row(QStringLiteral("Data › Back"), {}, QStringLiteral("Back"), stepIs(Step::heard));
    const auto dataAfresh = [toData = go(Step::data)] {
        TovikSettings::defaults().remove(kShareKey);
        toData();
    };
    row(QStringLiteral("Data › Don't keep history"), dataAfresh, QStringLiteral("Don\u2019t keep history"),
        [walk] { return !walk->model().keepHistory; });
    row(QStringLiteral("Data › Continue waits for a sharing choice"), {}, QStringLiteral("Continue"), stepIs(Step::data));
    row(QStringLiteral("Data › Share nothing"), {}, QStringLiteral("Share nothing"),
        [] { return !TovikSettings::defaults().contains(kShareKey); });
    row(QStringLiteral("Data › Continue applies it"), {}, QStringLiteral("Continue"), [walk] {
        return TovikSettings::historyDays() == -1 && TovikSettings::defaults().contains(kShareKey)
               && TovikSettings::productDataMode() == ProductDataMode::off && walk->model().step() == Step::permissions;
    });
    row(QStringLiteral("Data › Keep my history"), go(Step::data), LinuxReading::of(QStringLiteral("Keep my history on this Mac")),
        [walk] { return walk->model().keepHistory; });
    row(QStringLiteral("Data › Continue keeps history"), {}, QStringLiteral("Continue"), [walk, savedHistoryDays] {
        const qint64 kept = TovikSettings::historyDays();
        TovikSettings::historyDays.write(savedHistoryDays);
        return kept >= 0 && walk->model().step() == Step::permissions;
    });
    if (granted) {
        row(QStringLiteral("Permissions › Continue"), {}, QStringLiteral("Continue"), stepIs(Step::thanks));
        row(QStringLiteral("Thanks › Continue"), {}, QStringLiteral("Continue"), stepIs(Step::micDevice));
    }
    if (builtIn)
        row(QStringLiteral("Microphone › Built in mic"), go(Step::micDevice), QStringLiteral("Built in mic, recommended"),
            stepIs(Step::micTest));
    row(QStringLiteral("Microphone › Change microphone"), go(Step::micTest), QStringLiteral("Change microphone"),
        stepIs(Step::micDevice));
    row(QStringLiteral("Microphone › Yes"), go(Step::micTest), QStringLiteral("Yes"), stepIs(Step::languages));
    row(QStringLiteral("Languages › Continue"), {}, QStringLiteral("Continue"), stepIs(Step::shortcut));
    row(QStringLiteral("Shortcut › Yes waits for the key"), {}, QStringLiteral("Yes"), stepIs(Step::shortcut));
    row(QStringLiteral("Shortcut › Edit shortcut"), {}, QStringLiteral("Edit shortcut"),
        [walk] { return walk->model().shortcutSheet; });
    row(QStringLiteral("Shortcut › sheet Done"), {}, QStringLiteral("Done"), [walk] { return !walk->model().shortcutSheet; });
    row(QStringLiteral("Shortcut › tap toast"), [walk] { walk->model().showTapToast(); }, QStringLiteral("Close"),
        [walk] { return !walk->model().toast; });
    row(QStringLiteral("Shortcut › Yes once the key lit"),
        [walk] { walk->pin([](OnboardingScenario& s) { s.keyLit = true; }); },
        QStringLiteral("Yes"),
        [walk] {
            walk->pin([](OnboardingScenario& s) { s.keyLit = false; });
            return walk->model().step() == Step::learnMessage;
        });
    row(QStringLiteral("Learn › Skip the message"), {}, QStringLiteral("Skip"), stepIs(Step::learnEmail));
    row(QStringLiteral("Learn › Skip the email"), {}, QStringLiteral("Skip"), stepIs(Step::learnCommand));
    row(QStringLiteral("Learn › Back"), {}, QStringLiteral("Back"), stepIs(Step::learnEmail));
    row(QStringLiteral("Learn › Skip Command Mode (no practice: Nice job steps aside, signed out: no invite)"),
        go(Step::learnCommand), QStringLiteral("Skip"),
        [walk] { return walk->finishes == 1 && walk->model().step() == Step::learnCommand; });
    row(QStringLiteral("Nice job › Continue"),
        [walk] {
            walk->open();
            walk->pin([](OnboardingScenario& s) { s.speed = 180; });
            walk->model().go(Step::niceJob);
        },
        QStringLiteral("Continue"),
        [walk] {
            walk->pin([](OnboardingScenario& s) { s.speed.reset(); });
            return walk->finishes == 2;
        });
    row(QStringLiteral("Invite › Finish"),
        [walk] {
            walk->open();
            walk->model().go(Step::invite);
        },
        QStringLiteral("Finish"),
        [walk] {
            const bool ok = walk->finishes == 3 && TovikSettings::defaults().boolean(kModalPending);
            TovikSettings::defaults().setBool(kModalPending, false);
            return ok;
        });
    return list;
}

} // namespace tovik::clicktest
