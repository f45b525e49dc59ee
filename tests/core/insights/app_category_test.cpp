#include <gtest/gtest.h>

#include "core/insights/app_category.h"
#include "insights_test_support.h"

using namespace tovik;
using C = AppCategory;

namespace {
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}
} // namespace

TEST(AppCategories, OfAnApp)
{
    struct Row {
        const char* bundle;
        const char* name;
        const char* title;
        AppCategory category;
    };
    // clang-format off
    const Row rows[] = {
        {"com.tinyspeck.slackmacgap", nullptr,         nullptr,                      C::messages},
        {"Slack",                     "Slack",         nullptr,                      C::messages},
        {"com.jetbrains.goland",      nullptr,         nullptr,                      C::code},
        {"jetbrains-idea",            "IntelliJ IDEA", nullptr,                      C::code},
        {"com.jetbrains",             "GoLand",        nullptr,                      C::other},
        {"com.google.Chrome",         "Slack",         "Inbox (3) - Gmail",          C::email},
        {"Google-chrome",             "Google Chrome", "ChatGPT - Google Chrome",    C::aiChats},
        {"firefox",                   "Notes",         nullptr,                      C::other},
        {"org.mozilla.firefox",       "Notes",         "Weather today",              C::other},
        {"com.apple.Safari",          nullptr,         "Claude - Gmail",             C::aiChats},
        {nullptr,                     "Claude",        nullptr,                      C::aiChats},
        {nullptr,                     "Microsoft Teams", nullptr,                    C::messages},
        {"com.example.unknown",       "Notion Calendar", nullptr,                    C::notes},
        {"com.apple.safari",          "Safari",        "Inbox - Gmail",              C::other},
        {nullptr,                     "Apple Mail",    nullptr,                      C::email},
        {nullptr,                     "Mailchimp",     nullptr,                      C::other},
        {"firefox",                   nullptr,         "Stack Overflow - Questions", C::code},
        {"firefox",                   nullptr,         "stack--overflow",            C::other},
        {"Chromium",                  "Chromium",      "Inbox (3) - Gmail",          C::email},
        {"chromium-browser",          nullptr,         "ChatGPT - Chromium",         C::aiChats},
        {nullptr,                     nullptr,         nullptr,                      C::other},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(AppCategories::of(text(row.bundle), text(row.name), text(row.title)), row.category)
            << (row.bundle ? row.bundle : "-") << " / " << (row.name ? row.name : "-") << " / "
            << (row.title ? row.title : "-");
}

TEST(AppCategories, TablesAndNames)
{
    EXPECT_EQ(AppCategories::label(C::notes), QStringLiteral("Notes and docs"));
    EXPECT_EQ(AppCategories::fromRawValue(QStringLiteral("aiChats")), C::aiChats);
    EXPECT_EQ(AppCategories::fromRawValue(QStringLiteral("AIChats")), std::nullopt);
    // 72 macOS identifiers, each in one list, and the Linux ones beside them.
    EXPECT_GE(AppCategories::bundles().size(), 72);
    EXPECT_EQ(AppCategories::bundles().value(QStringLiteral("com.apple.Stickies")), C::notes);
}

TEST(AppCategories, SharesOtherLastThenWordsThenName)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);
    auto into = [&](const char* bundle, const char* inserted) {
        DictationRecord record = test::dictation(at, QString::fromUtf8(inserted));
        record.appBundleID = QString::fromUtf8(bundle);
        return record;
    };
    const QList<CategoryShare> shares = InsightsEngine::categories({
        into("com.example.x", "one two three four five six"),
        into("dev.zed.Zed", "a b"),
        into("com.apple.mail", "c d"),
        into("Slack", ""),
        into("Slack", "e"),
        into("obsidian", ""),
    });
    ASSERT_EQ(shares.size(), 5);
    EXPECT_EQ(shares[0], (CategoryShare{C::code, 2, 1, 2.0 / 11}));
    EXPECT_EQ(shares[1], (CategoryShare{C::email, 2, 1, 2.0 / 11}));
    EXPECT_EQ(shares[2], (CategoryShare{C::messages, 1, 2, 1.0 / 11}));
    EXPECT_EQ(shares[3], (CategoryShare{C::notes, 0, 1, 0}));
    EXPECT_EQ(shares[4], (CategoryShare{C::other, 6, 1, 6.0 / 11}));
    double sum = 0;
    for (const CategoryShare& share : shares)
        sum += share.share;
    EXPECT_NEAR(sum, 1.0, 1e-12);

    EXPECT_TRUE(InsightsEngine::categories({into("Slack", "")}).isEmpty());
    EXPECT_TRUE(InsightsEngine::categories(QList<DictationRecord>{}).isEmpty());
}
