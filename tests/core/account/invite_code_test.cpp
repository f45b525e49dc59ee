#include "core/account/admin_report.h"
#include "core/account/auth_error.h"
#include "core/account/invite_code.h"
#include "core/account/referral_info.h"
#include "core/account/reward_memory.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"

#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(InviteCode, NormalisesClassifiesAndShows)
{
    struct Case {
        QString typed;
        QString normalized;
        std::optional<InviteCode::Kind> kind;
        QString pretty;
    };
    const Case cases[] = {
        {QStringLiteral("ab12-cd34"), QStringLiteral("AB12CD34"), InviteCode::Kind::personal, QStringLiteral("AB12 CD34")},
        {QStringLiteral("abcd efgh 12"), QStringLiteral("ABCDEFGH12"), std::nullopt, QStringLiteral("ABCD EFGH 12")},
        {QStringLiteral("admn-2345-wxyz"), QStringLiteral("ADMN2345WXYZ"), InviteCode::Kind::admin, QStringLiteral("ADMN 2345 WXYZ")},
        // Accented letters stay, upper-cased; other scripts' digits are numeric characters.
        {QStringLiteral("éa٣4-x.yz!9"), QStringLiteral("ÉA٣4XYZ9"), InviteCode::Kind::personal, QStringLiteral("ÉA٣4 XYZ9")},
        {QStringLiteral(" -- "), QString(), std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InviteCode::normalized(c.typed), c.normalized) << c.typed.toStdString();
        EXPECT_EQ(InviteCode::kind(c.typed), c.kind) << c.typed.toStdString();
        EXPECT_EQ(InviteCode::pretty(c.typed), c.pretty) << c.typed.toStdString();
    }
}

TEST(InviteCode, LinksBothWays)
{
    const QUrl link = InviteCode::link(QStringLiteral("ab12-cd34"));
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("c")), QStringLiteral("AB12CD34"));
    EXPECT_EQ(link.host(), Brand::invitePageURL().host());
    EXPECT_FALSE(InviteCode::displayLink(link).contains(QStringLiteral("https://")));
    EXPECT_TRUE(InviteCode::displayLink(link).endsWith(QStringLiteral("c=AB12CD34")));

    struct Case {
        const char* url;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {"tovik://invite?x=1&code=ab12cd34", QStringLiteral("AB12CD34")},
        {"tovik://invite?c=admn2345wxyz", QStringLiteral("ADMN2345WXYZ")},
        {"tovik://invite?code=AAAA1111&c=BBBB2222", QStringLiteral("AAAA1111")},
        {"tovik://invite?c=BBBB2222&code=AAAA1111", QStringLiteral("BBBB2222")},
        {"tovik://other?c=AB12CD34", std::nullopt},
        {"https://tovik.example/invite?c=AB12CD34", std::nullopt},
        {"tovik://invite?c=ABCDE12345", std::nullopt},
        {"tovik://invite?c", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InviteCode::code(QUrl(QString::fromUtf8(c.url))), c.code) << c.url;
}

TEST(InviteCode, RefusalMessagesInTableOrder)
{
    EXPECT_EQ(InviteCode::message(AuthError::server(409, QStringLiteral("invalid_code")).description()),
              QStringLiteral("That code didn't work. Check it, or ask for a new one."));
    // Row 6 comes before row 7.
    EXPECT_EQ(InviteCode::message(QStringLiteral("Server 409: busy, already")),
              QStringLiteral("You already joined with an invite."));
    // Read for this desktop.
    EXPECT_EQ(InviteCode::message(QStringLiteral("Server 409: mac_used")),
              QStringLiteral("Invites are for computers new to Tovik. You can still sign in with email."));
    EXPECT_EQ(InviteCode::message(QStringLiteral("Server 500: boom")), std::nullopt);
    EXPECT_EQ(InviteCode::message(QStringLiteral("Server 409: BUSY")), std::nullopt);
}

TEST(ReferralInfo, ParseAndLabels)
{
    const auto parse = [](const char* json) {
        return ReferralInfo::parse(QJsonDocument::fromJson(QByteArray(json)).object());
    };
    const auto plain = parse(R"({"code":"ab12-cd34","joined":2.9})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->code, QStringLiteral("ab12-cd34"));
    EXPECT_EQ(plain->link, InviteCode::link(QStringLiteral("AB12CD34")));
    EXPECT_EQ(plain->joined, 2);
    EXPECT_EQ(parse(R"({"code":"AB12CD34","link":"https://x.test/i?c=1"})")->link, QUrl(QStringLiteral("https://x.test/i?c=1")));
    EXPECT_FALSE(parse(R"({"code":"ADMN2345WXYZ"})"));
    EXPECT_FALSE(parse(R"({"code":12345678})"));
    EXPECT_EQ(parse(R"({"code":"AB12CD34","joined":1e300})")->joined, 0);

    EXPECT_EQ(ReferralInfo::make(QStringLiteral("AB12CD34"), std::nullopt, 0).joinedLabel(), QStringLiteral("Friends joined"));
    EXPECT_EQ(ReferralInfo::make(QStringLiteral("AB12CD34"), std::nullopt, 0).note(), QStringLiteral("Friends who join show up here."));
    EXPECT_EQ(ReferralInfo::make(QStringLiteral("AB12CD34"), std::nullopt, 1).joinedLabel(), QStringLiteral("Friend joined"));
    EXPECT_FALSE(ReferralInfo::make(QStringLiteral("AB12CD34"), std::nullopt, 1).note());
}

TEST(RewardMemory, KeepsAPersonalCodeForADay)
{
    TovikSettings::withDefaults([] {
        const RewardMemory memory(TovikSettings::defaults());
        const QDateTime kept = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        memory.keepInvite(QStringLiteral("ab12-cd34"), kept);
        EXPECT_EQ(memory.pendingInvite(kept.addSecs(86399)), QStringLiteral("AB12CD34"));
        EXPECT_EQ(memory.pendingInvite(kept.addSecs(86400)), std::nullopt);
        // An administrator's code is never kept and leaves the personal one alone.
        memory.keepInvite(QStringLiteral("ADMN2345WXYZ"), kept);
        EXPECT_EQ(memory.pendingInvite(kept), QStringLiteral("AB12CD34"));
        EXPECT_TRUE(TovikSettings::defaults().contains(QStringLiteral("pendingInviteCode")));
        memory.clearInvite();
        EXPECT_EQ(memory.pendingInvite(kept), std::nullopt);
        TovikSettings::defaults().setObject(QStringLiteral("pendingInviteCode"), QJsonObject{{QStringLiteral("code"), 5}});
        EXPECT_EQ(memory.pendingInvite(kept), std::nullopt);
    });
}

TEST(AdminReport, ParsesWhatItCanAndKeepsTheOrder)
{
    const QJsonValue answer = QJsonDocument::fromJson(R"([
        {"id": 41, "created_at": "2026-03-04T05:06:07.250Z", "kind": "dictation", "message": "Misspelt",
         "said": "ask acme", "wrote": "Ask Akme.", "app": "Slack", "email": "a@b.c", "user_id": "u1"},
        {"id": 40.7, "created_at": "2026-03-04T05:06:07Z", "kind": "", "message": "Sounds", "user_id": null},
        {"id": 39, "message": 5},
        {"message": "no id"},
        "not an object",
        {"id": 38, "created_at": "yesterday", "message": "Love it", "said": ""}
    ])").array();
    const QList<AdminReport> reports = AdminReport::parse(answer);
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].createdAt, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC));
    EXPECT_EQ(reports[0].kind, QStringLiteral("dictation"));
    EXPECT_TRUE(reports[0].hasAccount);
    EXPECT_EQ(reports[1].id, 40);
    EXPECT_EQ(reports[1].kind, QStringLiteral("general"));
    EXPECT_EQ(reports[1].createdAt, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    EXPECT_FALSE(reports[1].hasAccount);
    EXPECT_EQ(reports[2].createdAt, std::nullopt);
    EXPECT_EQ(reports[2].said, std::nullopt);
    EXPECT_TRUE(AdminReport::parse(QJsonValue()).isEmpty());
    EXPECT_TRUE(AdminReport::parse(QJsonObject{{QStringLiteral("id"), 1}}).isEmpty());
}

} // namespace
} // namespace tovik
