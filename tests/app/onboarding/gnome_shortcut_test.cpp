// GNOME's custom shortcut made through a scripted gsettings: the user's own shortcuts kept,
// ours never listed twice, and every failure told as one.
#include "app/onboarding/gnome_shortcut.h"

#include <QList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

namespace GS = GnomeShortcut;

// Answers "get" with the list it holds and every call with the result set for it; records
// each call as one line of its arguments.
class FakeGSettings final : public GSettingsTool {
public:
    std::optional<QString> list;       // none: gsettings is missing
    std::optional<int> failCall;       // the call (from 0) that ends with an error
    QStringList calls;
    Result run(const QStringList& arguments) override
    {
        const int index = int(calls.size());
        calls << arguments.join(QLatin1Char(' '));
        if (!list)
            return {false, 0, {}, QStringLiteral("No such file or directory")};
        if (failCall == index)
            return {true, 1, {}, QStringLiteral("No such schema")};
        return {true, 0, arguments.first() == QStringLiteral("get") ? *list : QString(), {}};
    }
};

const QString ours = GS::schema + QStringLiteral(".custom-keybinding:") + GS::path;
const QString listSet = GS::schema + QStringLiteral(" custom-keybindings ");
const QString theirs = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");

QStringList writesOfOurs()
{
    return {QStringLiteral("set ") + ours + QStringLiteral(" name 'Tovik dictation'"),
            QStringLiteral("set ") + ours + QStringLiteral(" command '/usr/bin/tovik --trigger toggle'"),
            QStringLiteral("set ") + ours + QStringLiteral(" binding '<Super><Alt>d'")};
}

TEST(GnomeShortcut, AppendsOursToTheUsersListAndTellsTheTruth)
{
    struct Case {
        const char* name;
        std::optional<QString> list;
        std::optional<int> failCall;
        bool made;
        QString listWritten; // empty: the list is left alone
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty list",          QStringLiteral("@as []"),                        {}, true,  u"['"_s + GS::path + u"']"_s},
        {"the user's own",      u"['"_s + theirs + u"']"_s,                            {}, true,  u"['"_s + theirs + u"', '"_s + GS::path + u"']"_s},
        {"ours already there",  u"['"_s + theirs + u"', '"_s + GS::path + u"']"_s,        {}, true,  {}},
        {"gsettings missing",   std::nullopt,                                    {}, false, {}},
        {"no such schema",      QStringLiteral("@as []"),                        0,  false, {}},
        {"a write fails",       QStringLiteral("@as []"),                        2,  false, {}},
        {"the list write fails", QStringLiteral("@as []"),                       4,  false, {}},
        // A list read in part would lose the user's shortcuts when written back.
        {"a list not understood", QStringLiteral("['/a/', '/b\\'c/']"),          {}, false, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGSettings gsettings;
        gsettings.list = c.list;
        gsettings.failCall = c.failCall;
        const GS::Outcome outcome = GS::make(gsettings, QStringLiteral("/usr/bin/tovik"), QStringLiteral("<Super><Alt>d"));
        EXPECT_EQ(outcome.made, c.made);
        EXPECT_EQ(outcome.message.startsWith(QStringLiteral("Done")), c.made) << outcome.message.toStdString();
        ASSERT_FALSE(gsettings.calls.isEmpty());
        EXPECT_EQ(gsettings.calls.first(), QStringLiteral("get ") + GS::schema + QStringLiteral(" custom-keybindings"));
        if (c.made) {
            EXPECT_EQ(gsettings.calls.mid(1, 3), writesOfOurs());
            EXPECT_EQ(gsettings.calls.size(), c.listWritten.isEmpty() ? 4 : 5);
        }
        if (!c.listWritten.isEmpty()) {
            EXPECT_EQ(gsettings.calls.last(), QStringLiteral("set ") + listSet + c.listWritten) << "written before ours was whole";
        }
        if (c.failCall && *c.failCall < 4) {
            EXPECT_FALSE(gsettings.calls.last().startsWith(QStringLiteral("set ") + listSet)) << "listed half made";
        }
    }
}

TEST(GnomeShortcut, TheCommandRunsOurOwnPathWhateverItHolds)
{
    EXPECT_EQ(GS::command(QStringLiteral("/opt/Tovik/bin/tovik")), QStringLiteral("/opt/Tovik/bin/tovik --trigger toggle"));
    EXPECT_EQ(GS::command(QStringLiteral("/home/a b/it's; rm -rf ~/tovik")),
              QStringLiteral("'/home/a b/it'\\''s; rm -rf ~/tovik' --trigger toggle"));
    // Quoted again for gsettings: the quote and the backslash stay the path's own.
    FakeGSettings gsettings;
    gsettings.list = QStringLiteral("@as []");
    GS::make(gsettings, QStringLiteral("/x/it's\\"), QStringLiteral("<Super><Alt>d"));
    EXPECT_EQ(gsettings.calls[2], QStringLiteral("set ") + ours + QStringLiteral(" command '\\'/x/it\\'\\\\\\'\\'s\\\\\\' --trigger toggle'"));
}

TEST(GnomeShortcut, OfferedOnlyOnGnomeWithoutThePortal)
{
    EXPECT_TRUE(GS::offered(QStringLiteral("GNOME"), false));
    EXPECT_TRUE(GS::offered(QStringLiteral("ubuntu:GNOME"), false));
    EXPECT_FALSE(GS::offered(QStringLiteral("GNOME"), true));
    EXPECT_FALSE(GS::offered(QStringLiteral("KDE"), false));
    EXPECT_FALSE(GS::offered(QString(), false));
}

} // namespace
} // namespace tovik
