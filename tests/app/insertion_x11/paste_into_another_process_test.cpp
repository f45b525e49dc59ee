#include "app/insertion/inserter.h"
#include "app/insertion/waiter.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/xtest_key_poster.h"
#include "support/x11_helper_app.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TOVIK_X11_HELPER_TEST(InsertionHelper)

namespace Types = platform::ClipboardTypes;

QByteArray ownLine(const QList<std::pair<QString, QByteArray>>& types)
{
    QByteArray line = "own ";
    for (const auto& [type, data] : types)
        line += type.toUtf8() + '=' + data.toBase64() + ';';
    return line;
}

// The clipboard as the helper reads it: type to bytes.
QMap<QString, QByteArray> helperClipboard(X11Helper& helper)
{
    helper.send("dump");
    QMap<QString, QByteArray> out;
    for (;;) {
        const auto line = helper.waitFor("");
        if (!line || *line == "end")
            return out;
        if (!line->startsWith("format "))
            continue;
        const QList<QByteArray> parts = line->mid(7).split(' ');
        out.insert(QString::fromUtf8(parts.value(0)), QByteArray::fromBase64(parts.value(1)));
    }
}

// The result of an operation, once it ended in real time (the main thread runs meanwhile).
template <class T>
T finished(const Task<T>& task)
{
    EXPECT_TRUE(waitUntil([&] { return task.isDone(); }));
    return task.await();
}

struct RealServices {
    std::shared_ptr<platform::X11Display> display = platform::X11Display::open();
    std::shared_ptr<platform::PostedKeyLedger> ledger = std::make_shared<platform::PostedKeyLedger>();
    platform::QtClipboard clipboard;
    platform::XTestKeyPoster poster{display, ledger};
    platform::FakeAccessibility accessibility;
    platform::EwmhWorkspace workspace{display};
    ClockWaiter waiter;
    Inserter inserter{Inserter::Services{clipboard, poster, poster, accessibility, workspace, waiter, nullptr}};
};

class PasteIntoAnotherProcess : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server of the test run";
        ASSERT_TRUE(helper.start(QStringLiteral("InsertionHelper.Run"))) << "the helper's field did not get the focus";
        ASSERT_TRUE(waitUntil([&] {
            const auto front = services.workspace.frontmost();
            return front && front->pid == helper.pid();
        })) << "the helper is not the front application";
    }

    // The user's clipboard, owned by the helper, with a password manager's hint.
    void userCopies()
    {
        const qint64 before = services.clipboard.changeCount();
        helper.send(ownLine({{QStringLiteral("text/plain"), QByteArrayLiteral("user text")},
                             {QStringLiteral("text/html"), QByteArrayLiteral("<b>user</b>")},
                             {Types::kdePasswordManagerHint, Types::kdeSecret}}));
        ASSERT_TRUE(helper.waitFor("owned"));
        ASSERT_TRUE(waitUntil([&] { return services.clipboard.changeCount() > before; }));
    }

    Inserter::Target helperField()
    {
        Inserter::Target target;
        target.verdict = Inserter::Target::Verdict::editable;
        target.pid = helper.pid();
        return target;
    }

    X11Helper helper;
    RealServices services;
};

TEST_F(PasteIntoAnotherProcess, TheFieldGetsTheTextAndTheUsersClipboardComesBack)
{
    userCopies();
    services.inserter.bundleID = QStringLiteral("com.kelm.tovik");
    const qint64 before = services.clipboard.changeCount();
    EXPECT_EQ(finished(services.inserter.insert(QStringLiteral("dictated words"), helperField(), false)), Inserter::Mode::pasted);
    EXPECT_TRUE(waitUntil([&] { return helper.fieldText() == QStringLiteral("dictated words"); }))
        << helper.fieldText().toStdString();
    EXPECT_TRUE(services.inserter.ledger().isOwn(services.clipboard.changeCount()))
        << "our writes are in the ledger, counted as they happen";
    EXPECT_GT(services.clipboard.changeCount(), before);

    const QMap<QString, QByteArray> back = helperClipboard(helper);
    EXPECT_EQ(back.value(QStringLiteral("text/plain")), QByteArrayLiteral("user text"));
    EXPECT_EQ(back.value(QStringLiteral("text/html")), QByteArrayLiteral("<b>user</b>"));
    EXPECT_EQ(back.value(Types::kdePasswordManagerHint), Types::kdeSecret) << "the marker survives";
    EXPECT_FALSE(back.contains(Types::transient)) << "our marked item is gone";
}

TEST_F(PasteIntoAnotherProcess, TheSelectionIsCopiedAndTheClipboardPutBack)
{
    userCopies();
    helper.send("set " + QByteArrayLiteral("selected words").toBase64());
    const Inserter::CopyAnswer answer = finished(services.inserter.copySelection(helper.pid()));
    EXPECT_EQ(answer.status, Inserter::CopyAnswer::Status::sent);
    EXPECT_EQ(answer.copy, CommandSelection::Copy::ofText(QStringLiteral("selected words"), std::nullopt));
    const QMap<QString, QByteArray> back = helperClipboard(helper);
    EXPECT_EQ(back.value(QStringLiteral("text/plain")), QByteArrayLiteral("user text"));
    EXPECT_EQ(back.value(Types::kdePasswordManagerHint), Types::kdeSecret);
}

TEST_F(PasteIntoAnotherProcess, AFieldThatTakesNoTextGetsItOnTheClipboard)
{
    Inserter::Target target = helperField();
    target.verdict = Inserter::Target::Verdict::notEditable;
    EXPECT_EQ(finished(services.inserter.insert(QStringLiteral("for later"), target, false)), Inserter::Mode::copied);
    EXPECT_EQ(helperClipboard(helper).value(QStringLiteral("text/plain")), QByteArrayLiteral("for later"));
    EXPECT_EQ(helper.fieldText(), QString());
}

} // namespace
} // namespace tovik::test
