// Panel surfaces on a real compositor: a layer surface at its place above a focused GTK editor
// that keeps the focus, the pointer of a virtual pointer reaching it only inside its input
// region, its scale followed, and many hides and shows in a row.
#include "headless_sway.h"

#include "platform/wayland/layer_panel_surface.h"
#include "platform/wayland/sway_workspace.h"
#include "platform/wayland/wayland_connection.h"

#include "desktop/virtual_pointer.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <gtest/gtest.h>
#include <wayland-client.h>

namespace tovik::platform {
namespace {

using desktop::VirtualPointer;
using testing::HeadlessSway;
using testing::waitFor;
using Kind = PanelPointerEvent::Kind;


QImage filled(QSize points, double dpr, const QColor& colour)
{
    QImage image(points * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(colour);
    return image;
}

class LayerPanels : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!HeadlessSway::unavailableReason().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
            return;
        sway = new HeadlessSway;
        if (!sway->isRunning())
            return;
        qputenv("WAYLAND_DISPLAY", sway->waylandDisplay().toLocal8Bit());
        connection = WaylandConnection::open();
    }
    static void TearDownTestSuite()
    {
        connection.reset();
        delete sway;
        sway = nullptr;
    }

    void SetUp() override
    {
        const QString reason = HeadlessSway::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
            GTEST_SKIP() << "grim is missing (run scripts/setup.sh)";
        ASSERT_TRUE(sway && sway->isRunning()) << "sway did not start: " << sway->log().toStdString();
        ASSERT_TRUE(connection);
        ASSERT_TRUE(LayerPanelSurfaces::offered(*connection));
        surfaces = std::make_unique<LayerPanelSurfaces>(connection);
    }

    // What the compositor shows at a point of the desktop.
    static QColor shownAt(QPoint p)
    {
        const QString file = sway->folder() + QStringLiteral("/client/shot.png");
        QProcess grim;
        grim.setProcessEnvironment(sway->clientEnvironment());
        grim.start(QStringLiteral("grim"), {QStringLiteral("-g"), QStringLiteral("%1,%2 1x1").arg(p.x()).arg(p.y()), file});
        waitFor([&] { return grim.state() == QProcess::NotRunning; }, 5000);
        const QImage shot(file);
        return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
    }

    static void scaleOutput(int scale)
    {
        QProcess swaymsg;
        swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), sway->swaySocket(), QStringLiteral("output * scale %1").arg(scale)});
        waitFor([&] { return swaymsg.state() == QProcess::NotRunning; }, 5000);
    }

    static bool showsSoon(QPoint p, const QColor& colour) { return waitFor([&] { return shownAt(p) == colour; }, 5000); }

    static inline HeadlessSway* sway = nullptr;
    static inline std::shared_ptr<WaylandConnection> connection;
    std::unique_ptr<LayerPanelSurfaces> surfaces;
};

TEST_F(LayerPanels, StandsAtItsPlaceAboveTheFocusedEditorWhichKeepsTheFocus)
{
    sway->start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server")});
    SwayWorkspace workspace(sway->swaySocket());
    const auto editorFront = [&] {
        const auto front = workspace.frontmost();
        return front && front->bundleID == QStringLiteral("mousepad");
    };
    ASSERT_TRUE(waitFor(editorFront, 10000)) << "mousepad never had focus";

    auto panel = surfaces->create(QStringLiteral("PillPanel"));
    const QRect frame(600, 700, 80, 40);
    panel->present(frame, filled(frame.size(), 1, Qt::red));
    EXPECT_TRUE(showsSoon({640, 720}, Qt::red)) << "the panel never showed at its place";
    EXPECT_EQ(shownAt(frame.topLeft()), QColor(Qt::red));
    EXPECT_EQ(shownAt(frame.bottomRight()), QColor(Qt::red));
    EXPECT_NE(shownAt({frame.left() - 2, 720}), QColor(Qt::red));
    EXPECT_NE(shownAt({640, frame.bottom() + 2}), QColor(Qt::red));
    EXPECT_TRUE(panel->isShown());
    EXPECT_TRUE(editorFront()) << "the panel took the focus";

    // Moved, it stands at the new place; on a scale-2 output its frame is the same in points.
    const QRect moved(200, 100, 80, 40);
    panel->present(moved, filled(moved.size(), 1, Qt::blue));
    EXPECT_TRUE(showsSoon({240, 120}, Qt::blue));
    EXPECT_NE(shownAt({640, 720}), QColor(Qt::red));
    scaleOutput(2);
    ASSERT_TRUE(waitFor([&] { return !connection->outputs().empty() && connection->outputs().front().scale == 2; }, 5000));
    panel->hide();
    panel->present(moved, filled(moved.size(), 2, Qt::green));
    EXPECT_TRUE(showsSoon(moved.center(), Qt::green)) << "not shown at its place on a scaled output";
    EXPECT_NE(shownAt({moved.right() + 3, moved.center().y()}), QColor(Qt::green));
    scaleOutput(1);
    ASSERT_TRUE(waitFor([&] { return connection->outputs().front().scale == 1; }, 5000));
    EXPECT_TRUE(editorFront());

    panel->hide();
    EXPECT_FALSE(panel->isShown());
    EXPECT_TRUE(waitFor([&] { return shownAt(moved.center()) != QColor(Qt::green); }, 5000)) << "still shown after the hide";
}

TEST_F(LayerPanels, ThePointerReachesItOnlyInsideItsInputRegion)
{
    VirtualPointer pointer(sway->waylandDisplay(), {1280, 800});
    ASSERT_TRUE(pointer.isReady()) << "sway offers no virtual pointer";
    auto panel = surfaces->create(QStringLiteral("PillPanel"));
    std::vector<PanelPointerEvent> seen;
    panel->onPointer = [&](const PanelPointerEvent& e) { seen.push_back(e); };
    const QRect frame(300, 300, 100, 50);
    panel->setInputRegion(QRegion(0, 0, 50, 50)); // the left half: its button
    panel->present(frame, filled(frame.size(), 1, Qt::red));
    ASSERT_TRUE(showsSoon(frame.center(), Qt::red));

    pointer.moveTo({320, 310});
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }, 3000)) << "the pointer never entered";
    EXPECT_EQ(seen.front().kind, Kind::enter);
    EXPECT_EQ(seen.front().at, QPointF(20, 10));
    seen.clear();
    pointer.click();
    pointer.settle();
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }, 3000));
    EXPECT_EQ(seen[0].kind, Kind::press);
    EXPECT_EQ(seen[1].kind, Kind::release);

    // Over the surface but outside its region the pointer belongs to what lies beneath.
    seen.clear();
    pointer.moveTo({370, 310});
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }, 3000));
    EXPECT_EQ(seen.back().kind, Kind::leave);

    // Click-through everywhere: nothing comes, and a click goes past it.
    panel->setInputRegion(QRegion());
    waitFor([] { return false; }, 100);
    seen.clear();
    pointer.moveTo({320, 310});
    pointer.click();
    pointer.settle();
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(seen.empty());

    // Whole again, after a hide and a show.
    panel->hide();
    panel->setInputRegion(std::nullopt);
    panel->present(frame, filled(frame.size(), 1, Qt::red));
    ASSERT_TRUE(showsSoon(frame.center(), Qt::red));
    pointer.moveTo({390, 340});
    EXPECT_TRUE(waitFor([&] { return !seen.empty() && seen.back().at == QPointF(90, 40); }, 3000))
        << "the right half takes the pointer once the region is whole";
    panel->hide();
}

TEST_F(LayerPanels, HidesAndShowsManyTimesInARowAndStillShows)
{
    auto panel = surfaces->create(QStringLiteral("PillPanel"));
    const QRect frame(500, 400, 60, 30);
    for (int i = 0; i < 400; ++i) {
        panel->present(frame, filled(frame.size(), 1, i % 2 ? Qt::blue : Qt::green));
        // Now and then the compositor gets to configure and show it before the hide.
        if (i % 7 == 0)
            waitFor([] { return false; }, 5);
        panel->present(frame.translated(i % 3, 0), filled(frame.size(), 1, Qt::yellow));
        panel->hide();
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(connection->isGone());
    panel->present(frame, filled(frame.size(), 1, Qt::red));
    EXPECT_TRUE(showsSoon(frame.center(), Qt::red));
    EXPECT_TRUE(connection->roundtrip());
    panel->hide();
}

} // namespace
} // namespace tovik::platform
