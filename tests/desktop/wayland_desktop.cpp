#include "wayland_desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <atspi/atspi.h>
#include <gtest/gtest.h>

namespace tovik::desktop {
namespace {

std::unique_ptr<WaylandApps> apps;

QString terminalCommand(const QString& file)
{
    // Characters reach the file as they arrive: no line editing, no echo.
    return QStringLiteral("stty -icanon -echo; exec cat > '%1'").arg(file);
}

void start(WaylandApps& a)
{
    if (workFolder().isEmpty() || !onWaylandDesktop()) {
        a.error = QStringLiteral("run through run_wayland_desktop.sh (no compositor answers)");
        return;
    }
    a.keyboard = std::make_unique<VirtualKeyboard>();
    if (!a.keyboard->error().isEmpty()) {
        a.error = QStringLiteral("the test's virtual keyboard: ") + a.keyboard->error();
        return;
    }
    // The accessibility bus on, as a user who has set Tovik up.
    a.tovikArguments = trayStart();

    const QString logs = workFolder() + QLatin1Char('/');
    const QString editorFile = logs + QStringLiteral("editor.txt");
    QFile(editorFile).open(QIODevice::WriteOnly);
    a.editor = std::make_unique<Program>(QStringLiteral("env"), QStringList{QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("mousepad"), editorFile},
                                         logs + QStringLiteral("mousepad.log"));
    a.foot = std::make_unique<Program>(QStringLiteral("foot"),
                                       QStringList{QStringLiteral("sh"), QStringLiteral("-c"), terminalCommand(footFile())},
                                       logs + QStringLiteral("foot.log"));
    a.xterm = std::make_unique<Program>(QStringLiteral("xterm"),
                                        QStringList{QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"), terminalCommand(xtermFile())},
                                        logs + QStringLiteral("xterm.log"));
    const struct {
        Program* program;
        const char* name;
    } windows[]{{a.editor.get(), "the GTK editor (mousepad, native Wayland)"},
                {a.foot.get(), "foot"},
                {a.xterm.get(), "xterm (XWayland)"}};
    for (const auto& window : windows) {
        if (!waitFor([&] { return window.program->isRunning() && showsWindow(window.program->pid()); }, 30)) {
            a.error = QStringLiteral("%1 showed no window in the compositor's tree").arg(QLatin1String(window.name));
            return;
        }
    }
    if (!waitFor([] { return editorText().has_value(); }, 30))
        a.error = QStringLiteral("the GTK editor's text view is not in the accessibility tree");
}

} // namespace

WaylandApps& waylandApps()
{
    if (!apps) {
        apps = std::make_unique<WaylandApps>();
        atspi_init();
        start(*apps);
    }
    return *apps;
}

void endWaylandApps()
{
    if (apps && apps->editorText)
        g_object_unref(apps->editorText);
    apps.reset();
}

QString footFile()
{
    return workFolder() + QStringLiteral("/foot.txt");
}

QString xtermFile()
{
    return workFolder() + QStringLiteral("/xterm.txt");
}

std::optional<QString> editorText()
{
    WaylandApps& a = *apps;
    if (!a.editorText && a.editor)
        walkApplication(a.editor->pid(), [&](AtspiAccessible* node) {
            if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_TEXT)
                a.editorText = atspi_accessible_get_text_iface(node);
            return a.editorText != nullptr;
        });
    if (!a.editorText)
        return std::nullopt;
    GError* error = nullptr;
    gchar* text = atspi_text_get_text(a.editorText, 0, -1, &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    QString out = QString::fromUtf8(text);
    g_free(text);
    return out;
}

} // namespace tovik::desktop

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    tovik::desktop::endWaylandApps();
    return status;
}
