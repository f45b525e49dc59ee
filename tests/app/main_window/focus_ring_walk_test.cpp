#include "main_model_fixture.h"

#include "app/design/theme.h"
#include "app/main_window/main_view.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/permissions_model.h"
#include "app/practice/first_run.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/teach_steps.h"
#include "app/reveal/fold_chime.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_sheet.h"
#include "core/update/updater.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/interact/focus.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"

#include <QCoreApplication>

namespace tovik::test {
namespace {

using namespace tovik::ui;

// The window's time, moved on by hand: a modal still fading in shows the page under it
// through its card, and the ring would be judged against that page instead of the modal.
ManualTimeSource& frameTime()
{
    static ManualTimeSource time(0);
    return time;
}

// Frames only where the window would draw one (a change, or something still moving): a
// frame over an unchanged tree at a later time draws the same picture.
void settle(ViewHost& host)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        frameTime().advance(2.0);
        if (host.needsFrame())
            host.renderNow();
    }
}

const AccessibilityNode* focusedElement(const ViewHost& host)
{
    const auto path = accessiblePath(host.accessibilityTree(), [](const AccessibilityNode& n) { return n.focused; });
    if (!path)
        return nullptr;
    const AccessibilityNode* n = &host.accessibilityTree();
    for (int i : *path)
        n = &n->children[size_t(i)];
    return n;
}

// The sides of a frame around which the ring does not show: at points along each side, away
// from the corners, a pixel a few points out must differ between the two pictures (device
// pixels at the scale), and the ring there must stand apart from the gap just outside the
// frame (a ring on a ground or a glow of its own colour is not seen).
QStringList sidesWithoutRing(const QImage& with, const QImage& without, const QRectF& frame, double scale)
{
    const auto pixel = [&](const QImage& image, QPointF p) -> std::optional<QColor> {
        const QPoint d(int(std::floor(p.x() * scale)), int(std::floor(p.y() * scale)));
        if (!image.rect().contains(d))
            return std::nullopt;
        return image.pixelColor(d);
    };
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) +
               std::abs(a.alpha() - b.alpha());
    };
    struct Side {
        const char* name;
        QPointF from, to, out;
    };
    const Side sides[] = {
        {"top", frame.topLeft(), frame.topRight(), {0, -1}},
        {"bottom", frame.bottomLeft(), frame.bottomRight(), {0, 1}},
        {"left", frame.topLeft(), frame.bottomLeft(), {-1, 0}},
        {"right", frame.topRight(), frame.bottomRight(), {1, 0}},
    };
    QStringList missing;
    for (const Side& side : sides) {
        int shown = 0;
        constexpr int kPoints = 7;
        for (int i = 0; i < kPoints; ++i) {
            const QPointF at = side.from + (side.to - side.from) * (0.25 + 0.5 * i / (kPoints - 1));
            // The ring's pixel here: where the ring changed the picture most.
            std::optional<QColor> ring;
            int most = 0;
            for (double step = 1; step <= 6; step += 0.5) {
                const std::optional<QColor> a = pixel(with, at + side.out * step), b = pixel(without, at + side.out * step);
                if (a && b && distance(*a, *b) > most) {
                    most = distance(*a, *b);
                    ring = a;
                }
            }
            const std::optional<QColor> gap = pixel(with, at + side.out * 0.75);
            shown += ring && gap && distance(*ring, *gap) >= 60 ? 1 : 0;
        }
        if (shown < kPoints - 1)
            missing << QString::fromLatin1(side.name);
    }
    return missing;
}

// Tabs once round the window's chain; for each stop that shows the kit's ring (a native
// editor draws its own), the picture with the ring and the same tree painted without it must
// differ all round the focused view. Says what it found wrong.
QStringList ringFaults(ViewHost& host)
{
    QStringList faults;
    QStringList seen;
    for (int tab = 0; tab < 120; ++tab) {
        host.moveFocus(true);
        settle(host);
        const QString id = host.focusedId();
        if (id.isEmpty() || seen.contains(id))
            break;
        seen << id;
        if (host.runtime().focusedIdentity().isEmpty())
            continue;
        const AccessibilityNode* element = focusedElement(host);
        if (!element) {
            faults << QStringLiteral("%1: no element reads as focused").arg(id);
            continue;
        }
        const double scale = host.devicePixelRatioF();
        QImage without = makeSurface(host.image().size());
        paintTree(without, host.placed(), scale, host.runtime(), Qt::transparent);
        const QStringList sides = sidesWithoutRing(host.image(), without, element->frame, scale);
        if (!sides.isEmpty())
            faults << QStringLiteral("\"%1\": no ring at its %2").arg(element->label, sides.join(u", "));
    }
    return faults;
}

// The look the application gives its windows.
void appearance(ViewHost& host, ColorScheme scheme)
{
    Environment env = host.environment();
    env.colorScheme = scheme;
    env.set(focusRingColorKey(), design::Theme::signalLine());
    host.setEnvironment(env);
}

class FocusRingWalk : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        isolateUserFolders();
        FoldChime::setReduceMotion([] { return false; });
        FoldChime::setStriker([](int, FoldChime::Voice) {});
        Updater::Environment environment;
        environment.openURL = [](const QUrl&) {};
        updater = std::make_unique<Updater>(environment);
        actions.updater = updater.get();
        // A history, so that the pages show their rows and menus, not only their empty states.
        for (int i = 0; i < 6; ++i)
            insert(dictation(10 + i * 700, 12 + i));
    }
    void TearDown() override
    {
        host.reset();
        settings.reset();
        FoldChime::setReduceMotion({});
        FoldChime::setStriker({});
        MainModelTest::TearDown();
    }

    // The main window at its usual size over a fresh model, after `open`.
    void openMain(ColorScheme scheme, const std::function<void()>& open)
    {
        host.reset();
        settings.reset();
        makeModel();
        ASSERT_TRUE(waitLoaded());
        SettingsModel::Services services;
        services.meter.authorized = [] { return false; };
        services.meter.clickTest = [] { return true; };
        settings = std::make_unique<SettingsModel>(services);
        followMainModel(*settings, *model);
        actions.settings = settings.get();
        host = std::make_unique<ViewHost>([this] { return MainView(*model, account, actions); });
        host->setTimeSource(&frameTime());
        host->watch(model.get(), &MainModel::changed);
        host->watch(settings.get(), &SettingsModel::changed);
        appearance(*host, scheme);
        host->resize(1440, 900);
        settle(*host);
        open();
        settle(*host);
    }

    void openOnboarding(ColorScheme scheme, OnboardingStep step)
    {
        host.reset();
        onboarding = std::make_unique<OnboardingModel>(QList<OnboardingStep>{step}, account, permissions, true,
                                                       [](const QString&, const QString&, const std::optional<QString>&) {});
        onboarding->openURL = [](const QUrl&) { return true; };
        host = std::make_unique<ViewHost>([this] { return OnboardingView(*onboarding); });
        host->setTimeSource(&frameTime());
        host->watch(onboarding.get(), &OnboardingModel::changed);
        appearance(*host, scheme);
        host->resize(1440, 900);
        settle(*host);
    }

    MainViewActions actions;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<SettingsModel> settings;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    std::unique_ptr<OnboardingModel> onboarding;
    std::unique_ptr<ViewHost> host;
};

// A keyboard user sees where the focus is at every stop of every window: no clip around a
// control cuts its ring, and no ring lies unseen on a ground of its own colour.
TEST_F(FocusRingWalk, EveryTabStopOfEveryWindowShowsItsRing)
{
    struct Window {
        QString name;
        std::function<void(ColorScheme)> open;
    };
    std::vector<Window> windows;
    for (const OnboardingStep step : OnboardingSteps::allCases())
        windows.push_back({u"onboarding "_qs + OnboardingSteps::rawValue(step), [this, step](ColorScheme s) { openOnboarding(s, step); }});
    for (const MainSection section : MainSections::allCases())
        windows.push_back({MainSections::rawValue(section), [this, section](ColorScheme s) {
                               openMain(s, [this, section] { model->setSection(section); });
                           }});
    for (const SettingsPage page :
         {SettingsPage::general, SettingsPage::pill, SettingsPage::feel, SettingsPage::account, SettingsPage::privacy, SettingsPage::developer})
        windows.push_back({u"settings "_qs + settingsPageTitle(page), [this, page](ColorScheme s) {
                               openMain(s, [this, page] { model->openSettings(page); });
                           }});
    const std::pair<SettingsModal, const char*> settingsModals[] = {
        {SettingsModal::shortcuts, "shortcuts"},           {SettingsModal::microphone, "microphone"},
        {SettingsModal::language, "language"},             {SettingsModal::deleteHistory, "delete history"},
        {SettingsModal::deleteAccount, "delete account"}, {SettingsModal::invite, "invite"},
    };
    for (const auto& [modal, name] : settingsModals)
        windows.push_back({u"settings modal "_qs + QString::fromLatin1(name), [this, modal](ColorScheme s) {
                               openMain(s, [this, modal] { model->openSettings(SettingsPage::general, modal); });
                           }});
    windows.push_back({u"report a problem"_qs, [this](ColorScheme s) { openMain(s, [this] { model->reportProblem(dictation(1, 2)); }); }});
    windows.push_back({u"send feedback"_qs, [this](ColorScheme s) { openMain(s, [this] { model->sendFeedback(); }); }});
    windows.push_back({u"first run"_qs, [this](ColorScheme s) { openMain(s, [this] { model->pages().firstRun.setOpen(true); }); }});
    for (const PracticeLesson lesson : {PracticeLesson::dictate, PracticeLesson::handsFree, PracticeLesson::rewrite, PracticeLesson::ask,
                                        PracticeLesson::write, PracticeLesson::readScreen, PracticeLesson::again, PracticeLesson::undo,
                                        PracticeLesson::saved})
        windows.push_back({u"lesson "_qs + QString::number(int(lesson)), [this, lesson](ColorScheme s) {
                               openMain(s, [this, lesson] { model->teach().open(lesson, 0); });
                           }});

    for (const ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light})
        for (const Window& window : windows) {
            window.open(scheme);
            const QStringList faults = ringFaults(*host);
            EXPECT_TRUE(faults.isEmpty()) << window.name.toStdString() << (scheme == ColorScheme::Dark ? " (dark)" : " (light)") << ":\n  "
                                          << faults.join(u"\n  ").toStdString();
        }
}

} // namespace
} // namespace tovik::test
