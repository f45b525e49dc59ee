#include "platform/keys/key_event.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/clipboard/clipboard.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/x11_key_source.h"
#include "platform/linux/xkb_layout_source.h"
#include "platform/linux/xtest_key_poster.h"
#include "platform/workspace/workspace.h"
#include "support/x11_helper_app.h"

#include <QFileInfo>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TOVIK_X11_HELPER_TEST(PlatformHelper)

using test::waitUntil;

class X11Services : public testing::Test {
protected:
    void SetUp() override
    {
        if (!display)
            GTEST_SKIP() << "needs the X server of the test run";
        source.setOnEvent([this](const KeyEvent& event) { events.append(event); });
        ASSERT_TRUE(source.start());
        ASSERT_TRUE(helper.start(QStringLiteral("PlatformHelper.Run")));
    }

    // A key pressed by someone else (the user, or a tool such as xdotool) through XTest.
    void userKey(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(display->get(), XKeysymToKeycode(display->get(), sym), down ? True : False, CurrentTime);
        XSync(display->get(), False);
    }

    bool waitForEvents(qsizetype count)
    {
        return waitUntil([&] { return events.size() >= count; }, std::chrono::seconds(5));
    }

    std::shared_ptr<X11Display> display = X11Display::open();
    std::shared_ptr<PostedKeyLedger> ledger = std::make_shared<PostedKeyLedger>();
    X11KeySource source{ledger};
    XTestKeyPoster poster{display, ledger};
    QList<KeyEvent> events;
    test::X11Helper helper;
};

TEST_F(X11Services, OurOwnKeysAreSyntheticAndTheUsersAreNot)
{
    const quint32 v = XKeysymToKeycode(display->get(), XK_v);
    ASSERT_TRUE(poster.post({v, KeyModifier::Control}));
    ASSERT_TRUE(waitForEvents(4));
    const QList<KeyEventKind> kinds{KeyEventKind::FlagsChanged, KeyEventKind::KeyDown, KeyEventKind::KeyUp,
                                    KeyEventKind::FlagsChanged};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
        EXPECT_TRUE(events[i].synthetic) << i;
        EXPECT_EQ(events[i].modifiers, KeyModifiers()) << "our Control is not the user's";
    }
    EXPECT_EQ(events[1].keyCode, v);
    EXPECT_EQ(ledger->pending(), 0);

    events.clear();
    userKey(XK_Shift_L, true);
    userKey(XK_a, true);
    userKey(XK_a, false);
    userKey(XK_Shift_L, false);
    ASSERT_TRUE(waitForEvents(4));
    for (const KeyEvent& event : std::as_const(events))
        EXPECT_FALSE(event.synthetic);
    EXPECT_EQ(events[0].kind, KeyEventKind::FlagsChanged);
    EXPECT_EQ(events[0].modifiers, KeyModifiers(KeyModifier::Shift));
    EXPECT_EQ(events[1].kind, KeyEventKind::KeyDown);
    EXPECT_EQ(events[1].keySym, quint32(XK_a));
    EXPECT_EQ(events[1].modifiers, KeyModifiers(KeyModifier::Shift));
    EXPECT_EQ(events[3].modifiers, KeyModifiers());
    EXPECT_TRUE(waitUntil([&] { return helper.fieldText() == QStringLiteral("A"); }));
}

TEST_F(X11Services, TheRightAltKeyIsTheTriggersModifier)
{
    userKey(XK_Alt_R, true);
    userKey(XK_Alt_R, false);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events[0].kind, KeyEventKind::FlagsChanged);
    EXPECT_EQ(events[0].modifiers, KeyModifiers(KeyModifier::Alt) | KeyModifier::RightAlt);
    EXPECT_EQ(events[1].modifiers, KeyModifiers());
}

TEST_F(X11Services, ThePasteLastChordIsSwallowedAndStillSeen)
{
    EXPECT_FALSE(source.isListenOnly());
    helper.send("own text/plain=" + QByteArrayLiteral("clip").toBase64() + ';');
    ASSERT_TRUE(helper.waitFor("owned"));
    userKey(XK_Control_L, true);
    userKey(XK_Super_L, true);
    userKey(XK_v, true);
    userKey(XK_v, false);
    userKey(XK_Super_L, false);
    userKey(XK_Control_L, false);
    ASSERT_TRUE(waitForEvents(6));
    EXPECT_EQ(events[2].kind, KeyEventKind::KeyDown);
    EXPECT_EQ(events[2].modifiers, KeyModifiers(KeyModifier::Control) | KeyModifier::Super);
    // An ordinary Control-V does reach the field, so the chord above was held back.
    userKey(XK_Control_L, true);
    userKey(XK_v, true);
    userKey(XK_v, false);
    userKey(XK_Control_L, false);
    EXPECT_TRUE(waitUntil([&] { return helper.fieldText() == QStringLiteral("clip"); }));
}

TEST_F(X11Services, EscapeIsGrabbedOnlyWhenAsked)
{
    source.setEscapeGrabbed(true);
    EXPECT_TRUE(source.isEscapeGrabbed());
    EXPECT_FALSE(source.isListenOnly());
    userKey(XK_Escape, true);
    userKey(XK_Escape, false);
    ASSERT_TRUE(waitForEvents(2)) << "a grabbed key is still reported";
    EXPECT_EQ(events[0].keySym, quint32(XK_Escape));
    source.setEscapeGrabbed(false);
}

TEST_F(X11Services, TheClipboardCountsEveryChange)
{
    QtClipboard clipboard;
    const qint64 start = clipboard.changeCount();
    clipboard.write({{{ClipboardTypes::plainText, QByteArrayLiteral("ours")}, {ClipboardTypes::transient, QByteArray()}}});
    EXPECT_EQ(clipboard.changeCount(), start + 1) << "our own write counts at once";
    EXPECT_TRUE(clipboard.types().contains(ClipboardTypes::kdePasswordManagerHint)) << "transient content is hidden from managers";
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("ours"));

    helper.send("own text/plain=" + QByteArrayLiteral("theirs").toBase64() + ";text/html=" + QByteArrayLiteral("<p>").toBase64() + ';');
    ASSERT_TRUE(helper.waitFor("owned"));
    ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() > start + 1; }));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("theirs"));
    const QList<ClipboardItem> items = clipboard.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items.first().contains(ClipboardEntry{QStringLiteral("text/html"), QByteArrayLiteral("<p>")}));

    const qint64 beforeClear = clipboard.changeCount();
    clipboard.clear();
    EXPECT_EQ(clipboard.changeCount(), beforeClear + 1);
    EXPECT_TRUE(clipboard.items().isEmpty());
}

TEST_F(X11Services, AnEarlierCopyReportedLateDoesNotCountAsANewChange)
{
    // Another program takes the clipboard, and before our event loop hears of it we write
    // our own content. The late news of their copy is older than what the clipboard holds
    // now: counting it would look like someone wrote after us, and a paste would then keep
    // its text on the clipboard instead of giving the user's back.
    QtClipboard clipboard(display);
    Display* x = display->get();
    const Window theirs = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, XInternAtom(x, "CLIPBOARD", False), theirs, CurrentTime);
    XSync(x, False);

    clipboard.write({{{ClipboardTypes::plainText, QByteArrayLiteral("ours")}}});
    const qint64 afterOurs = clipboard.changeCount();
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(clipboard.changeCount(), afterOurs);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("ours"));
    XDestroyWindow(x, theirs);
    XSync(x, False);
}

TEST_F(X11Services, AClaimTurnedDownIsMadeAgainFromTheEventLoopNotInsideTheWrite)
{
    // Their copy is newer than any time Qt has heard of, so the server turns our first claim
    // down. The write must not run the event loop to catch up (a key event or a click would
    // run inside the paste): the claim is made again once the loop has run.
    QtClipboard clipboard(display);
    Display* x = display->get();
    const Atom selection = XInternAtom(x, "CLIPBOARD", False);
    const Window theirs = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, selection, theirs, CurrentTime);
    XSync(x, False);

    bool ranInside = false;
    QTimer::singleShot(0, [&] { ranInside = true; });
    clipboard.write({{{ClipboardTypes::plainText, QByteArrayLiteral("ours")}}});
    EXPECT_FALSE(ranInside) << "the write ran the event loop";
    EXPECT_TRUE(waitUntil([&] {
        const Window owner = XGetSelectionOwner(x, selection);
        return owner != theirs && owner != None;
    })) << "the claim was not made again";
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("ours"));
    XDestroyWindow(x, theirs);
    XSync(x, False);
}

TEST_F(X11Services, TheFrontApplicationIsTheFocusedWindowsOwner)
{
    EwmhWorkspace workspace(display);
    ASSERT_TRUE(waitUntil([&] {
        const auto front = workspace.frontmost();
        return front && front->pid == helper.pid();
    }));
    const auto front = workspace.frontmost();
    EXPECT_TRUE(front->bundleID && !front->bundleID->isEmpty());
    EXPECT_EQ(workspace.frontWindowTitle(), QStringLiteral("Tovik helper"));
    EXPECT_TRUE(workspace.app(helper.pid()));
    EXPECT_TRUE(front->bundlePath && QFileInfo::exists(*front->bundlePath));
}

TEST_F(X11Services, TheLayoutNamesItsKeys)
{
    XkbLayoutSource layout(display);
    const auto id = layout.currentSourceId();
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->startsWith(QStringLiteral("us"))) << id->toStdString();
    const auto keys = layout.shortcutKeys();
    const auto v = std::find_if(keys.cbegin(), keys.cend(), [](const auto& key) { return key.second == u"v"; });
    ASSERT_NE(v, keys.cend());
    EXPECT_EQ(v->first, XKeysymToKeycode(display->get(), XK_v));
}

TEST_F(X11Services, TheServicesMadeTogetherShareTheirLedger)
{
    LinuxServices services = LinuxServices::create();
    QList<KeyEvent> seen;
    services.keys->setOnEvent([&](const KeyEvent& event) { seen.append(event); });
    ASSERT_TRUE(services.keys->start());
    ASSERT_TRUE(services.poster->post({quint32(XKeysymToKeycode(display->get(), XK_b)), {}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
    EXPECT_TRUE(seen[0].synthetic && seen[1].synthetic);
    EXPECT_EQ(services.workspace->frontmost()->pid, helper.pid());
    EXPECT_TRUE(waitUntil([&] { return helper.fieldText() == QStringLiteral("b"); }));
}

} // namespace
} // namespace tovik::platform
