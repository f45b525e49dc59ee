#include "core/account/backend_url.h"
#include "core/settings/tovik_settings.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(BackendURL, IsASettingAndFunctionsHangBelowIt)
{
    TovikSettings::withDefaults([] {
        EXPECT_EQ(ServerSession::baseURL().scheme(), QStringLiteral("https"));

        TovikSettings::defaults().setString(ServerSession::baseURLKey, QStringLiteral("http://127.0.0.1:8123/project"));
        EXPECT_EQ(ServerSession::functionURL(QStringLiteral("delete-account")).toString(),
                  QStringLiteral("http://127.0.0.1:8123/project/functions/v1/delete-account"));

        TovikSettings::defaults().setString(ServerSession::baseURLKey, QStringLiteral("http://127.0.0.1:8123/"));
        EXPECT_EQ(ServerSession::functionURL(QStringLiteral("cleanup")).toString(),
                  QStringLiteral("http://127.0.0.1:8123/functions/v1/cleanup"));

        // Something that is not an absolute URL leaves the built-in address in place.
        TovikSettings::defaults().setString(ServerSession::baseURLKey, QStringLiteral("not a url"));
        EXPECT_EQ(ServerSession::baseURL().scheme(), QStringLiteral("https"));
    });
}

} // namespace
} // namespace tovik
