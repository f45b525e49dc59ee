#include "app/update/move_to_applications.h"

#include "core/brand/user_folders.h"
#include "core/error.h"
#include "core/lock/single_instance.h"
#include "core/log/log.h"
#include "core/text/linux_reading.h"
#include "core/update/bundle_layout.h"
#include "core/update/move_install.h"
#include "core/update/running_copy.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace tovik::MoveToApplications {

namespace {

QString destination()
{
    return BundleLayout::applicationsFolder() + QLatin1Char('/') + BundleLayout::bundleName();
}

void failed()
{
    QMessageBox alert;
    alert.setText(QStringLiteral("Couldn't move Tovik"));
    alert.setInformativeText(QStringLiteral("Drag Tovik from your Downloads folder into Applications, then open it from there."));
    alert.exec();
    QDesktopServices::openUrl(QUrl::fromLocalFile(BundleLayout::applicationsFolder()));
    QCoreApplication::quit();
}

} // namespace

bool needed()
{
    return RunningCopy::isBundle() && MoveInstall::needed(RunningCopy::bundlePath(), UserFolders::home());
}

void ask()
{
    QMessageBox alert;
    alert.setText(QStringLiteral("Move Tovik to your Applications folder?"));
    alert.setInformativeText(LinuxReading::of(QStringLiteral("Tovik needs to live in Applications so macOS remembers its permissions.")));
    QPushButton* move = alert.addButton(QStringLiteral("Move to Applications"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    alert.setDefaultButton(move);
    alert.exec();
    if (alert.clickedButton() != move) {
        QCoreApplication::quit();
        return;
    }
    const QString source = RunningCopy::bundlePath();
    try {
        MoveInstall::install(source, destination(), RunningCopy::bundleID(), AppUpdate::Keys::builtIn());
    } catch (const Error& e) {
        Log::error(QStringLiteral("Couldn't move Tovik: ") + e.description());
        failed();
        return;
    }
    if (source.contains(QStringLiteral("/Downloads/")) || source.contains(QStringLiteral("/Desktop/")))
        QFile::moveToTrash(source);
    SingleInstance::shared().quitOthers(5.0, [] {
        QProcess::startDetached(destination() + QLatin1Char('/') + BundleLayout::executable(), {});
        QCoreApplication::quit();
    });
}

} // namespace tovik::MoveToApplications
