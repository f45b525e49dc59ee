#include "app/product_data/report_problem_modal.h"
#include "core/account/account.h"
#include "core/account/memory_secret_store.h"

#include "fakes/fake_backend.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using fakes::FakeBackend;

TEST(ReportProblemWithAccount, GoesToTheFeedbackFunction)
{
    FakeBackend backend;
    Account account(AuthClient(backend.baseURL(), FakeBackend::publishableKey), std::make_shared<MemorySecretStore>());
    DictationRecord record;
    record.id = 3;
    record.rawText = u"said this"_s;
    record.insertedText = u"Wrote this."_s;
    ReportProblemModal modal(account, ReportTarget::about(record));
    auto& m = *modal.model;
    int dismissed = 0;
    QList<design::ToastMessage> toasts;
    m.message = u"  the word was wrong \n"_s;
    m.send({[&] { ++dismissed; }}, {[&](const design::ToastMessage& t) { toasts.append(t); }});
    ASSERT_TRUE(test::waitUntil([&] { return !m.busy; }, std::chrono::seconds(20)));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(toasts.size(), 1);
    const QJsonObject body = backend.bodies(u"functions/v1/feedback"_s).last();
    EXPECT_EQ(body.value(u"message"_s).toString(), u"the word was wrong"_s);
    EXPECT_EQ(body.value(u"kind"_s).toString(), u"dictation"_s);
    EXPECT_EQ(body.value(u"said"_s).toString(), u"said this"_s);
    EXPECT_EQ(body.value(u"wrote"_s).toString(), u"Wrote this."_s);
    EXPECT_EQ(body.value(u"app"_s).toString(), QString());
    EXPECT_TRUE(backend.violations().isEmpty());

    // A backend that fails keeps the card open with the text and the one line.
    backend.failFunction(u"feedback"_s, fakes::Reply::json(R"({"error":"down"})", 500));
    ReportProblemModal feedback(account, ReportTarget::feedback());
    feedback.model->message = u"great app"_s;
    feedback.model->send({[&] { ++dismissed; }}, {});
    ASSERT_TRUE(test::waitUntil([&] { return !feedback.model->busy; }, std::chrono::seconds(20)));
    EXPECT_EQ(feedback.model->error, ReportProblemModel::failureText);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(backend.bodies(u"functions/v1/feedback"_s).last().value(u"kind"_s).toString(), u"general"_s);
    EXPECT_FALSE(backend.bodies(u"functions/v1/feedback"_s).last().contains(u"said"_s));
}

} // namespace
} // namespace tovik
