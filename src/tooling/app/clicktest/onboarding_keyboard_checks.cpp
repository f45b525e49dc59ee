#include "app/clicktest/click_context.h"
#include "app/clicktest/keyboard_walk.h"
#include "app/clicktest/window_events.h"
#include "app/onboarding/mic_watch.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/shell/onboarding_window.h"
#include "app/onboarding/permissions_model.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "platform/audio/audio_devices.h"
#include "ui/host/panels.h"

#include <cstdio>
#include <memory>

// Onboarding by the keyboard alone: each screen walked round and back, and a run from the
// first screen to the last in which every step is taken by Tab and Space, the pointer
// never used.
namespace tovik::clicktest {

namespace {

using Step = OnboardingStep;

// The screens whose practice box takes the keyboard a moment after they open.
bool learnsByBox(Step step)
{
    return step == Step::learnMessage || step == Step::learnEmail || step == Step::learnCommand;
}

struct KeyboardOnboarding {
    ClickContext& c;
    PermissionsModel permissions;
    std::unique_ptr<OnboardingWindow> window;
    int finishes = 0;
    // A window that stands in the main window's place until the walks open theirs.
    QWidget& stand;

    KeyboardOnboarding(ClickContext& context) : c(context), stand(context.window) {}

    OnboardingModel& model() { return window->model(); }
    void open()
    {
        if (window)
            window->window().hide();
        window = std::make_unique<OnboardingWindow>(OnboardingModel::firstRunSteps(false, false, true), c.account, permissions,
                                                    true);
        finishes = 0;
        window->onFinish = [this] { ++finishes; };
        QWidget& w = window->window();
        c.window.hide();
        park(w, QSize(1440, 900));
        c.target = &w;
    }
};

// A walk of the onboarding window, which the walk's window follows when a step opens anew.
Check walkOf(const std::shared_ptr<KeyboardOnboarding>& o, KeyboardWalk walk)
{
    Check check = keyboardWalkCheck(walk, o->stand);
    check.custom = [o, walk](std::function<void(bool)> done) {
        if (!o->window)
            o->open(); // a filter may start the run at any of the walks
        if (walk.setUp)
            walk.setUp();
        KeyboardWalk rest = walk;
        rest.setUp = {};
        keyboardWalkCheck(rest, o->window->window()).custom(std::move(done));
    };
    return check;
}

} // namespace

QList<Check> onboardingKeyboardChecks(ClickContext& c)
{
    auto o = std::make_shared<KeyboardOnboarding>(c);
    QList<Check> list;
    const auto stepIs = [o](Step s) { return [o, s] { return o->model().step() == s; }; };

    // Every screen, from its first control round and back.
    for (const Step step : OnboardingSteps::allCases())
        list.append(walkOf(o, {.name = QStringLiteral("Keyboard › Onboarding › ") + OnboardingSteps::rawValue(step),
                               .setUp =
                                   [o, step] {
                                       if (!o->window)
                                           o->open();
                                       o->model().setShortcutSheet(false);
                                       o->model().go(step);
                                   },
                               .keys = KeyPath::Desktop,
                               // Space on Back (the first screen: a slide of its film; the one without Back: its
                               // first chip, Help opening the mail program over the next walk) opens nothing over
                               // the next.
                               .pressAny = {QStringLiteral("Back"), QStringLiteral("Slide 1"), onboarding::heardSources().first().first()},
                               .boxTakesKeyboard = learnsByBox(step)}));
    list.append(walkOf(o, {.name = QStringLiteral("Keyboard › Onboarding › the shortcut sheet: Tab stays inside"),
                           .setUp =
                               [o] {
                                   if (!o->window)
                                       o->open();
                                   o->model().go(Step::shortcut);
                                   o->model().setShortcutSheet(true);
                               },
                           .modal = anyModal,
                           .hidden = {QStringLiteral("Edit shortcut")},
                           .pressName = QStringLiteral("Done"),
                           .pressed = [o] { return !o->model().shortcutSheet; }}));

    // From the first screen to the last by Tab and Space alone, in a fresh window.
    o->permissions.refresh();
    const bool granted = o->permissions.allRequiredGranted();
    struct Press {
        const char* name;
        QString control;
        std::function<bool()> after;
        std::function<void()> before = {};
        int leastSettleMs = 0; // the walk's first Tab waits for what `before` started
        bool boxTakesKeyboard = false; // the screen the walk starts on gives its box the keyboard
        // A choice in a row that is one Tab stop: the row's stop (whichever of these it is), then
        // these arrows to the control.
        QStringList row = {};
        std::vector<int> moveKeys = {};
        // The control the step that comes holds the focus on, before any key.
        QString lands = {};
    };
    QStringList sources;
    for (const QStringList& line : onboarding::heardSources())
        sources << line;
    QStringList chats;
    for (const QStringList& line : onboarding::heardChats())
        chats << line;
    // Home, then Right to the chip at `at` of its row.
    const auto toChip = [](const QStringList& row, const QString& chip) {
        std::vector<int> keys{Qt::Key_Home};
        keys.insert(keys.end(), size_t(std::max(0, int(row.indexOf(chip)))), Qt::Key_Right);
        return keys;
    };
    // The device screen's first row, as it names it.
    const QList<AudioInputDevice> mics = MicWatch::rows(AudioDevices::inputs());
    QStringList micRows;
    for (const AudioInputDevice& mic : mics)
        micRows << (mic.isBuiltIn ? QStringLiteral("Built in mic, recommended") : mic.name);
    const QString firstMic = micRows.value(0);
    QList<Press> presses = {
        {"Sign in › Skip for now", LinuxReading::of(QStringLiteral("Skip for now: dictate free on this Mac")), stepIs(Step::heard),
         [o] { o->open(); }, 0, false, {}, {}, QStringLiteral("TikTok")},
        {"Heard › AI chat", QStringLiteral("AI chat"), [o] { return o->model().heardFrom == QStringLiteral("AI chat"); }, {}, 0,
         false, sources, toChip(sources, QStringLiteral("AI chat"))},
        {"Heard › Claude", QStringLiteral("Claude"), [o] { return o->model().heardWhich == QStringLiteral("Claude"); }, {}, 0,
         false, chats, toChip(chats, QStringLiteral("Claude"))},
        {"Heard › Continue", QStringLiteral("Continue"), stepIs(Step::data), {}, 0, false, {}, {},
         LinuxReading::of(QStringLiteral("Keep my history on this Mac"))},
        {"Data › Share nothing", QStringLiteral("Share nothing"), [] { return true; }, {}, 0, false,
         {QStringLiteral("Help make Tovik better"), QStringLiteral("Anonymized"), QStringLiteral("Share nothing")}, {Qt::Key_End}},
        // The permissions screen opens on its first control: Allow on the card, or Continue.
        {"Data › Continue", QStringLiteral("Continue"), stepIs(Step::permissions), {}, 0, false, {}, {},
         granted ? QStringLiteral("Continue") : QStringLiteral("Allow")},
        {"Permissions › Continue", QStringLiteral("Continue"), stepIs(Step::thanks),
         // Continue shows once everything is allowed; a copy not allowed goes on without it.
         [o, granted] {
             if (!granted)
                 o->model().go(Step::thanks);
         }},
        {"Thanks › Continue", QStringLiteral("Continue"), stepIs(Step::micDevice), {}, 0, false, {}, {}, firstMic},
        {"Microphone › the first microphone", firstMic, stepIs(Step::micTest), {}, 0, false, micRows, {Qt::Key_Home}},
        {"Microphone › Yes", QStringLiteral("Yes"), stepIs(Step::languages)},
        {"Languages › Continue", QStringLiteral("Continue"), stepIs(Step::shortcut)},
        {"Shortcut › Yes once the key is held", QStringLiteral("Yes"), stepIs(Step::learnMessage),
         // Right Super or Right Alt held for 0.4 s once the walk has the window.
         [] { holdKey(TovikSettings::triggerKey() == TriggerKey::rightOption ? 0xffeau : 0xffecu, 600, 400); }, 1200},
        // Each lesson opens with its practice box holding the keyboard.
        {"Learn › Skip the message", QStringLiteral("Skip"), stepIs(Step::learnEmail), {}, 0, true, {}, {}, QStringLiteral("Email body")},
        {"Learn › Skip the email", QStringLiteral("Skip"), stepIs(Step::learnCommand), {}, 0, true, {}, {}, QStringLiteral("Email body")},
        // Without a practice to show, Nice job steps aside and, signed out, there is no invite:
        // onboarding ends here.
        {"Learn › Skip Command Mode ends onboarding", QStringLiteral("Skip"), [o] { return o->finishes == 1; }, {}, 0,
         true},
    };
    // Steps the run's desktop cannot take are stepped over by the model, saying so.
    const auto stepOver = [&presses](const char* name, const QString& why, std::function<void()> instead) {
        for (qsizetype i = 0; i < presses.size(); ++i)
            if (qstrcmp(presses[i].name, name) == 0) {
                std::printf("SKIP Keyboard › Onboarding by keys alone › %s (%s)\n", name, qPrintable(why));
                if (i + 1 < presses.size())
                    presses[i + 1].before = instead;
                presses.removeAt(i);
                return;
            }
    };
    if (!granted)
        stepOver("Permissions › Continue", QStringLiteral("this copy isn't allowed everything, so Continue stays hidden by design"),
                 [o] { o->model().go(Step::thanks); });
    if (firstMic.isEmpty())
        stepOver("Microphone › the first microphone", QStringLiteral("no microphone on this desktop"),
                 [o] { o->model().go(Step::micTest); });
    for (const Press& p : presses) {
        const QString name = QStringLiteral("Keyboard › Onboarding by keys alone › ") + QString::fromUtf8(p.name);
        list.append(walkOf(o, {.name = name,
                               .setUp = p.before,
                               .keys = KeyPath::Desktop,
                               .pressName = p.row.isEmpty() ? p.control : QString(),
                               .pressAny = p.row,
                               .moveKeys = p.moveKeys,
                               .pressed = p.after,
                               .leastSettleMs = p.leastSettleMs,
                               .boxTakesKeyboard = p.boxTakesKeyboard,
                               .then = p.lands.isEmpty() ? std::vector<KeyStep>{} : std::vector<KeyStep>{{0, p.lands}}}));
    }
    return list;
}

} // namespace tovik::clicktest
