// Notices through the desktop's notification server, against a server of the test's own on
// a private bus speaking org.freedesktop.Notifications.
#include "fake_portal.h"

#include "platform/linux/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <chrono>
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
        if (message.member() != QStringLiteral("Notify"))
            return false;
        calls.append(message.arguments());
        connection.send(message.createReply(uint(6 + calls.size())));
        return true;
    }
    QList<QList<QVariant>> calls;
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

} // namespace
} // namespace tovik::platform
