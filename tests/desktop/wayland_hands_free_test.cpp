// Hands-free on the Wayland desktop in front of applications whose accessibility answers slowly
// or not at all while Tovik reads the focus at the press (a GTK 4 editor; Chromium without its
// accessibility switch): a quick double tap through sway's binding, whose events carry no
// time, still starts hands-free, and a tap ends it.

#include "wayland_desktop.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <memory>

namespace tovik::desktop {
namespace {

class WaylandHandsFree : public testing::Test {
protected:
    static inline std::unique_ptr<Program> editor;
    static inline std::unique_ptr<Program> browser;
    static inline std::unique_ptr<Program> tovik;
    static inline QString setupError;

    static void SetUpTestSuite()
    {
        WaylandApps& apps = waylandApps();
        if (!apps.error.isEmpty()) {
            setupError = QStringLiteral("the desktop did not start: ") + apps.error;
            return;
        }
        const QString file = workFolder() + QStringLiteral("/gnome-editor.txt");
        QFile(file).open(QIODevice::WriteOnly);
        editor = std::make_unique<Program>(QStringLiteral("env"),
                                           QStringList{QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("gnome-text-editor"),
                                                       QStringLiteral("--standalone"), file},
                                           workFolder() + QStringLiteral("/gnome-text-editor.log"));
        if (!waitFor([] { return showsWindow(editor->pid()); }, 30)) {
            setupError = QStringLiteral("gnome-text-editor showed no window");
            return;
        }
        // As root Chromium runs only without its sandbox; its page is a text area with the focus.
        const QString page = workFolder() + QStringLiteral("/hands-free.html");
        QFile html(page);
        html.open(QIODevice::WriteOnly);
        html.write("<title>hands-free</title><textarea autofocus></textarea>");
        html.close();
        browser = std::make_unique<Program>(QStringLiteral("chromium"),
                                            QStringList{QStringLiteral("--no-sandbox"), QStringLiteral("--ozone-platform=wayland"),
                                                        QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + workFolder()
                                                            + QStringLiteral("/chromium"),
                                                        QStringLiteral("file://") + page},
                                            workFolder() + QStringLiteral("/chromium.log"));
        if (!waitFor([] { return showsWindow(browser->pid()); }, 60)) {
            setupError = QStringLiteral("Chromium showed no window");
            return;
        }
        QStringList arguments{QStringLiteral("QT_QPA_PLATFORM=wayland"), qEnvironmentVariable("TOVIK_EXECUTABLE")};
        arguments += apps.tovikArguments;
        // The log is the run's: an earlier suite's copy has written to it too.
        const int launched = logCount(QStringLiteral("Tovik launched"));
        tovik = std::make_unique<Program>(QStringLiteral("env"), arguments, workFolder() + QStringLiteral("/tovik-hands-free.out"));
        if (!waitFor([&] { return logCount(QStringLiteral("Tovik launched")) > launched || !tovik->isRunning(); }, 60)
            || !tovik->isRunning())
            setupError = QStringLiteral("Tovik did not start on Wayland");
    }

    static void TearDownTestSuite()
    {
        tovik.reset();
        browser.reset();
        editor.reset();
    }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            FAIL() << setupError.toStdString();
    }

    // The key as sway's binding brings it, or as a desktop's own binding running the command.
    static inline bool byCommand = false;
    static void move(bool down)
    {
        // A desktop runs the binding's command at the key's moment and does not wait for it to
        // end: waiting here, a loaded machine's slow starts drew a tap out into a hold.
        if (byCommand)
            QProcess::startDetached(qEnvironmentVariable("TOVIK_EXECUTABLE"),
                                    {QStringLiteral("--trigger"), down ? QStringLiteral("down") : QStringLiteral("up")});
        else
            waylandApps().keyboard->key(KEY_RIGHTMETA, down);
    }
    static void tap(double heldSeconds)
    {
        move(true);
        pause(heldSeconds);
        move(false);
    }
};

TEST_F(WaylandHandsFree, ADoubleTapStartsHandsFreeHoweverTheKeyArrives)
{
    const QString started = QStringLiteral("Trigger → [enterHandsFree]");
    const QString finished = QStringLiteral("Trigger → [finish]");
    const struct {
        const char* name;
        const Program* program;
        bool byCommand;
    } cases[] = {{"gnome-text-editor", editor.get(), false},
                 {"Chromium", browser.get(), false},
                 {"gnome-text-editor, by tovik --trigger", editor.get(), true}};
    constexpr int trials = 3;
    for (const auto& c : cases) {
        byCommand = c.byCommand;
        int handsFree = 0;
        for (int trial = 0; trial < trials; ++trial) {
            ASSERT_TRUE(focusWindow(c.program->pid())) << c.name << " never had focus";
            pause(0.5);
            const int starts = logCount(started);
            const int finishes = logCount(finished);
            tap(0.05);
            pause(0.1);
            tap(0.05);
            const bool on = waitFor([&] { return logCount(started) > starts; }, 10);
            EXPECT_TRUE(on) << c.name << ", trial " << trial << ": hands-free did not start";
            handsFree += on ? 1 : 0;
            pause(1);
            // A tap ends it (where it never started, the taps' own stray dictation is over).
            tap(0.05);
            EXPECT_TRUE(waitFor([&] { return logCount(finished) > finishes || !on; }, 10))
                << c.name << ", trial " << trial << ": not ended";
            pause(2);
        }
        std::printf("[figures] Wayland (sway): hands-free started %d of %d times in %s\n", handsFree, trials, c.name);
    }
}

} // namespace
} // namespace tovik::desktop
