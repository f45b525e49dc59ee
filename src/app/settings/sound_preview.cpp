#include "app/settings/sound_preview.h"

#include "core/concurrency/main_timer.h"
#include "app/pipeline/sounds.h"
#include "core/settings/tovik_settings.h"

namespace tovik::SoundPreview {

namespace {

MainTimer& pendingFinish()
{
    static MainTimer timer;
    return timer;
}

// Read afresh at each step: the family may change between the start and the finish.
void playCue(Sounds::Kind kind)
{
    if (!TovikSettings::soundsEnabled())
        return;
    if (CuePlayer* player = Sounds::player(kind, TovikSettings::soundFamily(), false)) {
        player->stop();
        player->play();
    }
}

} // namespace

void play(bool withFinish)
{
    pendingFinish().invalidate();
    Sounds::stop(Sounds::Kind::stop);
    playCue(Sounds::Kind::start);
    if (withFinish)
        pendingFinish() = MainTimer::once(finishDelay, [] { playCue(Sounds::Kind::stop); });
}

} // namespace tovik::SoundPreview
