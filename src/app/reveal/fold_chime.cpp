#include "app/reveal/fold_chime.h"

#include "app/main_window/main_model.h"
#include "app/reveal/chime_output.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/worker_pool.h"
#include "core/settings/tovik_settings.h"
#include "platform/linux/qt_screens.h"

#include <QMutex>
#include <algorithm>
#include <memory>

namespace tovik::FoldChime {

namespace {

constexpr double kSampleRate = 44100;
constexpr double kRoomMix = 0.18;

// A chime rendered off the main thread while it waits for its moment.
struct Prepared {
    QMutex lock;
    std::optional<ChimeSynth::Stereo> sound;
};

ChimeSynth::Stereo renderWithRoom(int note, Voice voice)
{
    ChimeSynth::Stereo sound = ChimeSynth::render(note, voice, kSampleRate);
    ChimeSynth::roomReverb(sound, kSampleRate, kRoomMix);
    return sound;
}

// Process-wide, main thread only: the waiting chime and the test seams.
struct State {
    Timer pending;
    quint64 serial = 0;
    bool waiting = false;
    std::function<bool()> reduceMotion;
    std::function<void(int, Voice)> striker;
};

State& state()
{
    static State s;
    return s;
}

bool motionReduced()
{
    if (state().reduceMotion)
        return state().reduceMotion();
    return platform::QtScreens().reduceMotion();
}

} // namespace

Voice voiceFor(InsightsProfile::Kind kind)
{
    switch (kind) {
    case InsightsProfile::Kind::sprinter:
        return Voice::mallet;
    case InsightsProfile::Kind::architect:
        return Voice::piano;
    case InsightsProfile::Kind::diplomat:
        return Voice::ep;
    case InsightsProfile::Kind::storyteller:
        return Voice::harp;
    }
    return Voice::piano;
}

int noteFor(std::optional<int> midi)
{
    return midi ? std::clamp(*midi, 40, 60) : 50;
}

void play(std::optional<int> midi, InsightsProfile::Kind kind, double after, bool dryRun)
{
    // The checks come before the cancel: a chime already waiting keeps its turn.
    if (!TovikSettings::soundsEnabled() || dryRun || motionReduced())
        return;
    State& s = state();
    s.pending.cancel();
    const int note = noteFor(midi);
    const Voice voice = voiceFor(kind);
    // The serial drops a chime whose cancel came too late to stop its timer.
    const quint64 serial = ++s.serial;
    s.waiting = true;
    // The sound is made now, on a worker, so the main thread only hands it to the output.
    auto prepared = std::make_shared<Prepared>();
    if (!s.striker)
        detail::runOnWorker([prepared, note, voice] {
            ChimeSynth::Stereo sound = renderWithRoom(note, voice);
            const QMutexLocker held(&prepared->lock);
            prepared->sound = std::move(sound);
        });
    s.pending = Clock::current().after(std::max(after, 0.0), [serial, note, voice, prepared] {
        MainThread::post([serial, note, voice, prepared] {
            State& now = state();
            if (now.serial != serial || !now.waiting)
                return;
            now.waiting = false;
            // Sounds turned off while it waited: the chime is called off.
            if (!TovikSettings::soundsEnabled())
                return;
            if (now.striker) {
                now.striker(note, voice);
                return;
            }
            std::optional<ChimeSynth::Stereo> ready;
            {
                const QMutexLocker held(&prepared->lock);
                ready = std::move(prepared->sound);
            }
            ChimeOutput::shared().play(ready ? *ready : renderWithRoom(note, voice), int(kSampleRate));
        });
    });
}

void strike(int note, Voice voice)
{
    if (state().striker) {
        state().striker(note, voice);
        return;
    }
    ChimeOutput::shared().play(renderWithRoom(note, voice), int(kSampleRate));
}

void cancel()
{
    State& s = state();
    s.pending.cancel();
    s.waiting = false;
    ++s.serial;
}

bool hasPending()
{
    return state().waiting;
}

void setReduceMotion(std::function<bool()> reduced)
{
    state().reduceMotion = std::move(reduced);
}

void setStriker(std::function<void(int, Voice)> striker)
{
    state().striker = std::move(striker);
}

} // namespace tovik::FoldChime
