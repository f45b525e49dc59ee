#include "app/account/invite_view.h"
#include "app/account/reports_admin_view.h"
#include "core/account/invite_code.h"
#include "core/account/memory_secret_store.h"
#include "core/log/log.h"
#include "core/providers/server_session.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/time/time_source.h"

#include "fakes/fake_backend.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace tovik::ui;
using fakes::FakeBackend;
using Kind = InviteView::Load::Kind;

template <class T>
T finish(const Task<T>& task)
{
    EXPECT_TRUE(test::waitUntil([&] { return task.isDone(); }, std::chrono::seconds(20)));
    return task.await();
}

void labels(const AccessibilityNode& node, QStringList& out)
{
    if (!node.label.isEmpty())
        out.append(node.label);
    for (const AccessibilityNode& child : node.children)
        labels(child, out);
}

void buttons(const AccessibilityNode& node, QStringList& out)
{
    if (node.role == u"button")
        out.append(node.label);
    for (const AccessibilityNode& child : node.children)
        buttons(child, out);
}

QString logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A window showing one card, with a toast catcher in its environment.
struct Window {
    ManualTimeSource clock{0};
    ViewHost host;
    QList<design::ToastMessage> toasts;

    explicit Window(std::function<View()> root)
        : host(std::move(root))
    {
        host.environment().set(design::showToastKey(),
                               design::ShowToastAction{[this](const design::ToastMessage& m) { toasts.append(m); }});
        host.setTimeSource(&clock);
        host.resize(QSize(900, 800));
        host.renderNow();
    }
    QStringList shown()
    {
        host.renderNow();
        QStringList out;
        labels(host.accessibilityTree(), out);
        return out;
    }
    QStringList buttonLabels()
    {
        host.renderNow();
        QStringList out;
        buttons(host.accessibilityTree(), out);
        return out;
    }
    void click(const QString& label)
    {
        host.renderNow();
        const AccessibilityNode* node = findAccessible(host.accessibilityTree(), label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
    }
};

class InvitePageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServerSession::set(std::nullopt);
        ServerSession::setSignedIn(false);
    }
    // A render's scenario for one page.
    static std::shared_ptr<const InviteScenario> shown(InviteScenario scenario) { return std::make_shared<const InviteScenario>(std::move(scenario)); }

    void signIn()
    {
        finish(account.redeem(FakeBackend::adminCode, QStringLiteral("ann@example.com")));
        ASSERT_TRUE(account.isSignedIn());
    }

    FakeBackend backend;
    Account account{AuthClient(backend.baseURL(), FakeBackend::publishableKey), std::make_shared<MemorySecretStore>()};
    platform::InMemoryClipboard clipboard;
};

TEST_F(InvitePageTest, SignedOutAsksToSignIn)
{
    int signIns = 0;
    InviteView page(account, [&] { ++signIns; }, &clipboard);
    Window window([&] { return page.body(); });
    ASSERT_TRUE(test::waitUntil([&] { return page.load().kind == Kind::signedOut; }));
    const QStringList shown = window.shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Sign in to get your own link.")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Copy")));
    window.click(QStringLiteral("Sign in"));
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(backend.server().requestCount(), 0);
}

TEST_F(InvitePageTest, LoadsTheLinkAndCopiesIt)
{
    signIn();
    backend.setReferral(QStringLiteral("ab12cd34"), 0);
    backend.setSessionDelayMs(0);
    backend.failFunction(QStringLiteral("rewards"), fakes::Reply{.status = 200, .body = R"({"code":"ab12cd34","joined":0})", .delayMs = 300});
    InviteView page(account, {}, &clipboard);
    Window window([&] { return page.body(); });
    // While the answer is on its way.
    QStringList shown = window.shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Your invite link"))) << shown.join(u'|').toStdString();
    window.click(QStringLiteral("Copy")); // disabled: nothing is copied
    EXPECT_TRUE(window.toasts.isEmpty());

    ASSERT_TRUE(test::waitUntil([&] { return page.load().kind == Kind::loaded; }));
    const QUrl link = InviteCode::link(QStringLiteral("AB12CD34"));
    shown = window.shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Your invite link, ") + InviteCode::displayLink(link)))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Or share your code AB12 CD34")) || shown.contains(QStringLiteral("AB12 CD34")))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("0, Friends joined"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Friends who join show up here.")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Problem reports")));

    window.click(QStringLiteral("Copy"));
    EXPECT_EQ(clipboard.plainText(), link.toString(QUrl::FullyEncoded));
    EXPECT_TRUE(clipboard.plainText()->startsWith(QStringLiteral("https://")));
    ASSERT_EQ(window.toasts.size(), 1);
    EXPECT_EQ(window.toasts.first().text, QStringLiteral("Link copied"));
}

TEST_F(InvitePageTest, FriendCountsReadForTheLocale)
{
    struct Case {
        qint64 joined;
        QString figure;
        bool note;
    };
    const Case cases[] = {
        {1, QStringLiteral("1, Friend joined"), false},
        {1234, QLocale().toString(qint64(1234)) + QStringLiteral(", Friends joined"), false},
    };
    for (const Case& c : cases) {
        InviteView page(account, {}, &clipboard,
                        shown({.load = InviteView::Load::loaded(ReferralInfo::make(QStringLiteral("AB12CD34"), std::nullopt, c.joined))}));
        const QStringList shown = Window([&] { return page.body(); }).shown();
        EXPECT_TRUE(shown.contains(c.figure)) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("Friends who join show up here.")), c.note);
    }
    EXPECT_EQ(backend.server().requestCount(), 0);
}

TEST_F(InvitePageTest, AFailedFetchOffersToTryAgainAndAShownLinkStays)
{
    signIn();
    backend.failFunction(QStringLiteral("rewards"), fakes::Reply::json(R"({"error":"down"})", 500));
    InviteView page(account, {}, &clipboard);
    Window window([&] { return page.body(); });
    ASSERT_TRUE(test::waitUntil([&] { return page.load().kind == Kind::failed; }));
    const QStringList shown = window.shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Couldn't load your link. Check your connection.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Your invite link")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Friends joined")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Invite link: Server 500: down")));

    backend.failFunction(QStringLiteral("rewards"), fakes::Reply::json(R"({"code":"AB12CD34","joined":2})"));
    window.click(QStringLiteral("Try again"));
    ASSERT_TRUE(test::waitUntil([&] { return page.load().kind == Kind::loaded; }));
    backend.failFunction(QStringLiteral("rewards"), fakes::Reply::text("gone", 503));
    finish(page.refresh(false));
    EXPECT_EQ(page.load().kind, Kind::loaded);
    EXPECT_EQ(page.load().info->joined, 2);
}

TEST_F(InvitePageTest, RenderHooksAndSnapshotsNeverFetch)
{
    signIn();
    const int before = backend.server().requestCount();
    {
        InviteView page(account, {}, &clipboard, shown({.load = InviteView::Load::failed()}));
        finish(page.refresh(false));
        EXPECT_EQ(page.load().kind, Kind::failed);
    }
    InviteView page(account, {}, &clipboard);
    const QImage image = renderImage(page.body());
    EXPECT_FALSE(image.isNull());
    test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(page.load().kind, Kind::loading);
    EXPECT_EQ(backend.server().requestCount(), before);

    // The admin button shows for administrators only, or with the hook.
    InviteView admin(account, {}, &clipboard, shown({.load = InviteView::Load::signedOut(), .admin = true}));
    Window window([&] { return admin.body(); });
    window.click(QStringLiteral("Problem reports"));
    EXPECT_EQ(admin.page(), InviteView::Page::reports);
}

TEST_F(InvitePageTest, ProblemReportsFromTheInvitePageLoadAndRedrawTheSheet)
{
    signIn();
    backend.setAdmin(true);
    backend.setReports(QJsonDocument::fromJson(R"([{"id":40,"message":"Love it"}])").array());
    InviteView page(account, {}, &clipboard, shown({.admin = true}));
    Window window([&] { return page.body(); });
    int redraws = 0;
    QObject::connect(&page, &InviteView::changed, [&] {
        ++redraws;
        window.host.invalidate();
    });
    window.click(QStringLiteral("Problem reports"));
    ASSERT_TRUE(page.reports());
    const int shownList = redraws;
    // The list appears in the same card and fetches; its end redraws the sheet.
    ASSERT_TRUE(test::waitUntil([&] { return !page.reports()->loading(); }));
    EXPECT_GT(redraws, shownList);
    EXPECT_TRUE(window.shown().contains(QStringLiteral("Love it"))) << window.shown().join(u'|').toStdString();
}

AdminReport report(qint64 id, bool hasAccount, std::optional<QString> email = std::nullopt)
{
    AdminReport r;
    r.id = id;
    r.message = QStringLiteral("Message %1").arg(id);
    r.hasAccount = hasAccount;
    r.email = std::move(email);
    return r;
}

TEST_F(InvitePageTest, ReportListReadsMarksAndGoesBack)
{
    AdminReport dictation = report(41, true, QStringLiteral("a@b.c"));
    dictation.kind = QStringLiteral("dictation");
    dictation.app = QStringLiteral("Slack");
    dictation.said = QStringLiteral("ask acme");
    dictation.wrote = QStringLiteral("Ask Akme.");
    EXPECT_EQ(ReportsAdminView::meta(dictation), QStringLiteral("Dictation  ·  Slack  ·  a@b.c"));
    EXPECT_EQ(ReportsAdminView::meta(report(1, true)), QStringLiteral("Feedback  ·  Invite account"));
    EXPECT_EQ(ReportsAdminView::meta(report(2, false)), QStringLiteral("Feedback  ·  Signed out"));

    // Signed out: the load error, with the Back button.
    {
        bool back = false;
        ReportsAdminView page(account, [&] { back = true; });
        Window window([&] { return page.body(); });
        ASSERT_TRUE(test::waitUntil([&] { return !page.loading(); }));
        const QStringList shown = window.shown();
        EXPECT_TRUE(shown.contains(QStringLiteral("Couldn't load the reports: Bad response: Not signed in")));
        window.click(QStringLiteral("Back"));
        EXPECT_TRUE(back);
    }

    signIn();
    backend.setAdmin(true);
    backend.setReports(QJsonDocument::fromJson(R"([{"id":41,"message":"Misspelt","kind":"dictation","said":"ask acme",
        "wrote":"Ask Akme.","user_id":"u"},{"id":40,"message":"Love it"}])").array());
    ReportsAdminView page(account, {});
    Window window([&] { return page.body(); });
    ASSERT_TRUE(test::waitUntil([&] { return !page.loading(); }));
    QStringList shown = window.shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Said “ask acme”  Wrote “Ask Akme.”"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("No account")));
    EXPECT_EQ(window.buttonLabels().count(QStringLiteral("Valid")), 1) << window.buttonLabels().join(u'|').toStdString();

    backend.failFunction(QStringLiteral("admin"), fakes::Reply{.status = 200, .body = "{}", .delayMs = 300});
    window.click(QStringLiteral("Valid"));
    EXPECT_EQ(page.busy(), 41);
    EXPECT_TRUE(window.shown().contains(QStringLiteral("Marking")));
    ASSERT_TRUE(test::waitUntil([&] { return !page.busy(); }));
    ASSERT_EQ(window.toasts.size(), 1);
    EXPECT_EQ(window.toasts.first().text, QStringLiteral("Marked"));
    EXPECT_EQ(backend.bodies(QStringLiteral("functions/v1/admin")).last().value(QStringLiteral("id")).toInt(), 41);

    backend.failFunction(QStringLiteral("admin"), fakes::Reply::json(R"({"error":"nope"})", 500));
    window.click(QStringLiteral("Valid"));
    ASSERT_TRUE(test::waitUntil([&] { return window.toasts.size() == 2; }));
    EXPECT_EQ(window.toasts.last().text, QStringLiteral("Couldn't mark it: Server 500: nope"));
    EXPECT_EQ(page.reports().size(), 2);

    // With the render hook the rows show at once and nothing is fetched.
    ReportsAdminView empty(account, {}, QList<AdminReport>{});
    EXPECT_FALSE(empty.loading());
    EXPECT_TRUE(Window([&] { return empty.body(); }).shown().contains(QStringLiteral("No reports yet.")));
}

} // namespace
} // namespace tovik
