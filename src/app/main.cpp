#include <QApplication>

#include "app/cli/command_line_tools.h"
#include "app/design/app_fonts.h"
#include "app/shell/app_delegate.h"
#include "app/shell/launch_options.h"
#include "app/shell/later_launch.h"
#include "core/crash/crash_reporter.h"
#include "core/lock/handover_socket.h"
#include "core/lock/single_instance.h"
#include "core/memory/freed_heap.h"
#include "core/providers/on_device_recognizer.h"
#include "core/whisper/kernels.h"
#include "platform/keys/trigger_command.h"

#include <cstdio>
#include <cstring>

namespace {

// Runs before the shared libraries' own start-up, so OpenMP's reads the bound.
[[gnu::used, gnu::section(".preinit_array")]] void (*const boundThreadWaits)() = tovik::whisper::kernels::boundThreadWaits;

// `tovik --trigger down|up|toggle`, run by a desktop key binding: one line to the running copy,
// before anything else starts (no application object, no lock wait), so a key costs milliseconds.
int handTrigger(const char* word)
{
    if (std::strcmp(word, "down") != 0 && std::strcmp(word, "up") != 0 && std::strcmp(word, "toggle") != 0) {
        std::fprintf(stderr, "--trigger takes down, up or toggle\n");
        return 2;
    }
    const QString socket = tovik::Handover::socketPath();
    // When the desktop ran the binding, ahead of the word: a tap stays a tap however late this
    // start and the running copy's read of it come.
    if (const auto pressedAt = tovik::platform::processStartUptime())
        tovik::Handover::send(socket, tovik::SingleInstance::triggerAtMessage() + QLatin1Char(' ') + QString::number(*pressedAt, 'f', 3)
                                          + QLatin1Char(' ') + QString::fromLatin1(word));
    const QString line = tovik::SingleInstance::triggerMessage() + QLatin1Char(' ') + QString::fromLatin1(word);
    if (tovik::Handover::send(socket, line))
        return 0;
    std::fprintf(stderr, "Tovik isn't running: start it first\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    tovik::FreedHeap::keepFewHeaps();
    if (argc >= 2 && std::strcmp(argv[1], "--trigger") == 0)
        return handTrigger(argc == 3 ? argv[2] : "");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The usage is printed before anything else starts: no crash reporting, no display.
    if (const auto tool = tovik::chosenTool(arguments); tool == QStringLiteral("--help") || tool == QStringLiteral("-h"))
        return tovik::runCommandLineTool(argc, argv).value_or(0);
    // A launch while Tovik runs only hands over (its window, its links, its section): nothing
    // of the application starts, so a launcher's window shows in the time of a message.
    if (!tovik::chosenTool(arguments) && !tovik::sectionProblem(arguments))
        if (const tovik::LaunchOptions early = tovik::LaunchOptions::parse(tovik::withoutQtOptions(arguments));
            early.unknown.isEmpty() && tovik::handToRunningCopy(early))
            return 0;
    // The screen probe runs alone; everything else is watched for crashes from here on.
    if (!arguments.contains(QStringLiteral("--screen-probe"))) {
        tovik::CrashReporter::start(arguments);
        if (arguments.contains(QStringLiteral("--crash-test")))
            tovik::CrashReporter::crashTest();
        if (arguments.contains(QStringLiteral("--crash-send")))
            tovik::CrashReporter::sendPending();
    }
    if (const auto status = tovik::runCommandLineTool(argc, argv))
        return *status;
    // Refused before any window system is asked for: the answer needs no display.
    if (const auto problem = tovik::sectionProblem(arguments)) {
        std::fprintf(stderr, "%s\n", problem->toLocal8Bit().constData());
        return 2;
    }
    // Judged before Qt starts, which without a display would end the process first (Qt's own
    // options are left to it).
    if (const tovik::LaunchOptions early = tovik::LaunchOptions::parse(tovik::withoutQtOptions(arguments)); !early.unknown.isEmpty()) {
        std::fprintf(stderr, "%s\n", tovik::unknownSwitchMessage(early.unknown.first()).toLocal8Bit().constData());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt has taken its own options (-display, -platform) out of the list by now.
    const tovik::LaunchOptions options = tovik::LaunchOptions::parse(QApplication::arguments());
    // One line, naming the first: what follows a misspelt switch is most likely its value.
    if (!options.unknown.isEmpty()) {
        std::fprintf(stderr, "%s\n", tovik::unknownSwitchMessage(options.unknown.first()).toLocal8Bit().constData());
        return 2;
    }
    tovik::design::registerAppFonts();
    tovik::AppDelegate delegate;
    if (!delegate.launch(options))
        return 0;
    const int status = QApplication::exec();
    tovik::OnDeviceRecognizer::shared()->endBackgroundWork();
    return status;
}
