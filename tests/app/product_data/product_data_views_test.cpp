#include "app/product_data/product_data_settings.h"
#include "app/product_data/report_problem_modal.h"
#include "core/error.h"
#include "core/settings/tovik_settings.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using namespace tovik::ui;
using ui::test::find;
using ui::test::frameOf;

// Whether some element of the accessibility tree says the text (a row joins its texts).
bool says(const AccessibilityNode& node, const QString& text)
{
    if (node.label.contains(text))
        return true;
    return std::any_of(node.children.begin(), node.children.end(), [&](const auto& c) { return says(c, text); });
}

bool shows(ViewHost& host, const QString& text)
{
    return says(host.accessibilityTree(), text);
}

TEST(ProductDataSection, RowsFollowTheMode)
{
    ProductDataMode mode = ProductDataMode::off;
    ViewHost host([&] { return ProductDataSettings::section(mode, [](ProductDataMode) {}); });
    host.resize(720, 900);
    host.renderNow();
    EXPECT_EQ(find(host.placed(), u"command"_s), nullptr);
    EXPECT_NE(find(host.placed(), u"training"_s), nullptr);
    EXPECT_TRUE(shows(host, u"Stays on this computer"_s));
    EXPECT_TRUE(shows(host, ProductDataSettings::keptDetail(ProductDataMode::off)));
    EXPECT_TRUE(shows(host, ProductDataSettings::shareDetail(ProductDataMode::off)));

    mode = ProductDataMode::anonymized;
    host.invalidate();
    host.renderNow();
    EXPECT_NE(find(host.placed(), u"command"_s), nullptr);
    EXPECT_TRUE(shows(host, u"The same, with names, emails, numbers and addresses swapped out on this computer before anything is sent. Kept a year, never sold."_s));
}

TEST(ProductDataSection, PickingTheShownModeCallsNothing)
{
    QList<ProductDataMode> picked;
    const auto selection = ProductDataSettings::selection(ProductDataMode::full, [&](ProductDataMode m) { picked.append(m); });
    selection.set(QVariant(int(ProductDataMode::full)));
    EXPECT_TRUE(picked.isEmpty());
    selection.set(QVariant(int(ProductDataMode::off)));
    EXPECT_EQ(picked, QList<ProductDataMode>{ProductDataMode::off});
}

TEST(ProductDataSection, ShowsTheStoredModeWhenItAppears)
{
    TovikSettings::withDefaults([] {
        TovikSettings::setProductDataMode(ProductDataMode::off);
        ViewHost host([] { return SettingsProductDataSection(); });
        host.resize(720, 900);
        host.renderNow();
        host.renderNow();
        EXPECT_EQ(find(host.placed(), u"command"_s), nullptr);
        EXPECT_TRUE(shows(host, ProductDataSettings::shareDetail(ProductDataMode::off)));

        // Changed elsewhere while shown: the section follows.
        TovikSettings::setProductDataMode(ProductDataMode::full);
        QCoreApplication::processEvents();
        host.renderNow();
        EXPECT_NE(find(host.placed(), u"command"_s), nullptr);
        EXPECT_TRUE(shows(host, ProductDataSettings::shareDetail(ProductDataMode::full)));
    });
}

// A sender whose answer the test gives.
struct Sends {
    QList<std::pair<QString, std::optional<DictationRecord>>> calls;
    Continuation<void> answer;
    FeedbackSender sender()
    {
        return [this](const QString& text, const std::optional<DictationRecord>& record) {
            calls.append({text, record});
            return answer.task();
        };
    }
};

TEST(ReportProblem, TargetsAndTexts)
{
    DictationRecord record;
    record.id = 5;
    EXPECT_EQ(ReportTarget::feedback().id(), u"feedback"_s);
    EXPECT_EQ(ReportTarget::about(record).id(), u"dictation-5"_s);
    EXPECT_EQ(ReportTarget::about(DictationRecord()).id(), u"dictation--1"_s);
    EXPECT_EQ(ReportTexts::of(ReportTarget::about(record)).title, u"Report a problem"_s);
    EXPECT_EQ(ReportTexts::of(ReportTarget::feedback()).placeholder, u"Tell us anything"_s);
}

TEST(ReportProblem, SendsTheTrimmedTextOnceAndClosesWithThanks)
{
    Sends sends;
    DictationRecord record;
    record.id = 9;
    ReportProblemModal modal(ReportTarget::about(record), sends.sender());
    auto& m = *modal.model;
    int dismissed = 0;
    QList<design::ToastMessage> toasts;
    const design::DismissModalAction dismiss{[&] { ++dismissed; }};
    const design::ShowToastAction toast{[&](const design::ToastMessage& t) { toasts.append(t); }};

    m.message = u" \n "_s;
    EXPECT_FALSE(m.canSend());
    m.send(dismiss, toast);
    EXPECT_TRUE(sends.calls.isEmpty());

    m.message = u"\n  wrong  word\nhere \n"_s;
    EXPECT_TRUE(m.canSend());
    m.send(dismiss, toast);
    m.send(dismiss, toast);
    ASSERT_EQ(sends.calls.size(), 1);
    EXPECT_EQ(sends.calls.first().first, u"wrong  word\nhere"_s);
    EXPECT_EQ(sends.calls.first().second->id, 9);
    EXPECT_TRUE(m.busy);
    EXPECT_FALSE(m.canSend());

    sends.answer.resume();
    EXPECT_TRUE(tovik::test::waitUntil([&] { return !m.busy; }));
    EXPECT_EQ(dismissed, 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().text, u"Thanks. Tamsel will look into it"_s);
}

TEST(ReportProblem, AFailureKeepsTheTextAndShowsOneLine)
{
    Sends sends;
    ReportProblemModal modal(ReportTarget::feedback(), sends.sender());
    auto& m = *modal.model;
    int dismissed = 0;
    m.message = u"  it crashed  "_s;
    m.send({[&] { ++dismissed; }}, {});
    EXPECT_EQ(sends.calls.first().second, std::nullopt);
    sends.answer.resumeThrowing(Error(u"offline"_s));
    EXPECT_TRUE(tovik::test::waitUntil([&] { return !m.busy; }));
    EXPECT_EQ(m.error, ReportProblemModel::failureText);
    EXPECT_EQ(m.message, u"  it crashed  "_s);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(m.canSend());
}

TEST(ReportProblem, NoKeySends)
{
    Sends sends;
    ReportProblemModal modal(ReportTarget::feedback(), sends.sender());
    modal.model->message = u"ready"_s;
    ViewHost host([&] { return modal.body(); });
    host.resize(600, 500);
    host.renderNow();
    host.key(Qt::Key_Return, Qt::NoModifier);
    host.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(sends.calls.isEmpty());
}

TEST(ReportProblem, RendersItsBoxAndPresetText)
{
    Sends sends;
    ReportProblemModal preset(ReportTarget::feedback(), sends.sender(), u"Filled in"_s);
    EXPECT_EQ(preset.model->message, u"Filled in"_s);
    EXPECT_TRUE(preset.model->canSend());

    // Offscreen, the box shows static text and keeps its 140 points.
    ReportProblemModal empty(ReportTarget::feedback(), sends.sender());
    Runtime rt;
    const Placed placed = layoutRoot(empty.body(), QRectF(0, 0, 560, 600), rt, RenderOptions::snapshotEnvironment());
    EXPECT_NEAR(frameOf(placed, u"reportBox"_s).height(), 140, 0.01);
    EXPECT_FALSE(renderImage(empty.body()).isNull());
}

} // namespace
} // namespace tovik
