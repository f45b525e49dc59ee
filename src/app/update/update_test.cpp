#include "app/update/update_test.h"

#include "core/brand/user_folders.h"
#include "core/update/bundle_layout.h"
#include "core/update/running_copy.h"
#include "core/update/updater.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>
#include <unistd.h>

namespace tovik::UpdateTest {

namespace {

void print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool writeReport(const QString& path, const QString& line)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(line.toUtf8()) >= 0 && file.commit();
}

void afterCheck(Updater& updater, const QStringList& arguments, const QString& report)
{
    print(QStringLiteral("state: ") + updater.state().text() + QLatin1Char('\n'));
    if (updater.state().kind != Updater::State::Kind::ready) {
        QCoreApplication::exit(1);
        return;
    }
    if (arguments.contains(QStringLiteral("--verify-only"))) {
        QCoreApplication::exit(0);
        return;
    }
    if (arguments.contains(QStringLiteral("--quit"))) {
        // What the shell's quit handling does: the install goes in before the process ends.
        if (!updater.installBeforeQuit(updater.quitLimit(), [] { QCoreApplication::exit(0); }))
            QCoreApplication::exit(0);
        return;
    }
    // The executable at this path is the new build's once the swap is done.
    updater.installAndRelaunch({RunningCopy::bundlePath() + QLatin1Char('/') + BundleLayout::executable(),
                                QStringLiteral("--update-test-report"), report});
}

} // namespace

QString reportLine()
{
    return QStringLiteral("build=%1 path=%2 pid=%3\n").arg(RunningCopy::build()).arg(RunningCopy::bundlePath()).arg(::getpid());
}

QString defaultReportPath()
{
    return UserFolders::runtimeHome() + QStringLiteral("/tovik-update-report.txt");
}

int run(const QStringList& arguments)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qsizetype reportAt = arguments.indexOf(QStringLiteral("--update-test-report"));
    if (reportAt >= 0 && reportAt + 1 < arguments.size()) {
        const QString line = reportLine();
        // A report that cannot be written fails the run: whoever waits for it would wait in vain.
        if (!writeReport(arguments[reportAt + 1], line)) {
            std::fprintf(stderr, "Couldn't write the update report to %s\n", qPrintable(arguments[reportAt + 1]));
            return 1;
        }
        print(QStringLiteral("relaunched: ") + line);
        return 0;
    }
    Updater& updater = Updater::shared();
    updater.resolveRunningCopy([&updater, arguments](AppUpdate::Notarization verdict) {
        const QString report = updater.overrides().report.value_or(defaultReportPath());
        const QUrl manifest = updater.overrides().manifest.value_or(updater.environment().manifestURL);
        print(QStringLiteral("running build %1 at %2 (%3); manifest %4\n")
                  .arg(RunningCopy::build())
                  .arg(RunningCopy::bundlePath(), verdict.text(), manifest.toString()));
        updater.check([&updater, arguments, report] { afterCheck(updater, arguments, report); });
    });
    return QCoreApplication::exec();
}

} // namespace tovik::UpdateTest
