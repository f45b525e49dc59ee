#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include "app/scenario/render_scenario.h"
#include "app/components/import_card.h"
#include "app/components/modal_presentation.h"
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

const QString chooseText = QStringLiteral("Choose a .csv or .txt file");

ImportCard card(int step, std::optional<QString> error, std::function<void(const QUrl&)> onFile = {})
{
    return ImportCard{QStringLiteral("Import words"), QStringLiteral("One word per line."), QStringLiteral("A .txt file with one word per line."),
                      step, std::move(error), std::move(onFile),
                      Text(QStringLiteral("Review 12 words")).accessibilityLabel(QStringLiteral("review"))};
}

QColor over(const Color& c, const QColor& under)
{
    const QColor top = c.resolve(ColorScheme::Dark);
    const double a = top.alphaF();
    return QColor(int(std::lround(top.red() * a + under.red() * (1 - a))), int(std::lround(top.green() * a + under.green() * (1 - a))),
                  int(std::lround(top.blue() * a + under.blue() * (1 - a))));
}

// A shown card on a window-sized host, its modal dismiss counted.
struct Shown {
    ImportCard model;
    int dismissed = 0;
    ManualTimeSource clock;
    ViewHost host;
    explicit Shown(ImportCard c, Environment env = {}) : model(std::move(c))
    {
        host.setTimeSource(&clock);
        host.setEnvironment(env);
        host.setRoot([this] {
            return model.body().environment(dismissModalKey(), DismissModalAction{[this] { ++dismissed; }});
        });
        host.resize(760, 760);
        host.renderNow();
    }
    const AccessibilityNode* find(const QString& label) { return findAccessible(host.accessibilityTree(), label); }
    void click(QPointF p)
    {
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
        clock.advance(1); // past any fade
        host.renderNow();
        host.renderNow();
    }
    // How many pixels of the drop zone's left border are mint.
    int mintOnBorder(const QRectF& zone)
    {
        const QImage& image = host.image();
        const double scale = image.width() / 760.0;
        int n = 0;
        for (double y = zone.top() + 16; y < zone.bottom() - 16; y += 0.5)
            n += near(image.pixelColor(int(zone.left() * scale), int(y * scale)), Calm::mint().resolve(ColorScheme::Dark), 40) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(ImportCard, StepBarsAndWhatEachStepShows)
{
    const QColor raised = Calm::raised().resolve(ColorScheme::Dark);
    for (int step : {0, 1, 2, 3}) {
        RenderOptions o;
        o.background = Qt::black;
        const View v = card(step, std::nullopt).body();
        const QImage image = renderImage(v, o);
        ASSERT_EQ(image.width(), 680 * 2);
        // Bars 48 wide, 8 apart, centred: the first starts at 260, 40 from the top.
        for (int i = 0; i < 3; ++i) {
            const QColor expected = i < step ? Calm::mintBright().resolve(ColorScheme::Dark) : over(Calm::trackStrong(), raised);
            EXPECT_TRUE(near(at(image, 260 + 24 + 56 * i, 42), expected, 3)) << "step " << step << " bar " << i;
        }
        Runtime rt;
        const Placed placed = layoutRoot(v, QRectF(QPointF(0, 0), QSizeF(image.size()) / 2), rt, RenderOptions::snapshotEnvironment());
        const AccessibilityNode& tree = accessibilityTree(placed);
        EXPECT_NE(findAccessible(tree, QStringLiteral("Step %1 of 3").arg(step)), nullptr);
        EXPECT_EQ(findAccessible(tree, QStringLiteral("review")) != nullptr, step > 1) << step;
        EXPECT_EQ(findAccessible(tree, chooseText) != nullptr, step <= 1) << step;
        // The card is the dialog "Import words" at every step; its heading shows on the first two.
        const auto heading = accessiblePath(tree, [](const AccessibilityNode& n) {
            return n.label == QStringLiteral("Import words") && n.role != QStringLiteral("dialog");
        });
        EXPECT_EQ(heading.has_value(), step <= 1) << step;
        EXPECT_EQ(tree.children.empty() ? QString() : tree.children.front().role, QStringLiteral("dialog"));
    }
}

TEST(ImportCard, AnErrorTakesTheHintsPlaceInTheDangerColour)
{
    auto rendered = [](std::optional<QString> error) {
        const View v = card(1, std::move(error)).body();
        Runtime rt;
        RenderOptions o;
        o.background = Qt::black;
        const QImage image = renderImage(v, o);
        const Placed placed = layoutRoot(v, QRectF(QPointF(0, 0), QSizeF(image.size()) / 2), rt, RenderOptions::snapshotEnvironment());
        return std::pair{image, accessibilityTree(placed)};
    };
    auto hasColour = [](const QImage& image, QRectF frame, const QColor& c) {
        for (int y = int(frame.top() * 2); y < int(frame.bottom() * 2); ++y)
            for (int x = int(frame.left() * 2); x < int(frame.right() * 2); ++x)
                if (near(image.pixelColor(x, y), c, 12))
                    return true;
        return false;
    };
    const QColor danger = Calm::danger().resolve(ColorScheme::Dark);
    const auto [withError, errorTree] = rendered(QStringLiteral("Line 3 is not a word."));
    const AccessibilityNode* error = findAccessible(errorTree, QStringLiteral("Line 3 is not a word."));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(hasColour(withError, error->frame, danger));
    EXPECT_EQ(findAccessible(errorTree, QStringLiteral("One word per line.")), nullptr);

    const auto [withHint, hintTree] = rendered(std::nullopt);
    const AccessibilityNode* hint = findAccessible(hintTree, QStringLiteral("One word per line."));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hasColour(withHint, hint->frame, danger));
}

TEST(ImportCard, DropsHandOverTheFirstFileAndLightTheZone)
{
    QList<QUrl> files;
    Shown s(card(1, std::nullopt, [&](const QUrl& u) { files << u; }));
    ASSERT_NE(s.find(chooseText), nullptr);
    const QRectF zone = s.find(chooseText)->frame; // the tree is rebuilt by each render
    EXPECT_EQ(s.mintOnBorder(zone), 0);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/words.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/more.txt"))});
    QDragEnterEvent enter(zone.center().toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s.host, &enter);
    EXPECT_TRUE(enter.isAccepted());
    s.host.renderNow();
    EXPECT_GT(s.mintOnBorder(zone), 20); // dashes of 6 and gaps of 4 down the side

    QDropEvent drop(zone.center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s.host, &drop);
    s.host.renderNow();
    EXPECT_EQ(files, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/words.pdf"))}); // any type, only the first
    EXPECT_EQ(s.mintOnBorder(zone), 0);

    // A render has no drop target.
    Environment still = RenderOptions::snapshotEnvironment();
    Shown rendered(card(1, std::nullopt, [&](const QUrl& u) { files << u; }), still);
    QDragEnterEvent onRender(rendered.find(chooseText)->frame.center().toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rendered.host, &onRender);
    EXPECT_FALSE(onRender.isAccepted());
}

TEST(ImportCard, TheChooserTheLinkAndTheCloseButton)
{
    std::optional<QUrl> chosen;
    ImportCard::setChooser([&] { return chosen; });
    QList<QUrl> files;
    LibraryQA::modal() = std::nullopt;
    {
        Shown s(card(1, std::nullopt, [&](const QUrl& u) { files << u; }));
        EXPECT_EQ(LibraryQA::modal(), QStringLiteral("import"));
        s.click(s.find(chooseText)->frame.center()); // cancelled
        EXPECT_TRUE(files.isEmpty());
        chosen = QUrl::fromLocalFile(QStringLiteral("/tmp/words.csv"));
        s.click(s.find(chooseText)->frame.center());
        EXPECT_EQ(files, QList<QUrl>{*chosen});

        // The link opens and closes the explanation.
        const QString formats = QStringLiteral("A .txt file with one word per line.");
        EXPECT_EQ(s.find(formats), nullptr);
        s.click(s.find(QStringLiteral("What can I import?"))->frame.center());
        EXPECT_NE(s.find(formats), nullptr);
        s.click(s.find(QStringLiteral("What can I import?"))->frame.center());
        EXPECT_EQ(s.find(formats), nullptr);

        s.click(s.find(QStringLiteral("Close"))->frame.center());
        EXPECT_EQ(s.dismissed, 1);
        s.model.step = 2; // the owner moves on: the card stays the import card
        s.host.renderNow();
        EXPECT_EQ(LibraryQA::modal(), QStringLiteral("import"));
        s.host.setRoot([] { return EmptyView(); });
        s.host.renderNow();
        EXPECT_EQ(LibraryQA::modal(), std::nullopt);
    }
    // Another card that took the marker keeps it when the import card goes.
    {
        Shown s(card(1, std::nullopt));
        LibraryQA::modal() = QStringLiteral("editor");
        s.host.setRoot([] { return EmptyView(); });
        s.host.renderNow();
        EXPECT_EQ(LibraryQA::modal(), QStringLiteral("editor"));
    }
    ImportCard::setChooser({});

    // Renders can show the explanation open.
    Runtime rt;
    const View v = tovik::withScenario(card(1, std::nullopt).body(),
                                std::make_shared<const tovik::RenderScenario>(tovik::RenderScenario{.controls = {.importFormatsOpen = true}}));
    const Placed placed = layoutRoot(v, QRectF(0, 0, 680, 800), rt, RenderOptions::snapshotEnvironment());
    EXPECT_NE(findAccessible(accessibilityTree(placed), QStringLiteral("A .txt file with one word per line.")), nullptr);
}
