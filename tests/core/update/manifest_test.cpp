#include "core/update/manifest.h"
#include "core/update/release.h"
#include "core/update/update_failure.h"

#include "fakes/fake_http_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using AppUpdate::Failure;
using AppUpdate::Manifest;

const QUrl manifestURL(QStringLiteral("https://backend.example/storage/v1/object/public/downloads/latest.json"));

TEST(Manifest, ReadsBuildAndChecksum)
{
    struct Case {
        const char* json;
        std::optional<int64_t> build; // none: unusable
        std::optional<QString> sha256;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"build": 58, "sha256": "ABCdef"})", 58, QStringLiteral("abcdef")},
        {R"({"build": 58.0})",                   58, std::nullopt},
        {R"({"build": 58, "sha256": 12})",       58, std::nullopt},
        {R"({"build": 58, "extra": true})",      58, std::nullopt},
        {R"({"build": "58"})",                   std::nullopt, {}},
        {R"({"build": 58.5})",                   std::nullopt, {}},
        {R"({"build": 0})",                      std::nullopt, {}},
        {R"({"build": -3})",                     std::nullopt, {}},
        {R"({"sha256": "ab"})",                  std::nullopt, {}},
        {R"([{"build": 58}])",                   std::nullopt, {}},
        {R"(58)",                                std::nullopt, {}},
        {R"(not json)",                          std::nullopt, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto manifest = Manifest::parse(QByteArray(c.json), manifestURL);
        ASSERT_EQ(manifest.has_value(), c.build.has_value());
        if (!manifest)
            continue;
        EXPECT_EQ(manifest->build, *c.build);
        EXPECT_EQ(manifest->sha256, c.sha256);
        EXPECT_EQ(manifest->zipURL.toString(),
                  QStringLiteral("https://backend.example/storage/v1/object/public/downloads/Tovik-58.zip"));
    }
}

TEST(Manifest, BuildNumberRule)
{
    // clang-format off
    const std::pair<const char*, int64_t> cases[] = {
        {"58", 58}, {"+58", 58}, {"-3", -3}, {"007", 7}, {"", 0}, {"+", 0}, {"1.2", 0}, {" 58", 0},
        {"58 ", 0}, {"5a", 0}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", 0},
    };
    // clang-format on
    for (const auto& [text, build] : cases)
        EXPECT_EQ(AppUpdate::parseBuild(QString::fromUtf8(text)), build) << text;
}

TEST(Manifest, ValuesKeepTheChecksumAsGiven)
{
    const Manifest m(59, QStringLiteral("ABC"), manifestURL);
    EXPECT_EQ(m.sha256, QStringLiteral("ABC"));
    EXPECT_TRUE(m.zipURL.path().endsWith(QStringLiteral("/downloads/Tovik-59.zip")));
}

TEST(UpdateFailure, Texts)
{
    // clang-format off
    const std::pair<Failure, const char*> cases[] = {
        {Failure::download(QStringLiteral("x")),      "The update couldn't be downloaded: x"},
        {Failure::tooLarge(200'000'500),             "The update is over 200 MB, more than a Tovik build can be"},
        {Failure::unzip(QStringLiteral("x")),         "Couldn't unpack the update: x"},
        {Failure::wrongApp(QStringLiteral("com.x")),  "The download is a different app (com.x)"},
        {Failure::notNewer(59),                      "The download is build 59, not newer"},
        {Failure::signature(QStringLiteral("x")),     "The update isn't signed by Tovik: x"},
        {Failure::notNotarized(QStringLiteral("x")),  "Apple hasn't notarized the update: x"},
        {Failure::cantReplace(QStringLiteral("x")),   "Tovik can't replace itself here: x"},
        {Failure::checksum(),                        "The download doesn't match the published checksum"},
        {Failure::notAnApp(),                        "The download has no Tovik.app inside"},
    };
    // clang-format on
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(failure.description(), QString::fromUtf8(text));
}

TEST(Release, NewerOnlyForAHigherBuildAndAGoodAnswer)
{
    fakes::FakeHttpServer server;
    const QUrl url = server.url(QStringLiteral("/downloads/latest.json"));
    const auto newer = [&](int64_t current) { return Release::newer(url, current).await(); };

    server.on("GET", QStringLiteral("/downloads/latest.json"), fakes::Reply::json(R"({"build": 58, "sha256": "ab"})"));
    const auto found = newer(57);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->build, 58);
    EXPECT_EQ(found->zipURL, server.url(QStringLiteral("/downloads/Tovik-58.zip")));
    EXPECT_FALSE(newer(58));
    EXPECT_FALSE(newer(59));
    EXPECT_TRUE(newer(0));

    for (const int status : {404, 500}) {
        server.on("GET", QStringLiteral("/downloads/latest.json"), fakes::Reply::json(R"({"build": 58})", status));
        EXPECT_FALSE(newer(1)) << status;
    }
    server.on("GET", QStringLiteral("/downloads/latest.json"), fakes::Reply::json(R"([1])"));
    EXPECT_FALSE(newer(1));
    // Nothing listens there.
    EXPECT_FALSE(Release::newer(QUrl(QStringLiteral("http://127.0.0.1:1/latest.json")), 1).await());
}

} // namespace
} // namespace tovik
