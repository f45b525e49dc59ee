#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/components/banner_glass.h"
#include "app/components/bundled_image.h"
#include "app/components/floating_piece.h"
#include "app/components/mini_pill.h"
#include "app/components/serif.h"
#include "app/design/calm.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"
#include "ui/text/text_view.h"

using namespace tovik::components;
using namespace tovik::ui;
namespace Calm = tovik::design::Calm;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

QRectF frameIn(const View& v, const QString& label, QSizeF size, Environment env = RenderOptions::snapshotEnvironment())
{
    Runtime rt;
    const Placed placed = layoutRoot(v, QRectF(QPointF(0, 0), size), rt, env);
    const AccessibilityNode tree = accessibilityTree(placed);
    const AccessibilityNode* n = findAccessible(tree, label);
    return n ? n->frame : QRectF();
}

void writeImage(const QString& path, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

} // namespace

TEST(Serif, SplitsHeadlinesIntoRuns)
{
    struct Case {
        QString text;
        std::vector<SerifRun> runs;
    };
    const std::vector<Case> cases{
        {QStringLiteral("Say what to do. It happens *where you are*."),
         {{QStringLiteral("Say what to do. It happens "), false}, {QStringLiteral("where you are"), true}, {QStringLiteral("."), false}}},
        {QStringLiteral("Say a cue. Get the *whole* thing."),
         {{QStringLiteral("Say a cue. Get the "), false}, {QStringLiteral("whole"), true}, {QStringLiteral(" thing."), false}}},
        {QStringLiteral("*alone*"), {{QStringLiteral("alone"), true}}},
        {QStringLiteral("two**words"), {{QStringLiteral("two"), false}, {QStringLiteral("words"), false}}},
        {QStringLiteral("single"), {{QStringLiteral("single"), true}}},
        {QStringLiteral("  two words \t"), {{QStringLiteral("two "), false}, {QStringLiteral("words"), true}}},
        {QStringLiteral("Really?!"), {{QStringLiteral("Really?!"), true}}},
        {QStringLiteral("Spells it right!"), {{QStringLiteral("Spells it "), false}, {QStringLiteral("right"), true}, {QStringLiteral("!"), false}}},
        {QStringLiteral("Tovik spells the way you do."),
         {{QStringLiteral("Tovik spells the way you "), false}, {QStringLiteral("do"), true}, {QStringLiteral("."), false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Serif::split(c.text), c.runs) << c.text.toStdString();
    // Line breaks are not trimmed: a headline ending in one keeps it in the italic word.
    EXPECT_EQ(Serif::split(QStringLiteral("a b\n")).back().text, QStringLiteral("b\n"));
}

TEST(BundledImage, ReadsAFileOnceAndRetriesAMissingOne)
{
    QTemporaryDir root;
    BundledImage::setSearchFolders({root.path()});
    const QString path = root.filePath(QStringLiteral("AppIcons/ReadOnce.png"));
    writeImage(path, Qt::red);
    const std::optional<QImage> first = BundledImage::load(QStringLiteral("ReadOnce"), QStringLiteral("png"), QStringLiteral("AppIcons"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelColor(1, 1), QColor(Qt::red));
    writeImage(path, Qt::blue); // a changed file is not read again
    EXPECT_EQ(BundledImage::load(QStringLiteral("ReadOnce"), QStringLiteral("png"), QStringLiteral("AppIcons"))->pixelColor(1, 1), QColor(Qt::red));

    const QString later = root.filePath(QStringLiteral("AppIcons/Later.png"));
    EXPECT_FALSE(BundledImage::load(QStringLiteral("Later"), QStringLiteral("png"), QStringLiteral("AppIcons")));
    writeImage(later, Qt::green);
    EXPECT_TRUE(BundledImage::load(QStringLiteral("Later"), QStringLiteral("png"), QStringLiteral("AppIcons")));

    // An unreadable file gives none, and is tried again.
    QFile broken(root.filePath(QStringLiteral("AppIcons/Broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    EXPECT_FALSE(BundledImage::load(QStringLiteral("Broken"), QStringLiteral("png"), QStringLiteral("AppIcons")));
    writeImage(broken.fileName(), Qt::green);
    EXPECT_TRUE(BundledImage::load(QStringLiteral("Broken"), QStringLiteral("png"), QStringLiteral("AppIcons")));

    // Our own drawn art stands in where no file is.
    EXPECT_TRUE(BundledImage::load(QStringLiteral("Slack"), QStringLiteral("png"), QStringLiteral("AppIcons")));
    EXPECT_TRUE(BundledImage::load(QStringLiteral("orvane"), QStringLiteral("jpg"), QStringLiteral("Art")));
    BundledImage::setSearchFolders({});
}

TEST(BundledImage, NamesStayInTheirFolderAndTheCurrentFolderIsNeverRead)
{
    QTemporaryDir root;
    writeImage(root.filePath(QStringLiteral("images/Secret.png")), Qt::red);
    writeImage(root.filePath(QStringLiteral("images/AppIcons/Here.png")), Qt::red);
    writeImage(root.filePath(QStringLiteral("Resources/AppIcons/Here.png")), Qt::red);
    writeImage(root.filePath(QStringLiteral("AppIcons/Here.png")), Qt::red);
    BundledImage::setSearchFolders({root.filePath(QStringLiteral("images"))});
    for (const auto& [name, folder] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("../Secret"), QStringLiteral("AppIcons")},
             {QStringLiteral("Secret"), QStringLiteral("..")},
             {QStringLiteral("AppIcons/../Secret"), QStringLiteral(".")},
             {QStringLiteral("x"), QStringLiteral("/")},
             {QString(), QStringLiteral("AppIcons")}})
        EXPECT_FALSE(BundledImage::load(name, QStringLiteral("png"), folder)) << name.toStdString() << " in " << folder.toStdString();

    // Run from a folder that holds the image, with only a relative search folder: nothing.
    const QString before = QDir::currentPath();
    QDir::setCurrent(root.path());
    BundledImage::setSearchFolders({QStringLiteral("images"), QStringLiteral(".")});
    EXPECT_FALSE(BundledImage::load(QStringLiteral("Here"), QStringLiteral("png"), QStringLiteral("AppIcons")));
    QDir::setCurrent(before);
    BundledImage::setSearchFolders({});
}

TEST(GlassPieces, SizesFollowTheirNumbers)
{
    // A chip's side room steps up at 15 points.
    auto chipRoom = [](double size) {
        const StyledText text(QStringLiteral("“brb”"));
        Runtime rt;
        const double chip = rootSize(GlassChip(text, true, size, 40, std::nullopt), ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment()).width();
        const double bare = rootSize(Text(text).font(tovik::design::Fonts::ui(size, FontWeight::Medium).italic()).fixedSize(),
                                     ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment())
                                .width();
        return (chip - bare) / 2;
    };
    EXPECT_NEAR(chipRoom(14), 12, 0.01);
    EXPECT_NEAR(chipRoom(15), 16, 0.01);

    // An app disc's icon is 0.6 of its size to the nearest point.
    for (const auto& [size, side] : std::vector<std::pair<double, double>>{{46, 28}, {52, 31}, {60, 36}}) {
        const QRectF icon = frameIn(GlassApp(QStringLiteral("Mail"), size), QStringLiteral("Mail"), {size, size});
        EXPECT_EQ(icon.size(), QSizeF(side, side)) << size;
        EXPECT_EQ(icon.center(), QPointF(size / 2, size / 2));
    }
    // A keycap is its width by 60.
    Runtime rt;
    EXPECT_EQ(rootSize(GlassKeycap(QStringLiteral("control"), 110, 17), ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment()),
              QSizeF(110, 60));
}

// A key's name stands on one line of its cap: at its size where it fits, smaller down to 14
// points, and past that on a wider cap; the text never wraps nor spills.
TEST(GlassPieces, AKeycapHoldsItsNameOnOneLine)
{
    struct Case {
        const char* label;
        double width, size;
        double fitSize; // 0: anything from 14 to the size
        int wider;      // 1 a wider cap, 0 not, -1 either
    };
    const Case cases[] = {
        {"fn", 64, 20, 20, 0},
        {"control", 110, 17, 17, 0},
        {"Right Super", 64, 20, 14, 1},
        {"Right Alt", 64, 20, 0, -1},
    };
    for (const Case& c : cases) {
        const QString label = QString::fromUtf8(c.label);
        const KeycapFit fit = glassKeycapFit(label, c.width, c.size);
        if (c.fitSize > 0) {
            EXPECT_EQ(fit.size, c.fitSize) << c.label;
        }
        EXPECT_GE(fit.size, 14) << c.label;
        EXPECT_LE(fit.size, c.size) << c.label;
        if (c.wider >= 0) {
            EXPECT_EQ(fit.width > c.width, c.wider == 1) << c.label;
        }
        Runtime rt;
        const QSizeF cap = rootSize(GlassKeycap(label, c.width, c.size), ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment());
        EXPECT_EQ(cap, QSizeF(fit.width, 60)) << c.label;
        const QRectF text = frameIn(GlassKeycap(label, c.width, c.size), label, cap);
        EXPECT_LT(text.height(), 1.6 * fit.size) << c.label << ": one line";
        EXPECT_TRUE(QRectF(QPointF(0, 0), cap).contains(text)) << c.label;
    }
}

TEST(GlassPieces, AMissingAppIconIsATranslucentSquare)
{
    RenderOptions o;
    o.size = ProposedSize::of({40, 40});
    o.background = Qt::black;
    const QImage missing = renderImage(AppIconImage(QStringLiteral("NoSuchApp"), 40), o);
    EXPECT_TRUE(near(at(missing, 20, 20), QColor(51, 51, 51), 2)); // white at 0.2 on black
    EXPECT_TRUE(near(at(missing, 0.5, 0.5), QColor(0, 0, 0), 2));  // the corner is round
    const QImage slack = renderImage(AppIconImage(QStringLiteral("Slack"), 40), o);
    EXPECT_FALSE(near(at(slack, 20, 4), QColor(51, 51, 51), 6));
}

TEST(MiniPill, StandsStillAtSevenTenthsWithTheSparkInTheMiddle)
{
    // The level curve: its points, and a smooth step between them.
    EXPECT_NEAR(MiniPill::level(0, 0), 0.3, 1e-9);
    EXPECT_NEAR(MiniPill::level(0, 0.22 * MiniPill::periods[0]), 1.0, 1e-9);
    EXPECT_NEAR(MiniPill::level(0, 0.11 * MiniPill::periods[0]), 0.65, 1e-9);
    EXPECT_NEAR(MiniPill::level(1, -0.37 * MiniPill::periods[1]), 0.3, 1e-9); // bar 1's phase offset

    for (const bool reduce : {false, true}) {
        Environment env = RenderOptions::snapshotEnvironment();
        if (reduce) {
            env.isSnapshot = false;
            env.motionTime = std::nullopt;
            env.reduceMotion = true;
        }
        RenderOptions o;
        o.environment = env;
        o.background = Qt::black;
        o.size = ProposedSize::of({84, 30});
        const QImage image = renderImage(MiniPill{true, std::nullopt}.body(), o);
        // Content 36 wide centred in 84: bars at 24, 29, 34, the spark 39-45, bars from 48.
        const QColor white(255, 255, 255);
        EXPECT_TRUE(near(at(image, 35, 15 - 6), white, 40)) << reduce;     // bar 2: 20 × 0.7 = 14 high
        EXPECT_TRUE(near(at(image, 35, 15 - 7.6), QColor(0, 0, 0), 40)) << reduce;
        EXPECT_TRUE(near(at(image, 42, 15), Calm::mintBright().resolve(ColorScheme::Dark), 30)) << reduce;
        EXPECT_TRUE(near(at(image, 30, 15 + 4), white, 40)) << reduce;     // bar 1: 14 × 0.7 = 9.8
        EXPECT_TRUE(near(at(image, 30, 15 + 5.6), QColor(0, 0, 0), 40)) << reduce;
    }
}

TEST(Floating, StillPiecesStayPutAndMovingOnesRise)
{
    const View piece = Floating(30, 40, 0, true, ColorView(Color::white()).frame(10, 10).accessibilityLabel(QStringLiteral("piece")));
    const View still = Floating(30, 40, 0, false, ColorView(Color::white()).frame(10, 10).accessibilityLabel(QStringLiteral("piece")));
    const auto box = [](View v) { return ZStack(Alignment::topLeading(), {std::move(v)}).frame(200, 200, Alignment::topLeading()); };
    EXPECT_EQ(frameIn(box(piece), QStringLiteral("piece"), {200, 200}).topLeft(), QPointF(30, 40)); // a render

    ManualTimeSource clock;
    for (const bool moves : {false, true}) {
        ViewHost host([&] { return box(moves ? piece : still); });
        host.setTimeSource(&clock);
        host.resize(200, 200);
        host.renderNow();
        host.renderNow(); // the appear action has run: the glide starts now
        // Where the piece is drawn (its glide moves the drawing, not the layout): the top of
        // the white square in the column through it, to a fraction of a pixel.
        const auto drawnTop = [&] {
            const QImage& image = host.image();
            const double scale = image.width() / 200.0;
            double ink = 0;
            double centre = 0;
            for (int y = 0; y < image.height(); ++y) {
                const double c = qRed(image.pixel(int(35 * scale), y)) / 255.0;
                ink += c;
                centre += c * (y + 0.5);
            }
            return (centre / ink - ink / 2) / scale;
        };
        clock.advance(1.5);
        host.renderNow();
        const double halfway = drawnTop();
        if (moves) {
            EXPECT_TRUE(halfway > 33.5 && halfway < 39.5) << halfway;
        }
        clock.advance(1.5);
        host.renderNow();
        EXPECT_NEAR(drawnTop(), moves ? 40 - kFloatRise : 40, 0.13) << moves;
        clock.advance(3); // and back down
        host.renderNow();
        EXPECT_NEAR(drawnTop(), 40, 0.13) << moves;
        // A screen reader finds it where it is laid out.
        EXPECT_NEAR(findAccessible(host.accessibilityTree(), QStringLiteral("piece"))->frame.y(), 40, 0.01) << moves;
    }
}
