#include "fake_portal.h"

#include "platform/clipboard/in_memory_clipboard.h"
#include "platform/keys/trigger_keys.h"
#include "platform/wayland/global_shortcuts_source.h"
#include "platform/wayland/portal_request.h"
#include "platform/wayland/remote_desktop_keyboard.h"
#include "platform/wayland/xkb_keymap.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <linux/input-event-codes.h>

#include "support/test_support.h"

namespace tovik::platform {
namespace {

using testing::FakePortal;
using testing::TestBus;

bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    return test::waitUntil(done, std::chrono::milliseconds(ms));
}

// Each run of the program is a client connection of its own on the test's bus.
QDBusConnection newRun(const TestBus& bus)
{
    static int runs = 0;
    return bus.connect(QStringLiteral("run-%1").arg(++runs));
}

class Portals : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isUp()) << "dbus-daemon did not start";
        portal = std::make_unique<FakePortal>(bus);
        ASSERT_TRUE(waitFor([&] { return portal->isUp(); }));
    }
    void TearDown() override { portal.reset(); }

    TestBus bus;
    std::unique_ptr<FakePortal> portal;
};

TEST_F(Portals, WhatThePortalOffersIsReadAtStart)
{
    const QDBusConnection run = newRun(bus);
    EXPECT_EQ(Portal::interfaceVersion(run, Portal::globalShortcuts), 2u);
    EXPECT_EQ(Portal::property(run, Portal::remoteDesktop, QStringLiteral("AvailableDeviceTypes")).toUInt() & 1, 1u);
    portal->setBehaviour({.globalShortcuts = false, .remoteDesktop = false});
    EXPECT_EQ(Portal::interfaceVersion(run, Portal::globalShortcuts), 0u) << "\"No such interface\" is no portal";
    EXPECT_FALSE(Portal::property(run, Portal::remoteDesktop, QStringLiteral("AvailableDeviceTypes")).isValid());
}

// The shortcut is registered once, with the user's key as the preferred trigger; Activated is
// the press and Deactivated the release; a later run finds it bound and asks nothing; the
// desktop's own dialog changes the key.
TEST_F(Portals, GlobalShortcutsBindOnceAndBringThePressAndRelease)
{
    QList<KeyEvent> events;
    {
        GlobalShortcutsSource source(newRun(bus), [] { return QStringLiteral("fn"); });
        source.setOnEvent([&](const KeyEvent& event) { events.append(event); });
        ASSERT_TRUE(source.start());
        EXPECT_TRUE(source.isListenOnly()) << "the portal takes no Escape";
        ASSERT_TRUE(waitFor([&] { return source.isBound(); }));
        ASSERT_EQ(portal->bound().size(), 1);
        EXPECT_EQ(portal->bound()[0].id, GlobalShortcutsSource::shortcutId);
        EXPECT_EQ(portal->bound()[0].preferredTrigger, QStringLiteral("Super_R"));
        EXPECT_EQ(source.triggerDescription(), QStringLiteral("Press Super_R"));

        portal->press(GlobalShortcutsSource::shortcutId, true);
        portal->press(QStringLiteral("someone-else"), false);
        portal->press(GlobalShortcutsSource::shortcutId, false);
        ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }));
        EXPECT_EQ(events[0].kind, KeyEventKind::FlagsChanged);
        EXPECT_EQ(events[0].keySym, KeySyms::SuperR);
        EXPECT_TRUE(events[0].modifiers.testFlag(KeyModifier::RightSuper));
        EXPECT_FALSE(events[1].modifiers.testFlag(KeyModifier::RightSuper));

        EXPECT_TRUE(source.configure());
        EXPECT_TRUE(waitFor([&] { return portal->configureCalls() == 1; }));
    }
    EXPECT_EQ(portal->bindCalls(), 1);

    // The next run: the desktop already holds the shortcut.
    events.clear();
    GlobalShortcutsSource again(newRun(bus), [] { return QStringLiteral("fn"); });
    again.setOnEvent([&](const KeyEvent& event) { events.append(event); });
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(waitFor([&] { return again.isBound(); }));
    EXPECT_EQ(portal->bindCalls(), 1) << "bound again";
    portal->press(GlobalShortcutsSource::shortcutId, true);
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));

    // Another key chosen in Settings is offered to the desktop as the new preference.
    again.triggerChanged();
    ASSERT_TRUE(waitFor([&] { return portal->bindCalls() == 2; }));
    EXPECT_TRUE(waitFor([&] { return again.isBound(); }));
    EXPECT_FALSE(events.last().modifiers.testFlag(KeyModifier::RightSuper)) << "a held key is let go when the key changes";
}

TEST_F(Portals, ARefusedShortcutIsSaidOnceAndTheCommandStillWorks)
{
    portal->setBehaviour({.bindResponse = Portal::cancelled});
    QStringList refusals;
    QList<KeyEvent> events;
    GlobalShortcutsSource source(newRun(bus), [] { return QStringLiteral("rightOption"); });
    source.onRefused = [&](const QString& why) { refusals.append(why); };
    source.setOnEvent([&](const KeyEvent& event) { events.append(event); });
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(waitFor([&] { return !refusals.isEmpty(); }));
    EXPECT_FALSE(source.isBound());
    EXPECT_EQ(refusals, QStringList{QStringLiteral("the shortcut was declined")});
    EXPECT_TRUE(portal->bound().isEmpty());
    source.trigger(TriggerCommand::toggle);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].keySym, KeySyms::AltR);

    // Granted with nothing bound is no binding.
    portal->setBehaviour({.bindsNothing = true});
    QStringList unbound;
    GlobalShortcutsSource empty(newRun(bus), [] { return QStringLiteral("fn"); });
    empty.onRefused = [&](const QString& why) { unbound.append(why); };
    ASSERT_TRUE(empty.start());
    ASSERT_TRUE(waitFor([&] { return !unbound.isEmpty(); }));
    EXPECT_FALSE(empty.isBound());
    EXPECT_EQ(unbound, QStringList{QStringLiteral("the desktop bound no shortcut")});

    // A portal without the dialog (version 1) says so instead of pretending.
    portal->setBehaviour({.globalShortcutsVersion = 1});
    GlobalShortcutsSource old(newRun(bus), [] { return QStringLiteral("fn"); });
    ASSERT_TRUE(old.start());
    ASSERT_TRUE(waitFor([&] { return old.isBound(); }));
    EXPECT_FALSE(old.configure());
}

struct Keyboard {
    InMemoryClipboard clipboard;
    QString token; // what the program kept on disk
    std::unique_ptr<RemoteDesktopKeyboard> keys;
    QStringList refusals;

    void make(const QDBusConnection& run, bool typing)
    {
        auto keymap = XkbKeymap::fromNames({QStringLiteral("evdev"), QStringLiteral("pc105"), QStringLiteral("us"), {}, {}});
        keys = std::make_unique<RemoteDesktopKeyboard>(run, keymap, typing ? &clipboard : nullptr,
                                                       RemoteDesktopKeyboard::TokenStore{[this] { return token; },
                                                                                         [this](const QString& t) { token = t; }});
        keys->onRefused = [this](const QString& why) { refusals.append(why); };
        keys->start();
    }
};

// One consent, and the restore token kept, so the next run asks nothing; the keyboard alone
// is asked for, kept until revoked. Chords go as evdev codes with their modifiers around them.
TEST_F(Portals, RemoteDesktopAsksOnceAndPostsKeyCodes)
{
    Keyboard first;
    first.make(newRun(bus), false);
    EXPECT_FALSE(first.keys->post({0, {}, KeySyms::Return})) << "nothing is posted before the session starts";
    ASSERT_TRUE(waitFor([&] { return first.keys->isReady(); }));
    EXPECT_EQ(portal->consentDialogs(), 1);
    EXPECT_EQ(portal->lastSelectDevices().value(QStringLiteral("types")).toUInt(), 1u);
    EXPECT_EQ(portal->lastSelectDevices().value(QStringLiteral("persist_mode")).toUInt(), 2u);
    EXPECT_EQ(first.token, portal->lastIssuedToken());

    ASSERT_TRUE(first.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    const QList<FakePortal::Key> paste{{QStringLiteral("keycode"), KEY_LEFTCTRL, true},
                                       {QStringLiteral("keycode"), KEY_V, true},
                                       {QStringLiteral("keycode"), KEY_V, false},
                                       {QStringLiteral("keycode"), KEY_LEFTCTRL, false}};
    ASSERT_TRUE(waitFor([&] { return portal->keys().size() == 4; }));
    EXPECT_EQ(portal->keys(), paste);
    first.keys.reset();

    Keyboard second;
    second.token = first.token;
    second.make(newRun(bus), false);
    ASSERT_TRUE(waitFor([&] { return second.keys->isReady(); }));
    EXPECT_EQ(portal->consentDialogs(), 1) << "asked again despite the token";
    EXPECT_EQ(portal->restoreTokensSeen(), QStringList({QString(), first.token}));
    EXPECT_NE(second.token, first.token) << "the spent token was kept instead of the fresh one";
    EXPECT_EQ(second.token, portal->lastIssuedToken());
}

// Where no clipboard can be set, a paste chord types the text key by key, in order, each on a
// key of the layout (US here: shifted ones too); text with a character the layout has no key
// for is not typed at all, and the post says so. Other strokes pass as codes.
TEST_F(Portals, RemoteDesktopTypesThePasteKeyByKey)
{
    Keyboard keyboard;
    keyboard.make(newRun(bus), true);
    ASSERT_TRUE(waitFor([&] { return keyboard.keys->isReady(); }));
    keyboard.clipboard.write({textItem(QStringLiteral("Hi, ~you?\n"))});
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    // Each character by its key's code, a shifted one inside Shift's press and release.
    QList<FakePortal::Key> typed;
    const QString code = QStringLiteral("keycode");
    for (const auto& [key, shifted] : std::vector<std::pair<int, bool>>{{KEY_H, true}, {KEY_I, false}, {KEY_COMMA, false},
                                                                        {KEY_SPACE, false}, {KEY_GRAVE, true}, {KEY_Y, false},
                                                                        {KEY_O, false}, {KEY_U, false}, {KEY_SLASH, true},
                                                                        {KEY_ENTER, false}}) {
        if (shifted)
            typed.append({code, KEY_LEFTSHIFT, true});
        typed.append({{code, key, true}, {code, key, false}});
        if (shifted)
            typed.append({code, KEY_LEFTSHIFT, false});
    }
    ASSERT_TRUE(waitFor([&] { return portal->keys().size() >= typed.size(); }));
    EXPECT_EQ(portal->keys(), typed);

    for (const QString& text : {QStringLiteral("Hé"), QStringLiteral("done ✓"), QStringLiteral("日本")}) {
        portal->clearKeys();
        keyboard.clipboard.write({textItem(text)});
        EXPECT_FALSE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'})) << text.toStdString();
        EXPECT_FALSE(waitFor([&] { return !portal->keys().isEmpty(); }, 150)) << text.toStdString() << ": typed in part";
    }

    portal->clearKeys();
    ASSERT_TRUE(keyboard.keys->post({0, {}, KeySyms::Return}));
    ASSERT_TRUE(waitFor([&] { return portal->keys().size() == 2; }));
    EXPECT_EQ(portal->keys()[0], (FakePortal::Key{QStringLiteral("keycode"), KEY_ENTER, true}));
}

// A kept consent the desktop no longer honours is forgotten and the user asked afresh, once;
// the fresh token is kept.
TEST_F(Portals, RemoteDesktopAsksAgainWhenTheKeptConsentFails)
{
    Keyboard first;
    first.make(newRun(bus), false);
    ASSERT_TRUE(waitFor([&] { return first.keys->isReady(); }));
    first.keys.reset();

    portal->setBehaviour({.restoreResponse = Portal::failed});
    Keyboard second;
    second.token = first.token;
    second.make(newRun(bus), false);
    ASSERT_TRUE(waitFor([&] { return second.keys->isReady(); }));
    EXPECT_TRUE(second.refusals.isEmpty()) << second.refusals.join(u',').toStdString();
    EXPECT_EQ(portal->consentDialogs(), 2);
    EXPECT_EQ(portal->restoreTokensSeen(), QStringList({QString(), first.token, QString()}));
    EXPECT_EQ(second.token, portal->lastIssuedToken());
}

// The keys of a chord go in order and each one pressed is let go, even when the program ends
// in the middle of the chord: a key left down would repeat in the application in front.
TEST_F(Portals, RemoteDesktopReleasesEveryKeyItPressed)
{
    Keyboard keyboard;
    keyboard.make(newRun(bus), false);
    ASSERT_TRUE(waitFor([&] { return keyboard.keys->isReady(); }));
    const QList<FakePortal::Key> paste{{QStringLiteral("keycode"), KEY_LEFTCTRL, true},
                                       {QStringLiteral("keycode"), KEY_V, true},
                                       {QStringLiteral("keycode"), KEY_V, false},
                                       {QStringLiteral("keycode"), KEY_LEFTCTRL, false}};
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    ASSERT_TRUE(waitFor([&] { return portal->keys().size() == 8; }));
    EXPECT_EQ(portal->keys(), paste + paste);

    // The program ends in the middle of the chord: what went down is let go, nothing more.
    portal->clearKeys();
    portal->setBehaviour({.keyAnswerMs = 20});
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    ASSERT_TRUE(waitFor([&] { return !portal->keys().isEmpty(); }));
    keyboard.keys.reset();
    const QList<FakePortal::Key> sent = portal->keys();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.front(), paste.front());
    QList<int> down;
    for (const FakePortal::Key& key : sent) {
        if (key.down) {
            down.append(key.value);
            continue;
        }
        ASSERT_FALSE(down.isEmpty()) << "a key let go that was never pressed";
        EXPECT_EQ(down.takeLast(), key.value) << "let go out of turn";
    }
    EXPECT_TRUE(down.isEmpty()) << "a key left down";
}

// A key's release goes out with its press: with our event loop held at once after the post (a
// busy main thread), the key is let go all the same, and never left down into the application's
// key repeat: a lone key, and the first character of a typed text.
TEST_F(Portals, RemoteDesktopLetsAKeyGoWithoutWaitingOnItsEventLoop)
{
    // The portal's keys as they come, without a turn of this thread's event loop.
    const auto arrivedUnattended = [&](qsizetype count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (portal->keys().size() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return portal->keys();
    };
    const QString code = QStringLiteral("keycode");
    Keyboard keyboard;
    keyboard.make(newRun(bus), true);
    ASSERT_TRUE(waitFor([&] { return keyboard.keys->isReady(); }));
    ASSERT_TRUE(keyboard.keys->post({0, {}, KeySyms::Return}));
    EXPECT_EQ(arrivedUnattended(2), (QList<FakePortal::Key>{{code, KEY_ENTER, true}, {code, KEY_ENTER, false}}));

    ASSERT_TRUE(waitFor([&] { return !keyboard.keys->typing(); }));
    portal->clearKeys();
    keyboard.clipboard.write({textItem(QStringLiteral("ab"))});
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    EXPECT_EQ(arrivedUnattended(2).mid(0, 2), (QList<FakePortal::Key>{{code, KEY_A, true}, {code, KEY_A, false}}));
}

// The portal handles calls that come together in any order (a release went ahead of its press
// and the key repeated): each key call waits for the portal's answer to the one before, however
// slowly it answers, a chord's and a typed text's alike.
TEST_F(Portals, RemoteDesktopSendsOneKeyCallAtATime)
{
    portal->setBehaviour({.keyAnswerMs = 15});
    Keyboard keyboard;
    keyboard.make(newRun(bus), true);
    ASSERT_TRUE(waitFor([&] { return keyboard.keys->isReady(); }));
    const QString code = QStringLiteral("keycode");
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Alt), KeySyms::Return}));
    keyboard.clipboard.write({textItem(QStringLiteral("Ab"))});
    ASSERT_TRUE(keyboard.keys->post({0, KeyModifiers(KeyModifier::Control), 'v'}));
    const QList<FakePortal::Key> sent{{code, KEY_LEFTALT, true},   {code, KEY_ENTER, true}, {code, KEY_ENTER, false},
                                      {code, KEY_LEFTALT, false},  {code, KEY_LEFTSHIFT, true}, {code, KEY_A, true},
                                      {code, KEY_A, false},        {code, KEY_LEFTSHIFT, false}, {code, KEY_B, true},
                                      {code, KEY_B, false}};
    ASSERT_TRUE(waitFor([&] { return !keyboard.keys->typing(); }));
    EXPECT_EQ(portal->keys(), sent);
    EXPECT_EQ(portal->mostKeyCallsAtOnce(), 1);
}

TEST_F(Portals, ARefusedOrRevokedKeyboardPostsNothingAndSaysSo)
{
    portal->setBehaviour({.startResponse = Portal::cancelled});
    Keyboard refused;
    refused.make(newRun(bus), false);
    ASSERT_TRUE(waitFor([&] { return !refused.refusals.isEmpty(); }));
    EXPECT_EQ(refused.refusals, QStringList{QStringLiteral("the keyboard was declined")});
    EXPECT_FALSE(refused.keys->isReady());
    EXPECT_FALSE(refused.keys->post({0, {}, KeySyms::Return}));
    EXPECT_TRUE(refused.token.isEmpty());

    portal->setBehaviour({});
    Keyboard revoked;
    revoked.make(newRun(bus), false);
    ASSERT_TRUE(waitFor([&] { return revoked.keys->isReady(); }));
    portal->closeRemoteDesktop();
    ASSERT_TRUE(waitFor([&] { return !revoked.keys->isReady(); }));
    EXPECT_EQ(revoked.refusals, QStringList{QStringLiteral("the session was closed")});
    EXPECT_FALSE(revoked.keys->post({0, {}, KeySyms::Return})) << "a closed session reported as typed";
}

} // namespace
} // namespace tovik::platform
