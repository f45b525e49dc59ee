// The floating panels on the X desktop of run_desktop.sh, which runs no compositing manager:
// what the screen shows around the pill and a card, read from the screen's pixels (the root
// window's image, as screenshot tools read it). Every pixel of a panel's rectangle that the
// panel does not draw must be what the screen showed there before the panel came: the
// program's window, or a plain window of one colour that the X server paints itself.
// (`xwd -root` is no witness here: it pastes each window that has a colormap of its own, as
// every Qt window has, from that window's own contents, whole rectangle and clear pixels too,
// so it shows a shaped or translucent panel's rectangle black where the screen does not.)

#include "desktop_session.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <utility>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace tovik::desktop {
namespace {

const QRgb beneath = qRgb(200, 40, 160);

class DesktopPanels : public testing::Test {
protected:
    struct Session {
        X11 x;
        Display* dpy = XOpenDisplay(nullptr);
        unsigned long backdrop = 0;
        std::unique_ptr<Program> tovik;
        ~Session()
        {
            tovik.reset();
            if (dpy)
                XCloseDisplay(dpy);
        }
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        if (workFolder().isEmpty() || !s->x.isOpen() || !s->dpy) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        // A window of the user's, the whole screen large, its colour painted by the server.
        const QSize screen = s->x.screenSize();
        Display* d = s->dpy;
        s->backdrop = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, screen.width(), screen.height(), 0, 0,
                                          beneath & 0xffffff);
        XStoreName(d, s->backdrop, "backdrop");
        XMapWindow(d, s->backdrop);
        XSync(d, False);
        const QRect bottom(screen.width() / 2 - 250, screen.height() - 150, 500, 140);
        if (!waitFor([&] { return mismatches(shot(bottom), QRect(QPoint(), bottom.size())) == 0; }, 30)) {
            setupError = QStringLiteral("the backdrop window did not cover the bottom of the screen");
            return;
        }
        setupError = startTovik(s->tovik, QStringLiteral("tovik.out"));
    }

    static void TearDownTestSuite() { s.reset(); }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
        ASSERT_TRUE(s->tovik->isRunning()) << "Tovik ended";
    }

    // The screen's pixels in a rectangle, as a screenshot of the root window reads them.
    static QImage shot(const QRect& r)
    {
        QImage out(r.size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        Display* d = s->dpy;
        XSync(d, False);
        XImage* image = XGetImage(d, DefaultRootWindow(d), r.x(), r.y(), unsigned(r.width()), unsigned(r.height()),
                                  AllPlanes, ZPixmap);
        if (!image)
            return out;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                out.setPixel(x, y, 0xff000000u | (XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
        return out;
    }

    // Pixels in `area` of `image` that differ from `before` (the same place before), or from
    // the backdrop's colour without one.
    static int mismatches(const QImage& image, const QRect& area, const QImage& before = {})
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != (before.isNull() ? beneath : before.pixel(x, y)) ? 1 : 0;
        return count;
    }

    // The whole screen once its lower part, where the panels show, has stood still for a
    // second (the program's window may still be opening).
    static QImage screen()
    {
        const QSize size = s->x.screenSize();
        const QRect lower(0, size.height() * 5 / 8, size.width(), size.height() * 3 / 8);
        QImage last = shot(lower);
        waitFor(
            [&] {
                pause(1);
                const QImage now = shot(lower);
                return std::exchange(last, now) == now;
            },
            30);
        return shot(QRect(QPoint(), size));
    }

    // Whether a panel at `frame` stands drawn (something in `drawn` changed from `before`, the
    // whole screen before it showed) and every pixel of `clear` (panel coordinates) is as before.
    static bool showsBeneath(const QRect& frame, const QImage& before, const QRect& drawn, const QList<QRect>& clear,
                             int& wrong)
    {
        const QImage image = shot(frame);
        const QImage under = before.copy(frame);
        wrong = 0;
        for (const QRect& r : clear)
            wrong += mismatches(image, r, under);
        return wrong == 0 && mismatches(image, drawn, under) > 0;
    }

    // A pixel for the failure's message.
    static QString at(const QImage& image, int x, int y)
    {
        return image.isNull() ? QString() : QColor(image.pixel(x, y)).name();
    }

    static int black(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 16 ? 1 : 0;
        return count;
    }
};

TEST_F(DesktopPanels, ThePillShowsTheWindowBeneathAroundItsCapsule)
{
    const auto front = s->x.activeWindow();
    const QImage before = screen();
    // Held, the pill listens: a small capsule at the bottom of its 400x124 panel.
    s->x.key(XK_Super_R, true);
    std::optional<QRect> frame;
    const bool shown = waitFor([&] { return (frame = s->x.shownWindow(s->tovik->pid(), 400, 124)).has_value(); }, 10);
    int wrong = -1;
    bool clean = false;
    if (shown) {
        // The capsule sits in the lower middle; the top and both sides of the panel are clear.
        const QList<QRect> clear{QRect(0, 0, 400, 50), QRect(0, 0, 120, 124), QRect(280, 0, 120, 124)};
        clean = waitFor([&] { return showsBeneath(*frame, before, QRect(120, 50, 160, 74), clear, wrong); }, 5);
    }
    const QImage seen = frame ? shot(*frame) : QImage();
    const bool focusKept = s->x.activeWindow() == front;
    s->x.key(XK_Super_R, false);
    ASSERT_TRUE(shown) << "the pill did not show";
    ASSERT_LT(black(before.copy(*frame)), 400 * 124 / 2) << "black beneath already: the check would see nothing";
    EXPECT_TRUE(clean) << wrong << " pixels around the capsule are not what was beneath it ("
                       << black(seen) << " of the panel's are black; at 2,2: " << at(seen, 2, 2).toStdString() << ")";
    EXPECT_TRUE(focusKept) << "the pill took the focus";
    EXPECT_TRUE(waitFor([&] { return !s->x.shownWindow(s->tovik->pid(), 400, 124); }, 30)) << "the pill did not hide";
}

TEST_F(DesktopPanels, ACardShowsTheWindowBeneathAroundIt)
{
    const auto front = s->x.activeWindow();
    const QImage before = screen();
    // A short tap: the notice card that says to hold the key, in a panel with a clear margin.
    const int strays = logCount(QStringLiteral("cancel(strayTap)"));
    s->x.key(XK_Super_R, true);
    pause(0.1);
    s->x.key(XK_Super_R, false);
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("cancel(strayTap)")) > strays; }, 30));
    std::optional<QRect> frame;
    ASSERT_TRUE(waitFor([&] { return (frame = s->x.shownWindow(s->tovik->pid(), 360 + 48)).has_value(); }, 10))
        << "the notice card did not show";
    ASSERT_LT(black(before.copy(*frame)), frame->width() * frame->height() / 2) << "black beneath already";
    // Its margin is clear all round (the card stands 24 points in); the middle is the card.
    const QSize size = frame->size();
    const QList<QRect> clear{QRect(0, 0, size.width(), 8), QRect(0, size.height() - 8, size.width(), 8),
                             QRect(0, 0, 8, size.height()), QRect(size.width() - 8, 0, 8, size.height())};
    int wrong = -1;
    const QRect middle(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2);
    EXPECT_TRUE(waitFor([&] { return showsBeneath(*frame, before, middle, clear, wrong); }, 5))
        << wrong << " pixels of the card's margin are not what was beneath it (" << black(shot(*frame))
        << " of the panel's are black; at 2,2: " << at(shot(*frame), 2, 2).toStdString() << ")";
    EXPECT_EQ(s->x.activeWindow(), front) << "the card took the focus";
}

} // namespace
} // namespace tovik::desktop
