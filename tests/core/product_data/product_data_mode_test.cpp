#include "core/product_data/product_data_mode.h"
#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

// No stored choice is no choice: nothing is shared until the user picks a mode.
TEST(ProductDataMode, StoredTextReadsExactlyAndNoChoiceIsOff)
{
    TovikSettings::withDefaults([] {
        EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::off);
        const struct {
            QString stored;
            ProductDataMode mode;
        } cases[] = {{u"Anonymized"_s, ProductDataMode::off},
                     {u"none"_s, ProductDataMode::off},
                     {u""_s, ProductDataMode::off},
                     {u"full"_s, ProductDataMode::full},
                     {u"off"_s, ProductDataMode::off},
                     {u"anonymized"_s, ProductDataMode::anonymized}};
        for (const auto& c : cases) {
            TovikSettings::defaults().setString(SettingKeys::productDataMode, c.stored);
            EXPECT_EQ(TovikSettings::productDataMode(), c.mode) << c.stored.toStdString();
        }
        TovikSettings::setProductDataMode(ProductDataMode::anonymized);
        EXPECT_EQ(TovikSettings::defaults().string(SettingKeys::productDataMode), u"anonymized"_s);
    });
}

TEST(ProductDataMode, InstallIdentifierIsMadeOnceAndRenewed)
{
    TovikSettings::withDefaults([] {
        const QString first = TovikSettings::productInstallID();
        EXPECT_EQ(first.size(), 36);
        EXPECT_EQ(first, first.toLower());
        EXPECT_EQ(TovikSettings::productInstallID(), first);

        const QString upper = u"0F0E0D0C-0B0A-4909-8807-060504030201"_s;
        TovikSettings::defaults().setString(SettingKeys::productInstallID, upper);
        EXPECT_EQ(TovikSettings::productInstallID(), upper);
        TovikSettings::defaults().setString(SettingKeys::productInstallID, u"abc"_s);
        const QString replaced = TovikSettings::productInstallID();
        EXPECT_NE(replaced, u"abc"_s);
        EXPECT_EQ(TovikSettings::productInstallID(), replaced);

        const QString renewed = TovikSettings::renewProductInstallID();
        EXPECT_NE(renewed, replaced);
        EXPECT_EQ(TovikSettings::productInstallID(), renewed);
    });
}

} // namespace
} // namespace tovik
