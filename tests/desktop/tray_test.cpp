// The status item on a desktop whose panel speaks the StatusNotifierItem protocol: the item
// registers with the panel's watcher, and the panel reads its menu over com.canonical.dbusmenu
// the way a panel does (AboutToShow, then GetLayout) and clicks an entry.

#include "app/shell/status_item.h"
#include "app/shell/status_menu.h"
#include "app/shell/status_fake_menu_target.h"
#include "fake_status_watcher.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <gtest/gtest.h>

namespace tovik::desktop {
namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

MenuNode readNode(const QDBusArgument& argument)
{
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.append(readNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

// The panel's side: its own connection, and calls that keep the test's event loop turning
// so that the item (on the main thread) can answer.
class Panel {
public:
    Panel()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tovik-tray-test-panel")))
    {
    }
    ~Panel() { QDBusConnection::disconnectFromBus(QStringLiteral("tovik-tray-test-panel")); }

    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_bus.asyncCall(message, 10000);
        test::waitUntil([&] { return pending.isFinished(); }, std::chrono::seconds(15));
        return pending.reply();
    }

    QVariant property(const QString& service, const QString& path, const QString& interface, const QString& name)
    {
        const QDBusMessage reply = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

private:
    QDBusConnection m_bus;
};

QStringList labels(const MenuNode& menu)
{
    QStringList out;
    for (const MenuNode& node : menu.children)
        out.append(node.properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator")
                       ? QStringLiteral("—")
                       : node.properties.value(QStringLiteral("label")).toString());
    return out;
}

TEST(TrayTest, ItemRegistersWithThePanelAndItsMenuIsReadAndClickedOverDBus)
{
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());

    test::FakeMenuTarget target;
    target.state.microphoneAuthorized = true;
    target.state.accessibilityTrusted = true;
    StatusItem item(target, [] { return false; });
    item.show();
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.items().isEmpty(); }));
    const QString entry = watcher.items().first();
    const QString service = entry.left(entry.indexOf(u'/'));
    const QString path = entry.mid(entry.indexOf(u'/'));

    Panel panel;
    // The idle icon, drawn at 18 and 36 pixels.
    const QDBusArgument pixmaps = panel.property(service, path, itemInterface, QStringLiteral("IconPixmap")).value<QDBusArgument>();
    QList<int> widths;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0, height = 0;
        QByteArray data;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> data;
        pixmaps.endStructure();
        widths.append(width);
        EXPECT_EQ(data.size(), width * height * 4);
    }
    pixmaps.endArray();
    EXPECT_TRUE(widths.contains(18) && widths.contains(36)) << testing::PrintToString(std::vector<int>(widths.begin(), widths.end()));

    const QString menuPath = panel.property(service, path, itemInterface, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());

    // Opening the menu rebuilds it from the state of that moment.
    const auto open = [&] {
        panel.call(service, menuPath, menuInterface, QStringLiteral("AboutToShow"), {0});
        const QDBusMessage reply = panel.call(service, menuPath, menuInterface, QStringLiteral("GetLayout"),
                                              {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().size() == 2 ? readNode(reply.arguments().at(1).value<QDBusArgument>()) : MenuNode{};
    };
    const auto expected = [&] {
        QStringList out;
        for (const MenuRow& row : StatusMenu::rows(target.state))
            out.append(row.isSeparator() ? QStringLiteral("—") : row.title);
        return out;
    };
    MenuNode menu = open();
    EXPECT_EQ(labels(menu), expected());
    EXPECT_TRUE(labels(menu).contains(QStringLiteral("Sign In…")));

    target.state.signedIn = true;
    target.state.email = QStringLiteral("ada@example.com");
    menu = open();
    EXPECT_EQ(labels(menu), expected());
    ASSERT_TRUE(labels(menu).contains(QStringLiteral("ada@example.com")));
    EXPECT_FALSE(menu.children.at(labels(menu).indexOf(QStringLiteral("ada@example.com")))
                     .properties.value(QStringLiteral("enabled"), true)
                     .toBool());

    // A click on "Open Tovik…" reaches the owner.
    const int open_ = menu.children.at(labels(menu).indexOf(QStringLiteral("Open Tovik…"))).id;
    panel.call(service, menuPath, menuInterface, QStringLiteral("Event"),
               {open_, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(test::waitUntil([&] { return target.calls.contains(QStringLiteral("showMain")); }));
}

} // namespace
} // namespace tovik::desktop

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
