#include <gtest/gtest.h>

#include "platform/linux/desktop_motion_setting.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/xsettings_watch.h"
#include "platform/motion/xsettings.h"
#include "support/test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>

namespace tovik::platform {
namespace {

// An XSETTINGS block as a settings manager writes it, in either byte order.
class Block {
public:
    explicit Block(bool bigEndian) : m_big(bigEndian) {}

    Block& integer(const QByteArray& name, qint32 value) { return entry(0, name, [&] { card32(quint32(value)); }); }
    Block& string(const QByteArray& name, const QByteArray& value)
    {
        return entry(1, name, [&] {
            card32(quint32(value.size()));
            m_entries += value + QByteArray(pad(value.size()), '\0');
        });
    }
    Block& color(const QByteArray& name)
    {
        return entry(2, name, [&] { m_entries += QByteArray(8, '\x7f'); });
    }
    QByteArray bytes() const
    {
        QByteArray out(1, m_big ? '\1' : '\0');
        out += QByteArray(3, '\0');
        out += number(7) + number(quint32(m_count)) + m_entries;
        return out;
    }

private:
    static int pad(qsizetype n) { return int((4 - n % 4) % 4); }
    QByteArray number(quint32 v) const
    {
        QByteArray b(4, '\0');
        if (m_big)
            qToBigEndian(v, b.data());
        else
            qToLittleEndian(v, b.data());
        return b;
    }
    void card32(quint32 v) { m_entries += number(v); }
    template <typename Value>
    Block& entry(char type, const QByteArray& name, Value value)
    {
        QByteArray length(2, '\0');
        if (m_big)
            qToBigEndian(quint16(name.size()), length.data());
        else
            qToLittleEndian(quint16(name.size()), length.data());
        m_entries += QByteArray(1, type) + QByteArray(1, '\0') + length + name + QByteArray(pad(name.size()), '\0');
        card32(3); // last-change serial
        value();
        ++m_count;
        return *this;
    }

    bool m_big;
    int m_count = 0;
    QByteArray m_entries;
};

const QByteArray kAnimations = "Gtk/EnableAnimations";

TEST(XSettings, FindsTheIntegerPastOtherEntriesInEitherByteOrderAndRefusesBrokenBlocks)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const QByteArray block = Block(big)
                                     .string("Net/ThemeName", "Adwaita-dark")
                                     .color("Gtk/Color")
                                     .integer("Net/CursorBlink", 1)
                                     .integer(kAnimations, 0)
                                     .bytes();
        EXPECT_EQ(xsettingsInteger(block, kAnimations), 0);
        EXPECT_EQ(xsettingsInteger(block, "Net/CursorBlink"), 1);
        EXPECT_EQ(xsettingsInteger(block, "Net/ThemeName"), std::nullopt); // a string, not an integer
        EXPECT_EQ(xsettingsInteger(block, "Gtk/Missing"), std::nullopt);
        EXPECT_EQ(xsettingsInteger(Block(big).integer(kAnimations, -2).bytes(), kAnimations), -2);
        // Cut anywhere before its value, the block gives nothing (and reads nothing past its end).
        for (qsizetype cut = 0; cut < block.size(); ++cut)
            EXPECT_EQ(xsettingsInteger(block.left(cut), kAnimations), std::nullopt) << cut;
    }
    // A string whose stated length runs past the block, and an unknown entry type.
    QByteArray lying = Block(false).string("Net/ThemeName", "x").integer(kAnimations, 0).bytes();
    qToLittleEndian(quint32(0xFFFFFFF0), lying.data() + 12 + 4 + 16 + 4);
    EXPECT_EQ(xsettingsInteger(lying, kAnimations), std::nullopt);
    QByteArray unknown = Block(false).color("Gtk/Color").integer(kAnimations, 0).bytes();
    unknown[12] = 9;
    EXPECT_EQ(xsettingsInteger(unknown, kAnimations), std::nullopt);
    EXPECT_EQ(xsettingsInteger(QByteArray(), kAnimations), std::nullopt);
}

// A settings manager on the test's X server: owns the screen's XSETTINGS selection and
// keeps the block on its window, as GNOME's, Xfce's or xsettingsd do.
class SettingsManager {
public:
    SettingsManager() : m_x(X11Display::open())
    {
        if (!m_x)
            return;
        Display* d = m_x->get();
        m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        m_selection = XInternAtom(d, ("_XSETTINGS_S" + QByteArray::number(DefaultScreen(d))).constData(), False);
        XSetSelectionOwner(d, m_selection, m_window, CurrentTime);
        XSync(d, False);
    }
    ~SettingsManager()
    {
        if (!m_x)
            return;
        XDestroyWindow(m_x->get(), m_window);
        XSync(m_x->get(), False);
    }
    bool running() const { return m_x != nullptr; }
    void publish(const QByteArray& block)
    {
        Display* d = m_x->get();
        const Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
        XChangeProperty(d, m_window, settings, settings, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(block.constData()), int(block.size()));
        XSync(d, False);
    }

private:
    std::shared_ptr<X11Display> m_x;
    Window m_window = 0;
    Atom m_selection = 0;
};

// The settings manager's word reaches us as the server reports it (at once, on an idle server),
// so each check waits for it.
bool becomes(const std::function<std::optional<bool>()>& read, std::optional<bool> wanted)
{
    return test::waitUntil([&] { return read() == wanted; }, std::chrono::seconds(5));
}

TEST(DesktopMotionSetting, FollowsTheSettingsManagerLiveAndTheEnvironmentOverridesIt)
{
    test::EnvGuard env("TOVIK_REDUCE_MOTION", std::nullopt);
    DesktopMotionSetting setting;
    const auto fromX = [] { return DesktopMotionSetting::fromXSettings(); };
    {
        SettingsManager manager;
        if (!manager.running())
            GTEST_SKIP() << "needs the X server of the test run";
        manager.publish(Block(false).integer(kAnimations, 0).bytes());
        EXPECT_TRUE(becomes(fromX, true));
        EXPECT_TRUE(setting.reduceMotion());
        // Switched back on the desktop: a later read sees it.
        manager.publish(Block(false).string("Net/ThemeName", "Adwaita").integer(kAnimations, 1).bytes());
        EXPECT_TRUE(becomes(fromX, false));
        EXPECT_FALSE(setting.reduceMotion());
        // A manager that does not publish the key says nothing.
        manager.publish(Block(false).integer("Net/CursorBlink", 1).bytes());
        EXPECT_TRUE(becomes(fromX, std::nullopt));

        manager.publish(Block(false).integer(kAnimations, 1).bytes());
        qputenv("TOVIK_REDUCE_MOTION", "1");
        EXPECT_TRUE(setting.reduceMotion());
        qputenv("TOVIK_REDUCE_MOTION", "0");
        manager.publish(Block(false).integer(kAnimations, 0).bytes());
        EXPECT_TRUE(becomes(fromX, true));
        EXPECT_FALSE(setting.reduceMotion());
    }
    // The manager went away with its window.
    EXPECT_TRUE(becomes(fromX, std::nullopt));
}

// Asking the watch sends the server nothing; it follows a manager that comes after it, each
// block the manager publishes, and the manager's end.
TEST(XSettingsWatch, KeepsTheManagersBlockWithoutAskingTheServer)
{
    const std::shared_ptr<X11Display> x = X11Display::open();
    if (!x)
        GTEST_SKIP() << "needs the X server of the test run";
    const auto watch = XSettingsWatch::start(x);
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->block().isEmpty()) << "the test's X server runs no settings manager";
    const auto holds = [&](const QByteArray& block) {
        return test::waitUntil([&] { return watch->block() == block; }, std::chrono::seconds(5));
    };
    {
        SettingsManager manager;
        ASSERT_TRUE(manager.running());
        const QByteArray off = Block(false).integer(kAnimations, 0).bytes();
        manager.publish(off);
        EXPECT_TRUE(holds(off));
        const unsigned long next = NextRequest(x->get());
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(watch->block(), off);
        EXPECT_EQ(NextRequest(x->get()), next) << "requests sent while nothing changed";
        const QByteArray on = Block(true).integer(kAnimations, 1).bytes();
        manager.publish(on);
        EXPECT_TRUE(holds(on));
    }
    EXPECT_TRUE(holds(QByteArray()));
}

// Without a settings manager the answer is GNOME's "enable-animations", here written by the
// desktop's own gsettings tool into a settings file of the test's.
TEST(DesktopMotionSetting, ReadsGnomesEnableAnimationsFromTheSettingsStore)
{
    QTemporaryDir config;
    test::EnvGuard backend("GSETTINGS_BACKEND", QByteArray("keyfile"));
    test::EnvGuard home("XDG_CONFIG_HOME", config.path().toUtf8());
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                                                  QStringLiteral("enable-animations"), QStringLiteral("false")});
    if (!gsettings.waitForFinished(10000) || gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        GTEST_SKIP() << "needs gsettings with GNOME's interface schema: " << gsettings.readAllStandardError().toStdString();
    EXPECT_EQ(DesktopMotionSetting::fromSettingsStore(), true);
}

} // namespace
} // namespace tovik::platform
