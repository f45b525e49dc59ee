#include "app/surfaces/hidden_panel.h"

#include "core/concurrency/clock.h"
#include "core/concurrency/main_timer.h"
#include "core/memory/cold_pages.h"
#include "core/memory/freed_heap.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/image_cache.h"
#include "ui/draw/turned_image.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/render/fill_thread.h"
#include "ui/text/large_glyphs.h"
#include "ui/text/text_layout.h"
#include "ui/view/known_identities.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <algorithm>
#include <utility>

namespace tovik {

namespace {

bool anyWindowShows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        const auto* panel = qobject_cast<const ui::FloatingPanel*>(w);
        return panel ? panel->isShown() : w->isVisible();
    });
}

// One for the program: the caches are shared by every window, and each hide starts the wait again.
MainTimer& cachesTimer()
{
    static MainTimer timer;
    return timer;
}

MainTimer& coldPagesTimer()
{
    static MainTimer timer;
    return timer;
}

// Whether a window closed since the drawing caches last went.
bool& windowClosed()
{
    static bool closed = false;
    return closed;
}

// Until when (uptime) a panel's last hide keeps the file pages: the code a dictation ran.
double& pagesKeptUntil()
{
    static double until = 0;
    return until;
}

MainTimer& idleThreadsTimer()
{
    static MainTimer timer;
    return timer;
}

void giveBackHeapUnlessShown()
{
    if (!anyWindowShows())
        FreedHeap::giveBack();
}

void giveBackColdPagesUnlessShown()
{
    if (!anyWindowShows())
        ColdPages::giveBack();
}

void dropDrawingCachesUnlessShown()
{
    if (anyWindowShows())
        return;
    ui::blur_cache::clear();
    ui::ImageCache::forgetAll();
    ui::TextLayout::forgetCached();
    ui::large_glyphs::forgetKept();
    ui::forgetUprightTurnBuffers();
    ui::forgetKnownIdentities();
    // After a window, the painting thread goes with the font caches its pages filled; a
    // panel's few fonts stay for the next dictation's first frame.
    if (std::exchange(windowClosed(), false))
        ui::fill_thread::end();
    FreedHeap::giveBack();
    // What the worker threads of a window's work held goes when they end, idle, after this.
    idleThreadsTimer() = MainTimer::once(kThreadsEndAfter, giveBackHeapUnlessShown);
    // A closed window's pages (its code, its fonts) go with the idle workers, unless a panel
    // hid lately: the next dictation then finds the code the last one ran.
    const double keptFor = pagesKeptUntil() - Clock::current().uptime();
    coldPagesTimer() = MainTimer::once(std::max(kThreadsEndAfter, keptFor), giveBackColdPagesUnlessShown);
}

class HiddenPanelRelease final : public QObject {
public:
    explicit HiddenPanelRelease(ui::FloatingPanel& panel)
        : QObject(&panel)
        , m_panel(panel)
    {
        panel.installEventFilter(this);
    }
    ~HiddenPanelRelease() override { m_release.invalidate(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_panel)
            return false;
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            m_release.invalidate();
            m_release = MainTimer::once(0, [this] { release(); }); // once the hide has run its course
        } else if (event->type() == QEvent::Show) {
            m_release.invalidate();
            coldPagesTimer().invalidate();
            idleThreadsTimer().invalidate();
        }
        return false;
    }

private:
    void release()
    {
        if (m_panel.isShown())
            return;
        pagesKeptUntil() = Clock::current().uptime() + kColdPagesKeptFor;
        m_panel.host().releaseSurfaces();
        // The next paint of a shown panel sizes the store to the window again.
        if (QBackingStore* store = m_panel.backingStore(); store && store->size() != QSize(1, 1))
            store->resize(QSize(1, 1));
        cachesTimer() = MainTimer::once(kDrawingCachesKeptFor, dropDrawingCachesUnlessShown);
    }

    ui::FloatingPanel& m_panel;
    MainTimer m_release;
};

} // namespace

void releaseWhileHidden(ui::FloatingPanel& panel)
{
    new HiddenPanelRelease(panel);
}

void releaseStartUpSoon()
{
    static MainTimer settled;
    settled = MainTimer::once(kStartUpSettledAfter, [] {
        if (anyWindowShows())
            return;
        FreedHeap::giveBack();
        ColdPages::giveBack();
    });
}

void releaseDrawingCachesSoon()
{
    windowClosed() = true;
    cachesTimer() = MainTimer::once(kDrawingCachesKeptFor, dropDrawingCachesUnlessShown);
}

} // namespace tovik
