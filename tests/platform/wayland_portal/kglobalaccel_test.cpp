#include "fake_kglobalaccel.h"

#include "platform/keys/key_event.h"
#include "platform/wayland/kglobalaccel_source.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace tovik::platform {
// Named: its helpers share a batch with the portal test's.
namespace kglobalaccel_test {
namespace {

using testing::FakeKGlobalAccel;
using testing::TestBus;

bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    return test::waitUntil(done, std::chrono::milliseconds(ms));
}

QDBusConnection newRun(const TestBus& bus)
{
    static int runs = 0;
    return bus.connect(QStringLiteral("accel-run-%1").arg(++runs));
}

const int metaSuperR = int(Qt::MetaModifier) | Qt::Key_Super_R;
const int metaF9 = int(Qt::MetaModifier) | Qt::Key_F9;

class KGlobalAccel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isUp()) << "dbus-daemon did not start";
        accel = std::make_unique<FakeKGlobalAccel>(bus);
        ASSERT_TRUE(waitFor([&] { return accel->isUp(); }));
    }
    void TearDown() override { accel.reset(); }

    TestBus bus;
    std::unique_ptr<FakeKGlobalAccel> accel;
};

// The action is registered with the right Super as it reaches kglobalaccel from KWin (the
// modifier already held), first as its default and then as present with the key kept from an
// earlier run allowed to win; pressed and released are the key's press and release; another
// program's signals are not ours; at the end the action goes inactive and frees the key.
TEST_F(KGlobalAccel, BindsTheKeyAndBringsThePressAndRelease)
{
    QList<KeyEvent> events;
    {
        KGlobalAccelSource source(newRun(bus), [] { return QStringLiteral("fn"); });
        source.setOnEvent([&](const KeyEvent& event) { events.append(event); });
        ASSERT_TRUE(source.start());
        EXPECT_TRUE(source.isListenOnly()) << "the desktop owns the key: no Escape is taken";
        ASSERT_TRUE(waitFor([&] { return source.isBound(); }));
        EXPECT_EQ(source.triggerDescription(), QStringLiteral("Right Super"));
        EXPECT_EQ(accel->registered(), QStringList{QStringLiteral("tovik/dictate/Tovik/Dictate (hold to talk)")});
        const QStringList actionId{QStringLiteral("tovik"), QStringLiteral("dictate"), QStringLiteral("Tovik"),
                                   QStringLiteral("Dictate (hold to talk)")};
        EXPECT_EQ(accel->setShortcutCalls(),
                  (QList<FakeKGlobalAccel::Call>{{actionId, {metaSuperR}, 1}, {actionId, {metaSuperR}, 2}}));

        accel->press(QStringLiteral("tovik"), QStringLiteral("dictate"), true);
        accel->press(QStringLiteral("kwin"), QStringLiteral("dictate"), false);
        accel->press(QStringLiteral("tovik"), QStringLiteral("something else"), false);
        accel->press(QStringLiteral("tovik"), QStringLiteral("dictate"), false);
        ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }));
        QCoreApplication::processEvents();
        ASSERT_EQ(events.size(), 2) << "only our action's signals count";
        EXPECT_EQ(events[0].keySym, KeySyms::SuperR);
        EXPECT_TRUE(events[0].modifiers.testFlag(KeyModifier::RightSuper));
        EXPECT_FALSE(events[1].modifiers.testFlag(KeyModifier::RightSuper));
        source.stop();
        EXPECT_TRUE(waitFor([&] { return !accel->inactive().isEmpty(); }));
    }
}

// The key the user gave our action in System Settings wins over ours at start; a key chosen
// later in Tovik replaces it. The right Alt, which KWin cannot tell from the left, is not bound:
// said, and the key bound before it cleared.
TEST_F(KGlobalAccel, TheUsersKeptKeyWinsUntilAnotherIsChosen)
{
    accel->setBehaviour({.kept = {metaF9}});
    QString trigger = QStringLiteral("fn");
    KGlobalAccelSource source(newRun(bus), [&] { return trigger; });
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(waitFor([&] { return source.isBound(); }));
    EXPECT_EQ(source.triggerDescription(), QStringLiteral("Meta+F9"));

    accel->setBehaviour({});
    source.triggerChanged();
    ASSERT_TRUE(waitFor([&] { return source.triggerDescription() == QStringLiteral("Right Super"); }));
    EXPECT_TRUE(source.isBound());
    EXPECT_EQ(accel->setShortcutCalls().last().keys, QList<int>{metaSuperR});
    EXPECT_EQ(accel->setShortcutCalls().last().flags, 2u | 4u) << "the kept key is replaced";

    QStringList refusals;
    source.onRefused = [&](const QString& why) { refusals.append(why); };
    trigger = QStringLiteral("rightOption");
    source.triggerChanged();
    EXPECT_EQ(refusals, QStringList{QStringLiteral("the desktop's shortcuts cannot tell the right Alt key from the left one; "
                                                   "choose the right Super key in Settings")});
    EXPECT_FALSE(source.isBound());
    ASSERT_TRUE(waitFor([&] { return accel->setShortcutCalls().last().keys.isEmpty(); })) << "the right Super stays bound";
    EXPECT_EQ(accel->setShortcutCalls().last().flags, 2u | 4u);
}

// A key another shortcut holds is answered with none: that is said, once, and not taken for a
// binding; a desktop without the service says so too. `tovik --trigger` works either way.
TEST_F(KGlobalAccel, ARefusalIsSaidOnceAndTheCommandStillWorks)
{
    const struct {
        const char* name;
        QString trigger;
        bool serviceUp;
        QString why;
        KeyModifier moved;
    } cases[] = {
        {"the key is another shortcut's", QStringLiteral("fn"), true,
         QStringLiteral("the desktop bound no key; another shortcut may hold it"), KeyModifier::RightSuper},
        {"the right Alt, not told from the left", QStringLiteral("rightOption"), true,
         QStringLiteral("the desktop's shortcuts cannot tell the right Alt key from the left one; choose the right Super key in Settings"),
         KeyModifier::RightAlt},
        {"no kglobalaccel on the bus", QStringLiteral("fn"), false, {}, KeyModifier::RightSuper},
    };
    for (const auto& c : cases) {
        if (c.serviceUp)
            accel->setBehaviour({.heldByOthers = {metaSuperR}});
        else
            accel.reset();
        QStringList refusals;
        QList<KeyEvent> events;
        KGlobalAccelSource source(newRun(bus), [&] { return c.trigger; });
        source.onRefused = [&](const QString& why) { refusals.append(why); };
        source.setOnEvent([&](const KeyEvent& event) { events.append(event); });
        ASSERT_TRUE(source.start()) << c.name;
        ASSERT_TRUE(waitFor([&] { return !refusals.isEmpty(); })) << c.name;
        EXPECT_FALSE(source.isBound()) << c.name;
        if (!c.why.isEmpty()) {
            EXPECT_EQ(refusals[0], c.why) << c.name;
        }
        source.triggerChanged();
        waitFor([] { return false; }, 300);
        EXPECT_EQ(refusals.size(), 1) << c.name << ": said once";

        source.trigger(TriggerCommand::toggle);
        source.trigger(TriggerCommand::toggle);
        ASSERT_EQ(events.size(), 2) << c.name;
        EXPECT_TRUE(events[0].modifiers.testFlag(c.moved)) << c.name;
    }
}

} // namespace
} // namespace kglobalaccel_test
} // namespace tovik::platform
