#include <gtest/gtest.h>

#include "app/components/banner_glass.h"
#include <QCoreApplication>

#include "app/components/bundled_image.h"
#include "app/components/gallery_banner.h"
#include "app/components/page_banners.h"
#include "core/settings/tovik_settings.h"
#include "ui/access/accessibility.h"
#include "ui/draw/image_cache.h"
#include "ui/render/offscreen.h"
#include "ui/host/view_host.h"
#include "ui/support.h"
#include "ui/text/text_view.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::components;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

struct Laid {
    Runtime rt;
    Placed placed;
    AccessibilityNode tree;
    QSizeF size;
    Laid(const View& v, double width)
    {
        size = rootSize(v, {width, std::nullopt}, rt, RenderOptions::snapshotEnvironment());
        placed = layoutRoot(v, QRectF(QPointF(0, 0), size), rt, RenderOptions::snapshotEnvironment());
        tree = accessibilityTree(placed);
    }
    const AccessibilityNode* find(const QString& label) const { return findAccessible(tree, label); }
    // Every node whose label holds the text, in tree order.
    QList<const AccessibilityNode*> all(const QString& text) const
    {
        QList<const AccessibilityNode*> out;
        std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
            if (n.label.contains(text))
                out << &n;
            for (const AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(tree);
        return out;
    }
};

GalleryBanner banner()
{
    GalleryBanner b;
    b.art = {QStringLiteral("orvane"), {0.5, 0.5}};
    b.headline = QStringLiteral("Say a cue. Get the *whole* thing.");
    b.line = QStringLiteral("Save the text you type all the time.");
    b.closeLabel = QStringLiteral("Dismiss");
    b.visual = ColorView(Color::white()).frame(10, 10).accessibilityLabel(QStringLiteral("art"));
    return b;
}

} // namespace

// The art box stands clear of the text column (40 in, 400 wide): at the page metrics' 760
// it would cover the headline, as it did in a 1152-wide window.
TEST(GalleryBanner, ArtShowsAtTheTopRightOnceItClearsTheText)
{
    const double clear = 40 + 400 + 400 + 24;
    const Laid wide(banner().body(), clear);
    ASSERT_NE(wide.find(QStringLiteral("art")), nullptr);
    EXPECT_EQ(wide.find(QStringLiteral("art"))->frame.topLeft(), QPointF(40 + 400, 0));
    for (double narrow : {clear - 1, 800.0, 760.0})
        EXPECT_EQ(Laid(banner().body(), narrow).find(QStringLiteral("art")), nullptr) << narrow;

    // With a narrow text column the minimum width governs.
    GalleryBanner slim = banner();
    slim.metrics.textWidth = 200;
    EXPECT_NE(Laid(slim.body(), 760).find(QStringLiteral("art")), nullptr);
    EXPECT_EQ(Laid(slim.body(), 759).find(QStringLiteral("art")), nullptr);

    // A long headline wraps in the text width and makes the card taller; the art stays put.
    GalleryBanner tall = banner();
    tall.headline = QStringLiteral("A headline long enough to wrap over three or four lines of the column, *easily*.");
    const Laid grown(tall.body(), 1000);
    EXPECT_GT(grown.size.height(), 200);
    EXPECT_EQ(wide.size.height(), 200);
    EXPECT_EQ(grown.find(QStringLiteral("art"))->frame.topLeft(), QPointF(1000 - 424, 0));
}

TEST(GalleryBanner, ButtonsActionsAndClose)
{
    auto withButtons = [](bool primary, bool secondary, bool actions, bool close) {
        GalleryBanner b = banner();
        b.headline = QStringLiteral("A headline long enough to wrap over three or four lines of the column, *easily*.");
        if (primary)
            b.primary = BannerButtonSpec{QStringLiteral("Add snippet"), [] {}};
        if (secondary)
            b.secondary = BannerButtonSpec{QStringLiteral("Later"), [] {}};
        if (actions)
            b.actions = Text(QStringLiteral("custom")).frame(80, 30).accessibilityLabel(QStringLiteral("custom"));
        if (close)
            b.onClose = [] {};
        return b.body();
    };
    const Laid bare(withButtons(false, false, false, false), 1000);
    EXPECT_EQ(bare.find(QStringLiteral("Dismiss")), nullptr);

    const Laid onlyText(withButtons(false, true, false, true), 1000);
    EXPECT_EQ(onlyText.find(QStringLiteral("Add snippet")), nullptr);
    const AccessibilityNode* later = onlyText.find(QStringLiteral("Later"));
    ASSERT_NE(later, nullptr);
    EXPECT_NEAR(onlyText.size.height() - bare.size.height(), later->frame.height() + 18, 0.01); // nothing below the line without buttons
    const AccessibilityNode* close = onlyText.find(QStringLiteral("Dismiss"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->frame, QRectF(1000 - 16 - 28, 16, 28, 28));

    const Laid both(withButtons(true, true, false, false), 1000);
    EXPECT_NEAR(both.find(QStringLiteral("Later"))->frame.left() - both.find(QStringLiteral("Add snippet"))->frame.right(), 24, 0.01);

    const Laid custom(withButtons(true, true, true, false), 1000);
    EXPECT_NE(custom.find(QStringLiteral("custom")), nullptr);
    EXPECT_EQ(custom.find(QStringLiteral("Add snippet")), nullptr);
    EXPECT_EQ(custom.find(QStringLiteral("Later")), nullptr);
}

TEST(GalleryBanner, CoverRuleAndWash)
{
    struct Case {
        QSizeF image;
        QSizeF target;
        UnitPoint focus;
        QRectF drawn;
    };
    for (const Case& c : {Case{{200, 100}, {100, 100}, {0, 0.5}, {0, 0, 200, 100}}, Case{{200, 100}, {100, 100}, {1, 0.5}, {-100, 0, 200, 100}},
                          Case{{200, 100}, {100, 100}, {0.5, 0.5}, {-50, 0, 200, 100}}, Case{{100, 400}, {200, 100}, {0.5, 0.25}, {0, -175, 200, 800}},
                          Case{{1, 1}, {50, 20}, {0.5, 0.5}, {0, -15, 50, 50}}})
        EXPECT_EQ(coverRect(c.image, c.target, c.focus), c.drawn);

    // Without its photograph the wash is the brown ground under the shade.
    RenderOptions o;
    o.size = ProposedSize::of({400, 200});
    o.background = Qt::black;
    const QImage plain = renderImage(GalleryWash({QStringLiteral("no-such-photo"), {0.5, 0.5}}, 1, {0.8, 0.5, 0.12}, 20), o);
    EXPECT_TRUE(near(at(plain, 4, 100), QColor(21, 16, 13), 2));   // 0.8 of the shade over the ground
    EXPECT_TRUE(near(at(plain, 396, 100), QColor(39, 30, 23), 2)); // 0.12 of it
    EXPECT_TRUE(near(at(plain, 0.3, 0.3), Qt::black, 3));          // the clipped corner
    const QImage photo = renderImage(GalleryWash({QStringLiteral("orvane"), {0.5, 0.5}}, 1, {0.8, 0.5, 0.12}, 20), o);
    EXPECT_FALSE(near(at(photo, 300, 60), at(plain, 300, 60), 6));
}

// A window shows a wash it has not made yet as the plain ground at once, makes it on a worker,
// and draws it, the same as an offscreen render's, once it is kept.
TEST(GalleryBanner, WindowWashArrivesLaterAndMatchesTheRender)
{
    const auto wash = [](const QString& art) { return GalleryWash({art, {0.25, 0.75}}, 1.07, {0.8, 0.5, 0.12}, 20); };
    ViewHost host([&] { return wash(QStringLiteral("orvane")); });
    host.resize(380, 170);
    host.renderNow();
    const double dpr = host.image().devicePixelRatio();
    RenderOptions o;
    o.size = ProposedSize::of({380, 170});
    o.scale = dpr;
    const QImage ground = renderImage(wash(QStringLiteral("no-such-photo")), o);
    const auto probe = [&](const QImage& image) { return image.pixelColor(int(300 * dpr), int(60 * dpr)); };
    EXPECT_TRUE(near(probe(host.image()), probe(ground), 1)) << "the first frame waits for no blur";
    // Waits by the clock, not by a count of frames: a frame that changes nothing is painted
    // in part in microseconds, far sooner than the worker's blur is done.
    EXPECT_TRUE(tovik::test::waitUntil([&] {
        host.renderNow();
        return !near(probe(host.image()), probe(ground), 1);
    }));
    const QImage rendered = renderImage(wash(QStringLiteral("orvane")), o);
    EXPECT_FALSE(near(probe(rendered), probe(ground), 6));
    EXPECT_TRUE(near(probe(host.image()), probe(rendered), 1));
}

// The photograph is read only to make the wash: once the wash is kept, the decoded photograph
// (megabytes) is not kept beside it, and a second wash of it reads it again.
TEST(GalleryBanner, AWindowKeepsTheWashNotThePhotographItWasMadeFrom)
{
    ImageCache::forgetAll();
    const std::optional<QImage> photo = BundledImage::read(QStringLiteral("violet"), QStringLiteral("jpg"), QStringLiteral("Art"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(ImageCache::allBytes(), 0);
    for (const double zoom : {1.03, 1.05}) {
        ViewHost host([zoom] { return GalleryWash({QStringLiteral("violet"), {0.5, 0.5}}, zoom, {0.8, 0.5, 0.12}, 20); });
        host.resize(380, 170);
        const qsizetype before = ImageCache::allBytes();
        host.renderNow();
        ASSERT_TRUE(tovik::test::waitUntil([&] { return ImageCache::allBytes() > before; }));
        EXPECT_LT(ImageCache::allBytes() - before, photo->sizeInBytes()) << "zoom " << zoom;
    }
}

// Two windows showing one photograph while it is being made are both told when it is kept.
TEST(GalleryBanner, EveryWindowWaitingForAWashGetsIt)
{
    const auto wash = [] { return GalleryWash({QStringLiteral("orvane"), {0.4, 0.6}}, 1.11, {0.8, 0.5, 0.12}, 20); };
    ViewHost first(wash);
    ViewHost second(wash);
    int told = 0;
    for (ViewHost* host : {&first, &second}) {
        host->resize(380, 170);
        host->renderNow();
        host->runtime().setInvalidateHandler([&told] { ++told; });
    }
    // A window draws again only when it is told to: each must be told once the wash is kept.
    EXPECT_TRUE(tovik::test::waitUntil([&] { return told == 2; }));
    const double dpr = first.image().devicePixelRatio();
    RenderOptions o;
    o.size = ProposedSize::of({380, 170});
    o.scale = dpr;
    const QImage rendered = renderImage(wash(), o);
    const auto probe = [&](const QImage& image) { return image.pixelColor(int(300 * dpr), int(60 * dpr)); };
    for (ViewHost* host : {&first, &second}) {
        host->renderNow();
        EXPECT_TRUE(near(probe(host->image()), probe(rendered), 1));
    }
}

// A window over a photograph that is missing shows the ground: the worker that finds it
// missing tells the window once, and later frames ask for no wash again.
TEST(GalleryBanner, AMissingPhotographIsLookedForOnce)
{
    ViewHost host([] { return GalleryWash({QStringLiteral("no-such-photo-in-a-window"), {0.5, 0.5}}, 1, {0.8, 0.5, 0.12}, 20); });
    host.resize(380, 170);
    int told = 0;
    host.runtime().setInvalidateHandler([&told] { ++told; });
    host.renderNow();
    EXPECT_TRUE(tovik::test::waitUntil([&] { return told == 1; }));
    for (int i = 0; i < 3; ++i) {
        host.invalidate();
        host.renderNow();
    }
    const int afterFrames = told;
    tovik::test::waitUntil([] { return false; }, std::chrono::milliseconds(300)); // a worker asked again would tell it by now
    EXPECT_EQ(told, afterFrames) << "no frame asked for the missing photograph again";
}

TEST(PageBanners, PiecesTextsAndCuts)
{
    EXPECT_EQ(PageBanners::shorten(QStringLiteral("sixteen chars ok"), 16), QStringLiteral("sixteen chars ok"));
    EXPECT_EQ(PageBanners::shorten(QStringLiteral("seventeen chars!!"), 16), QStringLiteral("seventeen chars…"));
    // Characters as a reader counts them: a toned emoji is one.
    EXPECT_EQ(PageBanners::shorten(QStringLiteral("ééééééééééééééé👍🏽"), 16), QStringLiteral("ééééééééééééééé👍🏽"));
    EXPECT_EQ(PageBanners::shorten(QStringLiteral("ééééééééééééééé👍🏽x"), 16), QStringLiteral("ééééééééééééééé…"));
    EXPECT_EQ(PageBanners::shorten(QStringLiteral("e\u0301e\u0301e\u0301"), 2), QStringLiteral("e\u0301…"));

    // Dictionary: the first five words at their spots; none leaves the art empty.
    const QStringList seven = {QStringLiteral("Oyelaran"), QStringLiteral("Kubernetes"), QStringLiteral("Quetzalcoatlus genus"), QStringLiteral("Mbappé"),
                               QStringLiteral("Zurich"), QStringLiteral("Sixth"), QStringLiteral("Seventh")};
    const Laid dict(PageBanners::dictionary(seven, std::nullopt, [] {}).body(), 1000);
    const QPointF box(1000 - 424, 0);
    const std::vector<QPointF> spots{{30, 30}, {150, 22}, {250, 70}, {60, 96}, {170, 140}};
    const QStringList shown = {QStringLiteral("Oyelaran"), QStringLiteral("Kubernetes"), QStringLiteral("Quetzalcoatlu…"), QStringLiteral("Mbappé"),
                               QStringLiteral("Zurich")};
    for (int i = 0; i < 5; ++i) {
        const AccessibilityNode* n = dict.find(shown[i]);
        ASSERT_NE(n, nullptr) << shown[i].toStdString();
        EXPECT_EQ(n->frame.x(), box.x() + spots[size_t(i)].x() + 16) << i; // the chip's 16 of side room
        EXPECT_EQ(n->frame.center().y(), box.y() + spots[size_t(i)].y() + 20) << i; // centred in the chip's 40
    }
    EXPECT_EQ(dict.find(QStringLiteral("Sixth")), nullptr);
    const Laid none(PageBanners::dictionary({}, std::nullopt, {}).body(), 1000);
    EXPECT_TRUE(none.all(QStringLiteral("Oyelaran")).isEmpty());
    EXPECT_EQ(none.find(QStringLiteral("Dismiss")), nullptr);

    // Snippets: two pairs of three pieces, the cue quoted and cut at 16, the expansion at 18.
    const std::vector<std::pair<QString, QString>> pairs{{QStringLiteral("sixteen chars ok"), QStringLiteral("An expansion that runs long")},
                                                         {QStringLiteral("seventeen chars!!"), QStringLiteral("Short")},
                                                         {QStringLiteral("third"), QStringLiteral("Third one")}};
    const Laid snip(PageBanners::snippets(pairs, BannerButtonSpec{QStringLiteral("Add snippet"), [] {}}, [] {}).body(), 1000);
    EXPECT_NE(snip.find(QStringLiteral("“sixteen chars ok”")), nullptr);
    EXPECT_NE(snip.find(QStringLiteral("“seventeen chars…”")), nullptr);
    EXPECT_NE(snip.find(QStringLiteral("An expansion that…")), nullptr);
    EXPECT_EQ(snip.find(QStringLiteral("“third”")), nullptr);
    EXPECT_NE(snip.find(QStringLiteral("Add snippet")), nullptr);

    // Command Mode: the trigger key in the line and on the first keycap.
    for (const auto& [key, name] : std::vector<std::pair<TriggerKey, QString>>{{TriggerKey::rightOption, QStringLiteral("Right Alt")},
                                                                              {TriggerKey::fn, QStringLiteral("Right Super")}}) {
        TovikSettings::setTriggerKey(key);
        const GalleryBanner b = PageBanners::commandMode({});
        EXPECT_EQ(b.line, QStringLiteral("Select text, hold ") + name + QStringLiteral(" and control, and ask. Or ask about the window you’re in."));
        const Laid cmd(b.body(), 1000);
        const AccessibilityNode* cap = cmd.find(name);
        ASSERT_NE(cap, nullptr);
        const double capWidth = glassKeycapFit(name, 64, 20).width; // wider than 64 for a long name
        EXPECT_EQ(cap->frame.topLeft(), box + QPointF(20, 40) + QPointF((capWidth - cap->frame.width()) / 2, (60 - cap->frame.height()) / 2));
        EXPECT_NE(cmd.find(QStringLiteral("Mail")), nullptr);
        EXPECT_NE(cmd.find(QStringLiteral("Slack")), nullptr);
    }
    TovikSettings::defaults().remove(SettingKeys::triggerKey);
}
