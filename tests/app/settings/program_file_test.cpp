// The file a shortcut or an autostart entry runs: the AppImage itself when running from its
// mount, the running executable otherwise.
#include "app/settings/program_file.h"

#include <gtest/gtest.h>
#include <vector>

namespace tovik {
namespace {

bool imageThere(const QString& file)
{
    return file == QStringLiteral("/home/u/Apps/Tovik-x86_64.AppImage") || file == QStringLiteral("/home/u/My Apps/Tovik.AppImage");
}

TEST(ProgramFile, NamesTheAppImageOnlyWhenRunningFromItsMount)
{
    struct Case {
        const char* name;
        const char* running;
        const char* appImage;
        const char* appDir;
        const char* expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"installed",                "/usr/bin/tovik",                     "",                                    "",                    "/usr/bin/tovik"},
        {"from an AppImage",         "/tmp/.mount_TovikA1/usr/bin/tovik",  "/home/u/Apps/Tovik-x86_64.AppImage",  "/tmp/.mount_TovikA1", "/home/u/Apps/Tovik-x86_64.AppImage"},
        {"image path with a space",  "/tmp/.mount_TovikB2/usr/bin/tovik",  "/home/u/My Apps/Tovik.AppImage",      "/tmp/.mount_TovikB2/", "/home/u/My Apps/Tovik.AppImage"},
        // Set in the environment of a program started from an AppImage, but this is not it.
        {"variables inherited",      "/usr/bin/tovik",                     "/home/u/Apps/Tovik-x86_64.AppImage",  "/tmp/.mount_Other",   "/usr/bin/tovik"},
        {"mount's name as a prefix", "/tmp/.mount_TovikA1x/usr/bin/tovik", "/home/u/Apps/Tovik-x86_64.AppImage",  "/tmp/.mount_TovikA1", "/tmp/.mount_TovikA1x/usr/bin/tovik"},
        {"no APPDIR",                "/tmp/.mount_TovikA1/usr/bin/tovik",  "/home/u/Apps/Tovik-x86_64.AppImage",  "",                    "/tmp/.mount_TovikA1/usr/bin/tovik"},
        {"image gone",               "/tmp/.mount_TovikA1/usr/bin/tovik",  "/home/u/Apps/Removed.AppImage",       "/tmp/.mount_TovikA1", "/tmp/.mount_TovikA1/usr/bin/tovik"},
        {"relative image path",      "/tmp/.mount_TovikA1/usr/bin/tovik",  "Tovik-x86_64.AppImage",               "/tmp/.mount_TovikA1", "/tmp/.mount_TovikA1/usr/bin/tovik"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramFile::forRelaunch(QString::fromUtf8(c.running), QString::fromUtf8(c.appImage), QString::fromUtf8(c.appDir), imageThere)
                      .toStdString(),
                  c.expected);
    }
}

} // namespace
} // namespace tovik
