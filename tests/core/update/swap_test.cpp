#include "core/update/swap.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include "update_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tovik {
namespace {

using AppUpdate::Failure;
using AppUpdate::SwapCalls;

QByteArray programOf(const QString& app)
{
    QFile f(app + QStringLiteral("/bin/tovik"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Swap : public ::testing::Test {
protected:
    test::UpdateFixture f;
    QString installed = f.makeApp(QStringLiteral("apps"), 1);
    QString fresh = f.makeApp(QStringLiteral("staging"), 2);
    const QByteArray oldProgram = programOf(installed);
    const QByteArray newProgram = programOf(fresh);
    std::function<void(const QString&)> noCheck = [](const QString&) {};
};

TEST_F(Swap, ExchangesOnOneVolume)
{
    QStringList checked;
    const QString old = AppUpdate::swap(fresh, installed, [&](const QString& c) { checked.append(c); });
    EXPECT_EQ(checked, QStringList{fresh});
    EXPECT_EQ(old, fresh);
    EXPECT_EQ(programOf(installed), newProgram);
    EXPECT_EQ(programOf(old), oldProgram);
}

TEST_F(Swap, CopiesBesideTheInstalledFolderFirstWhenAsked)
{
    const QString update = AppUpdate::sibling(installed, QStringLiteral("update"));
    EXPECT_TRUE(update.endsWith(QStringLiteral("/apps/.Tovik-update.app")));
    f.write(update + QStringLiteral("/stale"), "from an interrupted attempt");
    QStringList checked;
    const QString old = AppUpdate::swap(fresh, installed, true, [&](const QString& c) {
        checked.append(c);
        EXPECT_FALSE(QFile::exists(c + QStringLiteral("/stale")));
    });
    EXPECT_EQ(checked, QStringList{update});
    EXPECT_EQ(old, update);
    EXPECT_EQ(programOf(installed), newProgram);
    EXPECT_EQ(programOf(update), oldProgram);
    EXPECT_EQ(programOf(fresh), newProgram); // the unpacked folder is left as it was
}

TEST_F(Swap, AFailedCheckLeavesTheInstalledFolderAndRemovesTheCopy)
{
    EXPECT_THROW(AppUpdate::swap(fresh, installed, true, [](const QString&) { throw Failure::notNewer(2); }), Failure);
    EXPECT_EQ(programOf(installed), oldProgram);
    EXPECT_FALSE(QFile::exists(AppUpdate::sibling(installed, QStringLiteral("update"))));
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(Swap, FallsBackToTwoRenamesWhereExchangeIsUnsupported)
{
    for (const int error : {EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        test::UpdateFixture g;
        const QString target = g.makeApp(QStringLiteral("apps"), 1);
        const QString candidate = g.makeApp(QStringLiteral("staging"), 2);
        SwapCalls calls = SwapCalls::system();
        calls.exchange = [error](const QString&, const QString&) { return error; };
        const QString old = AppUpdate::swap(candidate, target, noCheck, calls);
        EXPECT_EQ(old, AppUpdate::sibling(target, QStringLiteral("previous")));
        EXPECT_EQ(programOf(target), newProgram);
        EXPECT_EQ(programOf(old), oldProgram);
    }
}

TEST_F(Swap, RollsBackWhenTheSecondRenameFails)
{
    SwapCalls calls = SwapCalls::system();
    calls.exchange = [](const QString&, const QString&) { return EINVAL; };
    const auto realRename = calls.rename;
    calls.rename = [&](const QString& from, const QString& to) { return from == fresh ? EACCES : realRename(from, to); };
    try {
        AppUpdate::swap(fresh, installed, noCheck, calls);
        ADD_FAILURE() << "swapped";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure, Failure::cantReplace(AppUpdate::systemText(EACCES)));
    }
    EXPECT_EQ(programOf(installed), oldProgram);
    EXPECT_FALSE(QFile::exists(AppUpdate::sibling(installed, QStringLiteral("previous"))));
}

TEST_F(Swap, OtherExchangeErrorsFailWithoutTouchingAnything)
{
    SwapCalls calls = SwapCalls::system();
    calls.exchange = [](const QString&, const QString&) { return EBUSY; };
    EXPECT_THROW(AppUpdate::swap(fresh, installed, noCheck, calls), Failure);
    EXPECT_EQ(programOf(installed), oldProgram);
    calls.exchange = [](const QString&, const QString&) { return EINVAL; };
    calls.rename = [](const QString&, const QString&) { return EPERM; };
    try {
        AppUpdate::swap(fresh, installed, noCheck, calls);
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.detail(), AppUpdate::systemText(EINVAL) + QStringLiteral("; ") + AppUpdate::systemText(EPERM));
    }
    EXPECT_EQ(programOf(installed), oldProgram);
}

TEST_F(Swap, ReplaceBlockerAndLeftovers)
{
    EXPECT_EQ(AppUpdate::replaceBlocker(installed), std::nullopt);
    const QString folder = QFileInfo(installed).absolutePath();
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) { // root may write anyway
        EXPECT_EQ(AppUpdate::replaceBlocker(installed), QStringLiteral("this account can't write to ") + folder);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    const QString update = AppUpdate::sibling(installed, QStringLiteral("update"));
    const QString previous = AppUpdate::sibling(installed, QStringLiteral("previous"));
    f.write(update + QStringLiteral("/x"), "x");
    f.write(previous + QStringLiteral("/x"), "x");
    QDir(installed).removeRecursively();
    AppUpdate::removeLeftovers(installed);
    EXPECT_FALSE(QFile::exists(update));
    EXPECT_TRUE(QFile::exists(previous)); // maybe the only complete copy
    QDir().mkpath(installed);
    AppUpdate::removeLeftovers(installed);
    EXPECT_FALSE(QFile::exists(previous));
}

} // namespace
} // namespace tovik
