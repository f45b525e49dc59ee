#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

#include <ctime>
#include <utime.h>

#include "app/components/app_icon_workspace.h"
#include "app/components/bundled_image.h"
#include "app/components/row_app_icon.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

QImage solid(QColor c)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// Installed applications by id, counting what is asked.
class FakeIcons final : public AppIconWorkspace {
public:
    std::map<QString, QColor> installed;
    int locations = 0;
    std::optional<QString> applicationLocation(const QString& id) override
    {
        ++locations;
        if (!installed.contains(id))
            return std::nullopt;
        return QStringLiteral("/apps/") + id;
    }
    QImage icon(const QString& location) override { return solid(installed.at(location.mid(6))); }
};

struct WithFake {
    FakeIcons fake;
    WithFake() { RowAppIcon::setWorkspace(&fake); }
    ~WithFake() { RowAppIcon::setWorkspace(nullptr); }
};

const QString chrome = QStringLiteral("com.google.Chrome");
const QString safari = QStringLiteral("com.apple.Safari");

std::optional<QString> opt(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(RowAppIcon, WebAppsOfBrowserWindows)
{
    struct Case {
        std::optional<QString> bundle;
        std::optional<QString> title;
        std::optional<QString> web;
    };
    const std::vector<Case> cases{
        {chrome, opt("Inbox (3) - me@example.com - Gmail"), opt("Gmail")},
        {QStringLiteral("org.example.MailClient"), opt("Inbox - Gmail"), std::nullopt}, // not a browser
        {chrome, opt("INBOX - GMAIL"), opt("Gmail")},                                    // the title's case is ignored
        {QStringLiteral("com.google.chrome"), opt("Gmail"), std::nullopt},              // the id's is not
        {safari, opt("slack | general - gmail"), opt("Gmail")},                          // the first in table order
        {safari, opt("Correo: Bandeja de entrada"), opt("Outlook")},
        {chrome, opt("Teams standup"), std::nullopt},
        {chrome, opt("Chat | Microsoft Teams"), opt("Teams")},
        {chrome, opt("A news site"), std::nullopt},
        {chrome, std::nullopt, std::nullopt},
        {std::nullopt, opt("Gmail"), std::nullopt},
        {QStringLiteral("Google-chrome"), opt("Notion – Roadmap"), opt("Notion")}, // a browser on Linux by its window class
        {QStringLiteral("firefox"), opt("Zoom meeting"), opt("Zoom")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowAppIcon::webApp(c.bundle, c.title), c.web) << c.bundle.value_or(QStringLiteral("-")).toStdString() << " / "
                                                                << c.title.value_or(QStringLiteral("-")).toStdString();
}

TEST(RowAppIcon, ImagesByRule)
{
    WithFake w;
    w.fake.installed = {{chrome, Qt::red}, {QStringLiteral("org.example.Mail"), Qt::blue}};
    // A browser's web app comes from the app icon folder; the workspace is not asked.
    EXPECT_TRUE(RowAppIcon::image(chrome, std::nullopt, opt("Gmail"), false));
    EXPECT_EQ(w.fake.locations, 0);
    // A browser window naming no web app: the browser's own icon.
    EXPECT_EQ(RowAppIcon::image(chrome, std::nullopt, opt("News"), false)->pixelColor(1, 1), QColor(Qt::red));
    // Not installed: none, even with a known name outside renders, and nothing kept.
    EXPECT_FALSE(RowAppIcon::image(QStringLiteral("org.gone.App"), QStringLiteral("Slack"), std::nullopt, false));
    EXPECT_FALSE(RowAppIcon::image(QStringLiteral("org.gone.App"), QStringLiteral("Slack"), std::nullopt, false));
    EXPECT_EQ(w.fake.locations, 3);
    // The same id twice reaches the workspace once.
    const int before = w.fake.locations;
    EXPECT_EQ(RowAppIcon::image(QStringLiteral("org.example.Mail"), std::nullopt, std::nullopt, false)->pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(RowAppIcon::image(QStringLiteral("org.example.Mail"), std::nullopt, std::nullopt, false));
    EXPECT_EQ(w.fake.locations, before + 1);
    // No id: by name from the folder, else none.
    EXPECT_TRUE(RowAppIcon::image(std::nullopt, QStringLiteral("Slack"), std::nullopt, false));
    EXPECT_FALSE(RowAppIcon::image(std::nullopt, QStringLiteral("Unheard Of"), std::nullopt, false));
    EXPECT_FALSE(RowAppIcon::image(std::nullopt, QStringLiteral("../Slack"), std::nullopt, false));
    // A render takes the name, never the workspace.
    const int beforeRender = w.fake.locations;
    EXPECT_TRUE(RowAppIcon::image(QStringLiteral("org.never.Asked"), QStringLiteral("Slack"), std::nullopt, true));
    EXPECT_FALSE(RowAppIcon::image(QStringLiteral("org.example.Mail"), std::nullopt, std::nullopt, true));
    EXPECT_EQ(w.fake.locations, beforeRender);
}

// An application that is not installed (or a name with no bundled icon) gets the neutral
// sign, never an empty square: four small squares on the faint tile.
TEST(RowAppIcon, DrawsTheIconOrTheNeutralSign)
{
    WithFake w;
    w.fake.installed = {{QStringLiteral("org.example.Mail"), Qt::blue}};
    RenderOptions o;
    o.background = Qt::black;
    o.environment.isSnapshot = false; // a live row asks the workspace
    const QImage icon = renderImage(RowAppIcon{QStringLiteral("org.example.Mail"), std::nullopt, std::nullopt, 24}.body(), o);
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_TRUE(near(at(icon, 12, 12), Qt::blue));
    for (const RowAppIcon& missing : {RowAppIcon{QStringLiteral("org.gone.App"), QStringLiteral("Slack"), std::nullopt, 24},
                                      RowAppIcon{std::nullopt, QStringLiteral("Unheard Of"), std::nullopt, 24}}) {
        const QImage neutral = renderImage(missing.body(), o);
        EXPECT_TRUE(near(at(neutral, 12, 12), QColor(26, 26, 26), 2));  // the tile, white at 0.1, between the squares
        EXPECT_TRUE(near(at(neutral, 0.5, 0.5), Qt::black, 2));         // corners a quarter of the size
        for (const QPointF square : {QPointF(9, 9), QPointF(15, 9), QPointF(9, 15), QPointF(15, 15)})
            EXPECT_GT(at(neutral, square.x(), square.y()).lightness(), 70) << square.x() << "," << square.y();
        EXPECT_TRUE(near(at(neutral, 4, 12), QColor(26, 26, 26), 2)); // the tile's margin around them
    }
}

TEST(DesktopFileIcons, FindsTheThemeIconOfTheDesktopFileAndRefusesPaths)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("share"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    const QString theme = root.filePath(QStringLiteral("icons/hicolor"));
    QDir().mkpath(theme + QStringLiteral("/48x48/apps"));
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(theme + QStringLiteral("/index.theme"),
          "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
    QImage green(48, 48, QImage::Format_ARGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(theme + QStringLiteral("/48x48/apps/tovik-test-editor.png")));
    ASSERT_TRUE(green.save(root.filePath(QStringLiteral("evil.png"))));
    write(data + QStringLiteral("/applications/org.example.Editor.desktop"),
          "[Desktop Entry]\nName=Editor\nIcon=tovik-test-editor\nType=Application\n[Desktop Action New]\nIcon=other\n");
    write(data + QStringLiteral("/applications/writer.desktop"), "[Desktop Entry]\nName=Writer\nStartupWMClass=Scribe\nIcon=tovik-test-editor\n");
    write(data + QStringLiteral("/applications/pathicon.desktop"), "[Desktop Entry]\nIcon=" + root.filePath(QStringLiteral("evil.png")).toUtf8() + "\n");
    write(data + QStringLiteral("/applications/climb.desktop"), "[Desktop Entry]\nIcon=../../evil\n");

    const QStringList searchBefore = QIcon::themeSearchPaths();
    const QString themeBefore = QIcon::themeName();
    QIcon::setThemeSearchPaths({root.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    DesktopFileIcons icons({data, QStringLiteral("relative/share")});
    // By file name (whole or its last part) and by window class.
    for (const QString& id : {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("scribe")}) {
        const std::optional<QString> location = icons.applicationLocation(id);
        ASSERT_TRUE(location) << id.toStdString();
        const QImage image = icons.icon(*location);
        ASSERT_FALSE(image.isNull()) << id.toStdString();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::green));
    }
    EXPECT_FALSE(icons.applicationLocation(QStringLiteral("org.example.Missing")));
    // An icon given as a path, or climbing out, is refused.
    EXPECT_TRUE(icons.icon(*icons.applicationLocation(QStringLiteral("pathicon"))).isNull());
    EXPECT_TRUE(icons.icon(*icons.applicationLocation(QStringLiteral("climb"))).isNull());

    QIcon::setThemeSearchPaths(searchBefore);
    QIcon::setThemeName(themeBefore);
}

TEST(DesktopFileIcons, AFolderChangedSinceItWasReadIsReadAgain)
{
    QTemporaryDir root;
    const QString applications = root.filePath(QStringLiteral("share/applications"));
    QDir().mkpath(applications);
    const auto write = [&applications](const QString& name, const QByteArray& text) {
        QFile f(applications + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("old.desktop"), "[Desktop Entry]\nName=Old\n");
    // The folder last changed an hour ago: its listing is kept while it stays so.
    const utimbuf hourAgo{time(nullptr) - 3600, time(nullptr) - 3600};
    ASSERT_EQ(utime(QFile::encodeName(applications).constData(), &hourAgo), 0);
    DesktopFileIcons icons({root.filePath(QStringLiteral("share"))});
    EXPECT_TRUE(icons.applicationLocation(QStringLiteral("old")));
    EXPECT_FALSE(icons.applicationLocation(QStringLiteral("Chat")));

    // An application installed (its window class named), another removed.
    write(QStringLiteral("org.example.Messenger.desktop"), "[Desktop Entry]\nName=Messenger\nStartupWMClass=Chat\n");
    ASSERT_TRUE(QFile::remove(applications + QStringLiteral("/old.desktop")));
    EXPECT_EQ(icons.applicationLocation(QStringLiteral("Chat")), applications + QStringLiteral("/org.example.Messenger.desktop"));
    EXPECT_FALSE(icons.applicationLocation(QStringLiteral("old")));
}
