// Notices through the desktop's notification server, against a server of the test's own on
// a private bus speaking org.freedesktop.Notifications.
#include "fake_portal.h"

#include "platform/linux/desktop_notifications.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <chrono>
#include <optional>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace tovik::platform {
namespace {

using testing::TestBus;

// Answers Notify with ids 7, 8, ... and keeps what it was asked.
class FakeNotificationServer final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QStringLiteral("GetCapabilities") && capabilities) {
            connection.send(message.createReply(*capabilities));
            return true;
        }
        if (message.member() == QStringLiteral("CloseNotification")) {
            closed.append(message.arguments().value(0).toUInt());
            connection.send(message.createReply());
            return true;
        }
        if (message.member() != QStringLiteral("Notify"))
            return false;
        calls.append(message.arguments());
        connection.send(message.createReply(uint(6 + calls.size())));
        return true;
    }
    QList<QList<QVariant>> calls;
    QList<uint> closed;
    std::optional<QStringList> capabilities; // none: GetCapabilities is not answered
};

// The test's own bus with the fake server on it, and the connection the notices go out on.
struct NotificationBus {
    TestBus bus;
    QDBusConnection server = bus.connect(QStringLiteral("notification-server"));
    FakeNotificationServer fake;
    bool up = bus.isUp() && server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake)
              && server.registerService(QStringLiteral("org.freedesktop.Notifications"))
              && bus.connect(QStringLiteral("notifying-run")).isConnected();
    ~NotificationBus()
    {
        server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notifying-run"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
    }
};

TEST(DesktopNotifications, EachNoticeReplacesTheOneBeforeAndShowsItsTextAsWritten)
{
    TestBus bus;
    ASSERT_TRUE(bus.isUp()) << "dbus-daemon did not start";
    QDBusConnection server = bus.connect(QStringLiteral("notification-server"));
    FakeNotificationServer fake;
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    bus.connect(QStringLiteral("notifying-run"));

    DesktopNotifications notifications(QStringLiteral("notifying-run"));
    notifications.notify(QStringLiteral("Tovik types instead of pasting here"), QStringLiteral("Text <b>&</b> more"), 10);
    ASSERT_TRUE(test::waitUntil([&] { return notifications.lastId() == 7; }, std::chrono::milliseconds(3000)));
    notifications.notify(QStringLiteral("Tovik can't see your dictation key"), QStringLiteral("Reopen Tovik"), 0);
    ASSERT_TRUE(test::waitUntil([&] { return notifications.lastId() == 8; }, std::chrono::milliseconds(3000)));

    ASSERT_EQ(fake.calls.size(), 2);
    const QList<QVariant>& first = fake.calls[0];
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0].toString(), QStringLiteral("Tovik"));
    EXPECT_EQ(first[1].toUInt(), 0u) << "the first notice replaced something";
    EXPECT_EQ(first[3].toString(), QStringLiteral("Tovik types instead of pasting here"));
    EXPECT_EQ(first[4].toString(), QStringLiteral("Text &lt;b&gt;&amp;&lt;/b&gt; more")) << "read as markup";
    EXPECT_EQ(first[7].toInt(), 10000);
    const QList<QVariant>& second = fake.calls[1];
    EXPECT_EQ(second[1].toUInt(), 7u) << "a second banner stacked on the first";
    EXPECT_EQ(second[7].toInt(), 0) << "a notice that waits expired";

    server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notifying-run"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
}

// A quick tap: the outcome is asked for before the server has given the listening notice's id.
// It goes out once the id is known and replaces it, and a close then takes the outcome away.
TEST(DesktopNotifications, ANoticeAskedForBeforeTheIdIsKnownReplacesAndACloseTakesItAway)
{
    NotificationBus run;
    ASSERT_TRUE(run.up) << "the test's bus or its notification server did not start";
    DesktopNotifications notifications(QStringLiteral("notifying-run"));
    notifications.notify(QStringLiteral("Listening"), {}, 0);
    notifications.notify(QStringLiteral("Transcript cancelled"), {}, 4); // dropped: the latest wins
    notifications.notify(QStringLiteral("No speech heard"), {}, 4);
    ASSERT_TRUE(test::waitUntil([&] { return run.fake.calls.size() == 2 && notifications.lastId() == 8; },
                                std::chrono::milliseconds(3000)));
    EXPECT_EQ(run.fake.calls[1][1].toUInt(), 7u) << "the outcome stood beside the listening notice";
    EXPECT_EQ(run.fake.calls[1][3].toString(), QStringLiteral("No speech heard"));

    notifications.close();
    ASSERT_TRUE(test::waitUntil([&] { return !run.fake.closed.isEmpty(); }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(run.fake.closed, QList<uint>{8u});
    notifications.close(); // nothing on screen: nothing sent
    notifications.notify(QStringLiteral("Listening"), {}, 0);
    notifications.close(); // before its id: closed once it is known
    ASSERT_TRUE(test::waitUntil([&] { return run.fake.closed.size() == 2; }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(run.fake.calls.size(), 3);
    EXPECT_EQ(run.fake.calls[2][1].toUInt(), 0u) << "a closed notice was replaced";
    EXPECT_EQ(run.fake.closed[1], 9u);
}

// A dictation's state must not pile up in a message tray: where the server keeps notifications
// (GNOME Shell lists "persistence"), it goes out with the "transient" hint; a lasting notice
// (what the user must do) keeps its place there.
TEST(DesktopNotifications, ADictationsStateIsTransientWhereTheServerKeepsNotifications)
{
    struct Case {
        const char* name;
        std::optional<QStringList> capabilities;
        bool transientHinted;
    };
    const Case cases[] = {
        {"GNOME Shell's", QStringList{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup"),
                                       QStringLiteral("icon-static"), QStringLiteral("persistence"), QStringLiteral("sound")},
         true},
        {"no tray", QStringList{QStringLiteral("body"), QStringLiteral("actions")}, false},
        {"no answer", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationBus run;
        ASSERT_TRUE(run.up) << "the test's bus or its notification server did not start";
        run.fake.capabilities = c.capabilities;
        DesktopNotifications notifications(QStringLiteral("notifying-run"));
        // Its answer first, as a dictation comes long after the start.
        test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
        notifications.notify(QStringLiteral("Listening"), {}, 0, DesktopNotifications::Kind::transient);
        ASSERT_TRUE(test::waitUntil([&] { return notifications.lastId() == 7; }, std::chrono::milliseconds(3000)));
        notifications.notify(QStringLiteral("Tovik can't see your dictation key"), QStringLiteral("Reopen Tovik"), 0);
        ASSERT_TRUE(test::waitUntil([&] { return notifications.lastId() == 8; }, std::chrono::milliseconds(3000)));
        ASSERT_EQ(run.fake.calls.size(), 2);
        const QVariantMap state = qdbus_cast<QVariantMap>(run.fake.calls[0][6]);
        EXPECT_EQ(state.value(QStringLiteral("transient")).toBool(), c.transientHinted) << "the dictation's state";
        EXPECT_EQ(state.contains(QStringLiteral("transient")), c.transientHinted);
        EXPECT_FALSE(qdbus_cast<QVariantMap>(run.fake.calls[1][6]).contains(QStringLiteral("transient"))) << "a lasting notice";
    }
}

} // namespace
} // namespace tovik::platform
