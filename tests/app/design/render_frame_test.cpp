#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "app/design/app_fonts.h"
#include "app/design/theme.h"
#include "app/render/design_renders.h"
#include "app/render/render_frame.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"
#include "ui/text/font.h"

using namespace tovik;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

QString tovikProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/app/tovik"));
}

struct ToolRun {
    int status = -1;
    QString out, err;
};

ToolRun runTovik(const QStringList& arguments, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(tovikProgram(), arguments);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(RenderFrame, WriteStepSizesAndTheAppearanceOverride)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(render::writePng(ColorView(design::Theme::main()), QStringLiteral("page"), folder, {QSizeF(1440, 900), 1.5}));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("page.png"))).size(), QSize(2160, 1350));
    ASSERT_TRUE(render::writePng(ColorView(design::Theme::main()), QStringLiteral("page"), folder, {QSizeF(1440, 900), 1}));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("page.png"))).size(), QSize(1440, 900)); // replaced

    const std::vector<std::pair<QByteArray, QColor>> cases = {
        {"day", Qt::white}, {"NIGHT", QColor(0x25, 0x28, 0x2B)}, {"light", QColor(0x15, 0x19, 0x1A)}};
    for (const auto& [value, expected] : cases) {
        qputenv("TOVIK_APPEARANCE", value);
        // "light" is no override: the scheme the environment gives (light here) stays.
        RenderOptions o;
        o.environment.colorScheme = ColorScheme::Light;
        const QImage image = renderImage(render::renderAppearance(ColorView(value == "light" ? design::Theme::t1() : design::Theme::main()).frame(10, 10)), o);
        EXPECT_TRUE(near(at(image, 5, 5), expected)) << value.constData();
    }
    qunsetenv("TOVIK_APPEARANCE");
}

TEST(RenderFrame, FontsComeFromResourcesFontsWithExactExtensions)
{
    QString geist;
    for (const QString& folder : design::appFontFolders())
        if (QFile::exists(QDir(folder).filePath(QStringLiteral("GeistMono-Regular.ttf"))))
            geist = QDir(folder).filePath(QStringLiteral("GeistMono-Regular.ttf"));
    if (geist.isEmpty())
        GTEST_SKIP() << "the setup has not fetched Geist Mono into the build";
    ASSERT_FALSE(fonts::hasFace(QStringLiteral("GeistMono-Regular")));

    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir(dir.path()).mkpath(QStringLiteral("Resources/Fonts"));
    QDir::setCurrent(dir.path());
    render::registerRenderFonts(); // an empty folder registers nothing
    QFile::copy(geist, QStringLiteral("Resources/Fonts/Geist.TTF"));
    render::registerRenderFonts();
    EXPECT_FALSE(fonts::hasFace(QStringLiteral("GeistMono-Regular")));
    QFile::copy(geist, QStringLiteral("Resources/Fonts/Geist.ttf"));
    render::registerRenderFonts();
    EXPECT_TRUE(fonts::hasFace(QStringLiteral("GeistMono-Regular")));
    QDir::setCurrent(previous);
}

TEST(RenderFrame, TheDesignSetWritesEveryStateInBothSchemes)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    render::renderDesign(folder);
    const QStringList files = folder.entryList({QStringLiteral("*.png")});
    EXPECT_GT(files.size(), 150);
    for (const QString& f : files) {
        if (f.endsWith(QStringLiteral("-light.png"))) {
            EXPECT_TRUE(files.contains(f.chopped(10) + QStringLiteral("-dark.png"))) << f.toStdString();
        }
    }

    // The switch is centred in its 100 × 60 sheet: the knob at the trailing end when on.
    const QImage on(folder.filePath(QStringLiteral("switch-on-dark.png")));
    ASSERT_EQ(on.size(), QSize(200, 120));
    EXPECT_TRUE(near(at(on, 28 + 31, 17 + 13), Qt::white));
    EXPECT_TRUE(near(at(on, 28 + 8, 17 + 13), QColor(0x22, 0xC9, 0x9A)));
    const QImage off(folder.filePath(QStringLiteral("switch-off-light.png")));
    EXPECT_TRUE(near(at(off, 28 + 13, 17 + 13), Qt::white));

    // Hover states come from the pointer: the primary button lightens.
    const QImage rest(folder.filePath(QStringLiteral("calm-button-primary-dark.png")));
    const QImage hover(folder.filePath(QStringLiteral("calm-button-primary-hover-dark.png")));
    EXPECT_TRUE(near(at(rest, 100, 24), QColor(0x22, 0xC9, 0x9A)));
    EXPECT_TRUE(near(at(hover, 100, 24), QColor(0x2B, 0xD6, 0xA6)));

    // The import card under a dragged file: its drop zone's dashed edge (88 pt in: the
    // sheet's 40 and the card's 48) turns mint in both schemes; at rest it has none.
    auto mintOnZoneEdge = [&](const QString& file) {
        const QImage image(folder.filePath(file));
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += near(image.pixelColor(int(88.75 * 2), y), QColor(0x22, 0xC9, 0x9A), 40) ? 1 : 0;
        return n;
    };
    for (const char* scheme : {"light", "dark"}) {
        EXPECT_GT(mintOnZoneEdge(QStringLiteral("import-card-drop-%1.png").arg(QLatin1String(scheme))), 40) << scheme;
        EXPECT_EQ(mintOnZoneEdge(QStringLiteral("import-card-%1.png").arg(QLatin1String(scheme))), 0) << scheme;
    }

    // Theme colours follow the scheme; the page ground shows it in a corner.
    EXPECT_TRUE(near(at(QImage(folder.filePath(QStringLiteral("ink-button-light.png"))), 1, 1), Qt::white));
    EXPECT_TRUE(near(at(QImage(folder.filePath(QStringLiteral("ink-button-dark.png"))), 1, 1), QColor(0x25, 0x28, 0x2B)));
}

TEST(RenderSwitches, TheShellRunsASwitchAndAsksForItsFolder)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir dir;
    ToolRun r = runTovik({QStringLiteral("--render-design"), QStringLiteral("out/sheet")}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("out/sheet"));
    EXPECT_EQ(r.out, QStringLiteral("Wrote design renders to ") + QDir(folder).absolutePath() + u'\n');
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("toast-dark.png"))));

    r = runTovik({QStringLiteral("--render-design")}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: tovik --render-design <folder>")));
}
