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
    EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::full) << "the sharing card shown chosen is the one stored";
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

} // namespace
} // namespace tovik
