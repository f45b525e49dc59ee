#pragma once

#include "ui/view/environment.h"

#include <QImage>
#include <QSizeF>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tovik::onboarding {

// Draws the sign-in film's coming frames on a thread of its own, at the lowest priority, so that
// the still pictures a scene brings (a demo window, a chat, the headline) are kept before the
// frame that first shows them: drawn there, a scene's first frame cost tens of milliseconds.
// The film is sampled every tenth of a second (and at each frame of a part kept frame by
// frame) over the next two seconds of where it plays;
// once every sample of the loop is drawn the thread sleeps, until the panel changes size or
// scale or the kept pictures are let go.
class FilmAhead {
public:
    FilmAhead();
    // Stops the thread: the sample being drawn is finished first.
    ~FilmAhead();
    FilmAhead(const FilmAhead&) = delete;
    FilmAhead& operator=(const FilmAhead&) = delete;

    // Where the film plays now: seconds into its loop.
    void follow(double filmTime);
    // The panel the film fills: its size in points, its pixel scale and its environment.
    // Nothing is drawn ahead before the panel is known.
    void place(QSizeF size, double scale, const ui::Environment& env);
    // Whether the film may start counting at `now` (monotonic seconds): once the pictures of
    // its opening are drawn ahead, or `patience` seconds after it was first asked. Until then
    // the film holds its first frame, which has no moving part yet: on one core the frame
    // after the first would otherwise draw the first demo window itself (tens of milliseconds).
    bool mayStart(double now);
    // Waits until every sample due is drawn, or until `deadline`; says whether all are. For
    // a benchmark, whose frames follow each other with no idle time between them.
    bool waitDrawn(std::chrono::steady_clock::time_point deadline);
    // Stops drawing ahead (the film is no longer shown); a later follow() starts again.
    void stop();

    // Samples a second, and how far past where the film plays they are drawn (seconds).
    static constexpr int samplesPerSecond = 10;
    static constexpr double reach = 2.0;
    static constexpr double opening = 0.5;
    static constexpr double patience = 0.5;

private:
    struct Panel {
        QSizeF size;
        double scale = 0;
        ui::Environment env;
    };
    // The next sample to draw, if any is due (the lock held).
    std::optional<int> nextSample();
    // Starts the thread (the lock held); a thread the system refuses is logged once.
    void start();
    void run();
    void draw(int sample, const Panel& panel, QImage& surface);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drawnChanged;
    std::optional<Panel> m_panel;
    std::optional<double> m_playing;
    std::optional<double> m_firstAsked;
    const std::vector<double> m_times; // the samples' film times (see filmSampleTimes)
    std::vector<bool> m_drawn;
    unsigned m_panelCount = 0; // which panel m_drawn counts for
    unsigned long long m_generation = 0;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_startFailed = false;
    std::thread m_thread;
};

} // namespace tovik::onboarding
