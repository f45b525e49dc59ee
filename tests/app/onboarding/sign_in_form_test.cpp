#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/sign_in_form.h"
#include "app/onboarding/sign_in_gallery.h"
#include "core/account/account.h"
#include "core/account/auth_error.h"
#include "core/brand/brand.h"

#include "support/test_support.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tovik {
namespace {

std::exception_ptr serverError(int status, const QString& message)
{
    return std::make_exception_ptr(AuthError::server(status, message));
}

TEST(SignInForm, MessagesComeFromErrorCodesAndWholeWordsOnly)
{
    const QString rate = QStringLiteral("We\u2019ve sent a few emails already. Use the newest one, or try again in a little while.");
    const QString wrong = QStringLiteral("Something went wrong. Try again in a moment.");
    struct Case {
        std::exception_ptr error;
        QString text;
    };
    const Case sends[] = {
        {serverError(429, QStringLiteral("slow down")), rate},
        {serverError(400, QStringLiteral("email rate limit exceeded")), rate},
        {serverError(400, QStringLiteral("over_email_send_rate_limit")), rate},
        {serverError(500, QStringLiteral("could not generate a link")), wrong},
        {serverError(500, QStringLiteral("accurate moderation failed")), wrong},
        {std::make_exception_ptr(std::runtime_error("connection refused")), wrong},
    };
    for (const Case& k : sends)
        EXPECT_EQ(SignInForm::sendFailureText(k.error), k.text);

    EXPECT_EQ(SignInForm::inviteFailureText(serverError(400, QStringLiteral("invalid_code"))),
              QStringLiteral("That code didn't work. Check it, or ask for a new one."));
    EXPECT_EQ(SignInForm::inviteFailureText(serverError(400, QStringLiteral("error: own_code."))),
              QStringLiteral("That's your own invite. Send it to a friend."));
    EXPECT_EQ(SignInForm::inviteFailureText(serverError(500, QStringLiteral("business hours only"))), wrong)
        << "\"busy\" inside another word is no refusal";
    EXPECT_EQ(SignInForm::inviteFailureText(serverError(500, QStringLiteral("already_used_elsewhere"))), wrong);
}

TEST(SignInForm, AnInviteLinksCodeReplacesWhatWasTypedOnlyWhenWellFormed)
{
    test::isolateUserFolders();
    Account account;
    SignInForm form(account);
    form.setInvite(QStringLiteral("ABCD"));
    form.offerInvite(QStringLiteral("rm -rf; DROP"));
    form.offerInvite(QStringLiteral("ABCDEFGH/../x"));
    EXPECT_EQ(form.invite(), QStringLiteral("ABCD"));
    EXPECT_EQ(form.mode(), SignInForm::Mode::email);
    form.offerInvite(QStringLiteral("ab12cd34"));
    EXPECT_EQ(form.invite(), QStringLiteral("AB12 CD34"));
    EXPECT_EQ(form.mode(), SignInForm::Mode::invite);
    EXPECT_TRUE(form.inviteReady());
    form.setInvite(QStringLiteral("ab12-cd3"));
    EXPECT_FALSE(form.inviteReady()) << "seven characters are no code";
}

TEST(SignInForm, AnAddressWithoutAnAtSendsNothingAndAsksForTheField)
{
    test::isolateUserFolders();
    Account account;
    SignInForm form(account);
    form.setWantsFocus(false);
    form.setEmail(QStringLiteral("not an address"));
    form.send();
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.wantsFocus());
    EXPECT_FALSE(form.message());
}

TEST(HelpButton, TheMailLinkIsPercentEncoded)
{
    const QUrl url = onboarding::helpMailURL(QStringLiteral("help+setup@example.com"));
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help+setup@example.com"));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("mailto:help+setup@example.com?subject=Help%20setting%20up%20Tovik"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Help setting up Tovik"));
    const QUrl odd = onboarding::helpMailURL(QStringLiteral("a b?c=d&e@example.com"));
    EXPECT_EQ(QUrlQuery(odd).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Help setting up Tovik"))
        << "an address cannot add to the query";
}

TEST(SignInGallery, TheFilmTimeFindsItsScene)
{
    struct Case {
        double time;
        int scene;
        double t;
    };
    const Case cases[] = {{0, 0, 0}, {4.3, 0, 4.3}, {5, 1, 0}, {9.3, 1, 4.3}, {14.3, 2, 4.3}, {19.3, 3, 4.3}, {22.6, 4, 2.6},
                          {28.0, 5, 3.0}, {30.3, 5, 5.3}, {32.5, 0, 0}, {70.5, 1, 0.5}};
    for (const Case& k : cases) {
        const auto [scene, t] = onboarding::locateScene(k.time);
        EXPECT_EQ(scene, k.scene) << k.time;
        EXPECT_NEAR(t, k.t, 1e-9) << k.time;
    }
    EXPECT_EQ(onboarding::locateScene(std::numeric_limits<double>::infinity()), (std::pair<int, double>{0, 0}));
}

} // namespace
} // namespace tovik
