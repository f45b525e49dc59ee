#include "app/onboarding/mic_watch.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/shell/permissions_model.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/product_data/product_data_mode.h"
#include "core/settings/tovik_settings.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Step = OnboardingStep;

// The onboarding window's content over a model, clicked through its accessibility tree.
class OnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::isolateUserFolders();
        for (const QString& key : {QStringLiteral("historyDays"), QStringLiteral("localLanguage"), QStringLiteral("productDataMode")})
            TovikSettings::defaults().remove(key);
    }

    void show(QList<Step> steps)
    {
        model = std::make_unique<OnboardingModel>(std::move(steps), account, permissions, true,
                                                  [](const QString&, const QString&, const std::optional<QString>&) {});
        model->openURL = [this](const QUrl& url) {
            opened.append(url);
            return mailWorks;
        };
        host = std::make_unique<ui::ViewHost>([this] { return OnboardingView(*model); });
        host->watch(model.get(), &OnboardingModel::changed);
        host->resize(1440, 900);
        host->renderNow();
    }

    const ui::AccessibilityNode* find(const QString& label)
    {
        host->renderNow();
        return ui::findAccessible(host->accessibilityTree(), label);
    }

    void click(const QString& label)
    {
        const ui::AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }

    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<ui::ViewHost> host;
    QList<QUrl> opened;
    bool mailWorks = true;
};

TEST_F(OnboardingViewTest, DroppingAnExistingHistoryAsksFirst)
{
    TovikSettings::historyDays.write(30);
    show({Step::heard, Step::data, Step::micDevice});
    model->go(Step::data);
    DictationRecord old(QDateTime::currentDateTimeUtc().addDays(-3), 2, true);
    old.id = 7;
    model->controller = OnboardingController{.recent = [old](int) { return QList<DictationRecord>{old}; }};
    click(QStringLiteral("Don\u2019t keep history"));
    click(QStringLiteral("Anonymized"));
    click(QStringLiteral("Continue"));
    EXPECT_EQ(TovikSettings::historyDays(), 30) << "nothing deleted before the answer";
    EXPECT_EQ(model->step(), Step::data);
    ASSERT_TRUE(find(QStringLiteral("Delete history")));
    click(QStringLiteral("Keep history"));
    EXPECT_EQ(TovikSettings::historyDays(), 30);
    click(QStringLiteral("Continue"));
    click(QStringLiteral("Delete history"));
    EXPECT_EQ(TovikSettings::historyDays(), -1);
    EXPECT_EQ(model->step(), Step::micDevice);
    EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::anonymized) << "the sharing card shown chosen is the one stored";
}

bool chosen(const ui::AccessibilityNode* node)
{
    return node && ui::hasTrait(node->traits, ui::Trait::Selected);
}

TEST_F(OnboardingViewTest, SharingIsNeverChosenForTheUser)
{
    const QStringList cards{QStringLiteral("Help make Tovik better"), QStringLiteral("Anonymized"), QStringLiteral("Share nothing")};
    show({Step::data, Step::micDevice});
    for (const QString& card : cards)
        EXPECT_FALSE(chosen(find(card))) << card.toStdString() << " chosen on a first run";
    click(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::data) << "Continue waits for a sharing choice";
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("productDataMode")));
    click(QStringLiteral("Share nothing"));
    EXPECT_TRUE(chosen(find(QStringLiteral("Share nothing"))));
    click(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::micDevice);
    EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::off);

    // A mode chosen before shows as chosen, and Continue keeps it.
    show({Step::data, Step::micDevice});
    for (const QString& card : cards)
        EXPECT_EQ(chosen(find(card)), card == QStringLiteral("Share nothing")) << card.toStdString();
    click(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::micDevice);
}

TEST_F(OnboardingViewTest, HeardChipsInTheirOrderStoreTheirLabels)
{
    show({Step::heard, Step::data});
    const QStringList order{u"TikTok"_qs, u"Podcast"_qs, u"YouTube"_qs, u"X"_qs, u"Instagram"_qs, u"LinkedIn"_qs,
                            u"AI chat"_qs, u"A friend"_qs, u"Search"_qs, u"Newsletter"_qs, u"Other"_qs};
    EXPECT_FALSE(find(u"Reddit"_qs));
    QPointF last(-1, -1);
    for (const QString& label : order) {
        const ui::AccessibilityNode* chip = find(label);
        ASSERT_TRUE(chip) << label.toStdString();
        const QPointF at = chip->frame.topLeft();
        EXPECT_TRUE(at.y() > last.y() + 1 || (std::abs(at.y() - last.y()) <= 1 && at.x() > last.x())) << label.toStdString() << " out of order";
        last = at;
    }
    click(u"Podcast"_qs);
    click(u"Continue"_qs);
    EXPECT_EQ(TovikSettings::defaults().string(u"onboardingHeardFrom"_qs), u"Podcast"_qs);
}

// Choosing by the keyboard leaves the focus where it was, on the control now chosen, so Tab
// goes on from there (a choice shown chosen must not become another control).
TEST_F(OnboardingViewTest, AChoiceMadeByKeysKeepsTheFocus)
{
    const auto focusedNode = [this]() -> const ui::AccessibilityNode* {
        host->renderNow();
        const auto path = ui::accessiblePath(host->accessibilityTree(), [](const ui::AccessibilityNode& n) { return n.focused; });
        if (!path)
            return nullptr;
        const ui::AccessibilityNode* n = &host->accessibilityTree();
        for (int i : *path)
            n = &n->children[size_t(i)];
        return n;
    };
    const auto chooseByKeys = [&](const QString& label) {
        for (int tabs = 0; tabs < 20 && !(focusedNode() && focusedNode()->label == label); ++tabs) {
            host->moveFocus(true);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(focusedNode() && focusedNode()->label == label) << label.toStdString();
        host->key(Qt::Key_Space, {});
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            host->renderNow();
        }
        const ui::AccessibilityNode* now = focusedNode();
        ASSERT_TRUE(now) << "the focus went from " << label.toStdString();
        EXPECT_EQ(now->label, label);
        EXPECT_TRUE(chosen(now)) << label.toStdString();
    };
    show({Step::heard, Step::data});
    chooseByKeys(u"Podcast"_qs);
    chooseByKeys(u"Search"_qs);
    EXPECT_EQ(model->heardFrom, u"Search"_qs);
    show({Step::data, Step::permissions});
    chooseByKeys(u"Anonymized"_qs);
}

TEST_F(OnboardingViewTest, LanguagesContinueStoresTheChipShownChosen)
{
    show({Step::languages, Step::shortcut});
    EXPECT_FALSE(TovikSettings::localLanguage());
    click(QStringLiteral("Continue"));
    ASSERT_TRUE(TovikSettings::localLanguage());
    EXPECT_FALSE(TovikSettings::localLanguage()->isEmpty());
    EXPECT_EQ(model->step(), Step::shortcut);
}

TEST_F(OnboardingViewTest, HelpOpensAMailOrShowsTheAddress)
{
    show({Step::heard});
    click(QStringLiteral("Help"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[0].path(), Brand::contactEmail());
    EXPECT_FALSE(find(Brand::contactEmail()));
    mailWorks = false;
    click(QStringLiteral("Help"));
    EXPECT_TRUE(find(Brand::contactEmail())) << "nothing opened the mail: the address is shown to copy";
}

TEST_F(OnboardingViewTest, TheStepBarNamesThePhaseAndEscapeClosesOnlyTheSheet)
{
    show({Step::micDevice, Step::shortcut});
    EXPECT_TRUE(find(QStringLiteral("Step: Set up")));
    model->go(Step::shortcut);
    click(QStringLiteral("Edit shortcut"));
    EXPECT_TRUE(model->shortcutSheet);
    ASSERT_TRUE(find(QStringLiteral("Change the dictation key")));
    host->key(Qt::Key_Escape, Qt::NoModifier);
    host->renderNow();
    EXPECT_FALSE(model->shortcutSheet);
    host->key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(model->step(), Step::shortcut) << "Escape without a sheet changes nothing";
}

TEST(MicWatchTest, AMicrophonePluggedInWhileShownAppears)
{
    QList<AudioInputDevice> plugged{{.id = 1, .uid = u"alsa_input.pci-0000"_qs, .name = u"Built-in Audio"_qs, .isBuiltIn = true}};
    MicWatch watch([&plugged] { return plugged; }, 0.5f);
    int changes = 0;
    QObject::connect(&watch, &MicWatch::changed, [&changes] { ++changes; });
    watch.start(std::nullopt, true);
    plugged.append({.id = 2, .uid = u"usbmic"_qs, .name = u"USB-Desk-Mic"_qs});
    const auto listed = [&watch] {
        return std::any_of(watch.devices().begin(), watch.devices().end(), [](const AudioInputDevice& d) { return d.name == u"USB-Desk-Mic"_qs; });
    };
    EXPECT_TRUE(test::waitUntil(listed, std::chrono::milliseconds(MicWatch::kPollInterval * 4))) << "shown without leaving the screen";
    EXPECT_GE(changes, 2);
    watch.stop();
    plugged.removeLast();
    test::waitUntil([] { return false; }, std::chrono::milliseconds(MicWatch::kPollInterval * 2));
    EXPECT_TRUE(listed()) << "a stopped watch reads nothing";
}

} // namespace
} // namespace tovik
