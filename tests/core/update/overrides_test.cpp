#include "core/update/test_overrides.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using AppUpdate::Notarization;
using AppUpdate::TestOverrides;

QProcessEnvironment env(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment e;
    for (const auto& [k, v] : values)
        e.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return e;
}

const AppUpdate::Keys developerKeys{QByteArray(32, 'k'), {}};
const AppUpdate::Keys releaseKeys{QByteArray(32, 'k'), QByteArray(32, 'r')};
const Notarization developerCopy = Notarization::notNotarized(QStringLiteral("no release key"));

TEST(TestOverrides, TakenOnlyByADeveloperBuildForThisMachine)
{
    const auto all = env({{"TOVIK_UPDATE_MANIFEST", "http://127.0.0.1:8080/latest.json"},
                          {"TOVIK_UPDATE_CACHE", "/x"},
                          {"TOVIK_UPDATE_REPORT", "/r.txt"},
                          {"TOVIK_UPDATE_QUIT_LIMIT", "2.5"},
                          {"TOVIK_UPDATE_ALLOW_UNNOTARIZED", "1"}});
    const TestOverrides o(all, developerCopy, developerKeys);
    EXPECT_EQ(o.manifest, QUrl(QStringLiteral("http://127.0.0.1:8080/latest.json")));
    EXPECT_EQ(o.cache, QStringLiteral("/x"));
    EXPECT_EQ(o.report, QStringLiteral("/r.txt"));
    EXPECT_EQ(o.quitLimit, 2.5);
    EXPECT_TRUE(o.allowUnnotarized);

    // A released copy, or a build holding the release key, takes none of it.
    EXPECT_EQ(TestOverrides(all, Notarization::notarized(), releaseKeys), TestOverrides());
    EXPECT_EQ(TestOverrides(all, developerCopy, releaseKeys), TestOverrides());
    EXPECT_EQ(TestOverrides(all, Notarization::unknown(QStringLiteral("?")), developerKeys), TestOverrides());
}

TEST(TestOverrides, ManifestMustBeALoopbackURL)
{
    for (const char* manifest : {"/tmp/latest.json", "file:///tmp/latest.json", "https://example.com/latest.json", "", "::"}) {
        const TestOverrides o(env({{"TOVIK_UPDATE_MANIFEST", manifest}, {"TOVIK_UPDATE_CACHE", "/x"}}), developerCopy, developerKeys);
        EXPECT_EQ(o, TestOverrides()) << manifest;
    }
    EXPECT_TRUE(TestOverrides(env({{"TOVIK_UPDATE_MANIFEST", "http://localhost/latest.json"}}), developerCopy, developerKeys).manifest);
}

TEST(TestOverrides, ValuesThatDoNotReadGiveNothing)
{
    const TestOverrides o(env({{"TOVIK_UPDATE_MANIFEST", "http://localhost/l.json"},
                               {"TOVIK_UPDATE_QUIT_LIMIT", "soon"},
                               {"TOVIK_UPDATE_ALLOW_UNNOTARIZED", "true"}}),
                          developerCopy, developerKeys);
    EXPECT_EQ(o.quitLimit, std::nullopt);
    EXPECT_FALSE(o.allowUnnotarized);
}

TEST(SelfUpdateBlocker, Verdicts)
{
    TestOverrides test;
    test.manifest = QUrl(QStringLiteral("http://127.0.0.1/latest.json"));
    const QString home = QStringLiteral("/home/u/.local/opt/Tovik.app");
    EXPECT_EQ(AppUpdate::selfUpdateBlocker(Notarization::notarized(), {}, home), std::nullopt);
    EXPECT_EQ(AppUpdate::selfUpdateBlocker(developerCopy, test, home), std::nullopt);
    EXPECT_EQ(AppUpdate::selfUpdateBlocker(developerCopy, {}, home),
              QStringLiteral("this copy isn't notarized (a developer build), so a release doesn't replace it"));
    EXPECT_EQ(AppUpdate::selfUpdateBlocker(Notarization::unknown(QStringLiteral("can't read it")), test, home),
              QStringLiteral("couldn't tell whether this copy is notarized (can't read it)"));
    // The package manager updates its own copies.
    EXPECT_TRUE(AppUpdate::selfUpdateBlocker(Notarization::notarized(), {}, QStringLiteral("/usr/lib/tovik")));
    EXPECT_TRUE(AppUpdate::selfUpdateBlocker(developerCopy, test, QStringLiteral("/opt/tovik/Tovik.app")));
}

} // namespace
} // namespace tovik
