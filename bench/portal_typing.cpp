// Text typed through the desktop's RemoteDesktop portal, as Tovik types a dictation where no
// clipboard reaches other applications (GNOME), measured from outside: every character the us
// layout types, shifted and not, into a GTK 3 (mousepad), a GTK 4 (gnome-text-editor) and a Qt
// (KWrite) editor, read back through accessibility; for each key step, the characters a second
// from the first key until the editor holds the whole text, and the mistakes (characters lost,
// repeated or changed) in all that was sent. The step Tovik keeps is the shortest one with no
// mistake on every editor on both desktops.
//
// Run on a desktop of its own, one at a time (each needs the portal's consent, given in its dialog):
//   tests/desktop/run_gnome_desktop.sh build/bench/bench_portal_typing build/tovik
//   tests/desktop/run_kde_desktop.sh build/bench/bench_portal_typing build/tovik
// TOVIK_BENCH_STEPS (milliseconds, default "8,4,3,2,1"), TOVIK_BENCH_RUNS (default 3) and
// TOVIK_BENCH_EDITORS (programs, default all) change it; TOVIK_BENCH_SHOW prints what a broken run left.

#include "platform/wayland/remote_desktop_keyboard.h"
#include "portal_desktop.h"
#include "portal_typing.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tovik::desktop;

namespace {

struct Editor {
    const char* name;
    QString program;
    QStringList arguments;
};

struct Figures {
    int runs = 0, whole = 0, mistakes = 0;
    qint64 sent = 0;
    std::vector<double> rates;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QCoreApplication app(argc, argv);
    const QString desktop = onGnome() ? QStringLiteral("GNOME (mutter 43)") : QStringLiteral("KDE Plasma (KWin 5.27)");
    if (const QString fault = tapShift(); !fault.isEmpty()) {
        std::fprintf(stderr, "mutter took no key: %s\n", qPrintable(fault));
        return 1;
    }
    readyForThePortal();
    auto typing = std::make_unique<PortalTyping>();
    if (const QString fault = typing->start(); !fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        return 1;
    }
    QList<int> steps;
    for (const QString& step : qEnvironmentVariable("TOVIK_BENCH_STEPS", QStringLiteral("8,4,3,2,1")).split(u','))
        steps.append(step.toInt());
    const int runs = std::max(1, qEnvironmentVariableIntValue("TOVIK_BENCH_RUNS") ? qEnvironmentVariableIntValue("TOVIK_BENCH_RUNS") : 3);
    const QString work = qEnvironmentVariable("TOVIK_DESKTOP_WORK");
    const Editor editors[] = {
        {"GTK 3 (mousepad)", QStringLiteral("mousepad"), {work + QStringLiteral("/bench-mousepad.txt")}},
        {"GTK 4 (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
         {QStringLiteral("--standalone"), work + QStringLiteral("/bench-gnome-text-editor.txt")}},
        {"Qt (KWrite)", QStringLiteral("kwrite"), {work + QStringLiteral("/bench-kwrite.txt")}},
    };
    const QString text = everyUsCharacter();
    plainKWrite();
    std::printf("%s: %lld characters (every us character, shifted and not) typed %d times per step and editor "
                "(Tovik's step: %d ms)\n",
                qPrintable(desktop), qint64(text.size()), runs, tovik::platform::RemoteDesktopKeyboard::defaultStepMs);
    std::printf("%-28s %8s %14s %18s %12s\n", "editor", "step ms", "whole runs", "mistakes / sent", "chars/s");
    int failed = 0;
    const QString only = qEnvironmentVariable("TOVIK_BENCH_EDITORS");
    for (const Editor& editor : editors) {
        if (!only.isEmpty() && !only.split(u',').contains(editor.program))
            continue;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(editor.program, editor.arguments);
        const qint64 pid = process.waitForStarted(10000) ? process.processId() : 0;
        if (!pid || !waitFor([&] { return Reader::active(pid) && !Reader::texts(pid).isEmpty(); }, 30)) {
            std::printf("%-28s no field of it in front\n", editor.name);
            ++failed;
            continue;
        }
        for (const int step : std::as_const(steps)) {
            typing->setStepMs(step);
            Figures figures;
            for (int run = 0; run < runs; ++run) {
                const PortalTyping::Typed typed = typing->type(text, [pid] { return Reader::focused(pid); });
                ++figures.runs;
                figures.whole += typed.whole ? 1 : 0;
                figures.mistakes += mistakes(text, typed.landed);
                figures.sent += text.size();
                if (!typed.whole && qEnvironmentVariableIsSet("TOVIK_BENCH_SHOW"))
                    std::fprintf(stderr, "landed: \"%s\"\n", qPrintable(typed.landed));
                if (typed.whole && typed.seconds > 0)
                    figures.rates.push_back(double(text.size()) / typed.seconds);
                // Whatever a broken run left held or repeating settles before the next: keys sent
                // at once can leave Shift down on the portal's keyboard, for good. A new session
                // (consented again) starts from a keyboard with nothing held.
                waitFor([] { return false; }, 0.5);
                if (!typed.whole) {
                    typing.reset();
                    waitFor([] { return false; }, 1);
                    typing = std::make_unique<PortalTyping>();
                    if (const QString fault = typing->start(); !fault.isEmpty()) {
                        std::fprintf(stderr, "%s\n", qPrintable(fault));
                        return 1;
                    }
                    typing->setStepMs(step);
                    // The editor has the keyboard again once the dialog is gone.
                    waitFor([&] { return Reader::active(pid); }, 10);
                }
            }
            std::printf("%-28s %8d %8d of %-3d %9d of %-6lld %12.0f\n", editor.name, step, figures.whole, figures.runs,
                        figures.mistakes, figures.sent, median(figures.rates));
            std::fflush(stdout);
        }
        process.kill();
        process.waitForFinished(10000);
    }
    return failed ? 1 : 0;
}
