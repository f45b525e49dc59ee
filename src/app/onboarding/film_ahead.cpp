#include "app/onboarding/film_ahead.h"

#include "app/onboarding/sign_in_gallery.h"
#include "app/onboarding/still_layer.h"
#include "core/concurrency/thread_priority.h"
#include "core/log/log.h"
#include "ui/draw/pixel_scale.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"

#include <cmath>
#include <system_error>

namespace tovik::onboarding {

using namespace Qt::StringLiterals;

FilmAhead::FilmAhead() : m_times(filmSampleTimes(samplesPerSecond)) {}

FilmAhead::~FilmAhead()
{
    stop();
}

void FilmAhead::follow(double filmTime)
{
    if (!std::isfinite(filmTime))
        return;
    const std::lock_guard held(m_mutex);
    m_playing = filmTime;
    if (!m_panel)
        return;
    if (!m_thread.joinable())
        start();
    else if (!m_busy && nextSample())
        m_wake.notify_one();
}

void FilmAhead::place(QSizeF size, double scale, const ui::Environment& env)
{
    if (size.isEmpty() || !(scale > 0))
        return;
    const std::lock_guard held(m_mutex);
    if (m_panel && m_panel->size == size && m_panel->scale == scale)
        return;
    // Pictures are kept per size and scale: what was drawn for another panel is not this one's.
    m_panel = Panel{size, scale, env};
    m_drawn.assign(m_times.size(), false);
    ++m_panelCount;
    // The panel is placed as the frame that first shows it begins to paint: on a second core
    // the pictures of the frames after it are drawn while it paints.
    if (m_playing && !m_thread.joinable())
        start();
    m_wake.notify_one();
}

void FilmAhead::start()
{
    if (m_startFailed)
        return;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        // The film plays on, each frame drawing what it shows, as without this.
        m_startFailed = true;
        Log::error(u"Sign-in film: no thread to draw its frames ahead: "_s + QString::fromLocal8Bit(e.what()));
    }
}

bool FilmAhead::waitDrawn(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock held(m_mutex);
    return m_drawnChanged.wait_until(held, deadline, [this] { return !m_thread.joinable() || (!m_busy && !nextSample()); });
}

bool FilmAhead::mayStart(double now)
{
    const std::lock_guard held(m_mutex);
    if (!m_firstAsked)
        m_firstAsked = now;
    if (now - *m_firstAsked >= patience)
        return true;
    if (!m_panel || m_drawn.empty())
        return false;
    for (std::size_t i = 0; i < m_times.size() && m_times[i] <= opening; ++i)
        if (m_times[i] > 0 && !m_drawn[i])
            return false;
    return true;
}

void FilmAhead::stop()
{
    std::thread thread;
    {
        const std::lock_guard held(m_mutex);
        m_stopping = true;
        m_playing.reset();
        thread = std::move(m_thread);
        m_wake.notify_one();
    }
    if (thread.joinable())
        thread.join();
    const std::lock_guard held(m_mutex);
    m_stopping = false;
    m_drawnChanged.notify_all();
}

std::optional<int> FilmAhead::nextSample()
{
    if (!m_panel || !m_playing || m_stopping)
        return std::nullopt;
    // Pictures let go since: every sample is to be drawn again.
    if (const unsigned long long generation = stillLayerGeneration(); generation != m_generation) {
        m_generation = generation;
        m_drawn.assign(m_times.size(), false);
    }
    // The nearest sample ahead not drawn, the loop's start following its end.
    std::optional<int> next;
    double nearest = reach;
    const double playing = std::fmod(std::fmod(*m_playing, filmLength) + filmLength, filmLength);
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        if (m_drawn[i])
            continue;
        double ahead = m_times[i] - playing;
        if (ahead <= 0)
            ahead += filmLength;
        if (ahead <= nearest) {
            nearest = ahead;
            next = int(i);
        }
    }
    return next;
}

void FilmAhead::run()
{
    lowerCurrentThreadPriority();
    drawStillsAheadOnThisThread();
    QImage surface;
    std::unique_lock held(m_mutex);
    for (;;) {
        m_wake.wait(held, [this] { return m_stopping || nextSample(); });
        if (m_stopping)
            return;
        const int sample = *nextSample();
        const Panel panel = *m_panel;
        const unsigned panelCount = m_panelCount;
        const unsigned long long generation = m_generation;
        m_busy = true;
        held.unlock();
        draw(sample, panel, surface);
        held.lock();
        m_busy = false;
        // A sample drawn for a panel since replaced, or into pictures let go meanwhile, is not drawn.
        if (panelCount == m_panelCount && generation == stillLayerGeneration())
            m_drawn[std::size_t(sample)] = true;
        m_drawnChanged.notify_all();
    }
}

void FilmAhead::draw(int sample, const Panel& panel, QImage& surface)
{
    // Drawn as the window draws the frame, into a surface kept from sample to sample: the
    // pictures it keeps are what the frame is drawn for.
    const auto [scene, t] = locateScene(m_times[std::size_t(sample)]);
    ui::ManualTimeSource clock(0);
    ui::Runtime runtime(&clock);
    const ui::Placed placed = ui::layoutRoot(galleryPanel(scene, t), QRectF(QPointF(0, 0), panel.size), runtime, panel.env);
    const QSize pixels = ui::pixelSize(panel.size, panel.scale);
    if (surface.size() != pixels)
        surface = ui::makeUnclearedSurface(pixels);
    ui::paintTree(surface, placed, panel.scale, runtime, Qt::transparent);
}

} // namespace tovik::onboarding
