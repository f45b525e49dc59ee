#include "app/history_page/detail_audio.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/svg_icon.h"
#include "app/history_page/history_texts.h"
#include "app/history_page/waveform.h"
#include "app/pipeline/audio_playback.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QDateTime>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The player's disc at rest and lit, and the wave's columns played and still to play.
namespace AudioPalette {
inline constexpr design::Tone playDisc{0xFFFFFF, 0.10};
inline constexpr design::Tone playDiscLit{0xFFFFFF, 0.14};
inline constexpr design::Tone played{0xFFFFFF, 0.85};
inline constexpr design::Tone unplayed{0xFFFFFF, 0.32};
} // namespace AudioPalette

constexpr int kBars = 120;
constexpr double kWaveHeight = 16;

// What the player keeps while it is shown: the bars once computed, when this view
// started the playback, and the subscription that redraws it when the player changes.
struct AudioState {
    bool requested = false;
    std::optional<qint64> recordID;
    std::vector<double> bars;
    std::optional<qint64> startedAtMs;
    QMetaObject::Connection watch;
    ~AudioState() { QObject::disconnect(watch); }
};

const SVGIcon& pauseIcon()
{
    static const SVGIcon icon{QStringLiteral("M6.5 5 V15 M13.5 5 V15"), QRectF(0, 0, 20, 20), false};
    return icon;
}

struct PlayFace {
    View body(const ButtonConfiguration& button) const
    {
        const View circle = button.label.background(Shape::circle().fill(button.isHovered ? AudioPalette::playDiscLit : AudioPalette::playDisc))
                                .animation(Calm::quick(), button.isHovered);
        return PressStyle{}.body({circle, button.isPressed, button.isHovered, button.isEnabled});
    }
};

void loadBars(const StateSlot<AudioState>& state, const DictationRecord& record)
{
    state.quietly([&record](AudioState& s) {
        s.requested = true;
        s.recordID = record.id;
        s.bars.clear();
    });
    Task<void>::run([state, record] {
        std::vector<double> bars = Waveform::bars(record, kBars);
        MainThread::post([state, bars = std::move(bars), id = record.id]() mutable {
            if (!state.alive() || state->recordID != id)
                return;
            state.update([&bars](AudioState& s) { s.bars = std::move(bars); });
        });
    });
}

View wave(const std::vector<double>& bars, double progress)
{
    return Canvas([bars, progress](GraphicsContext& g, QSizeF size) {
        for (const WaveColumn& c : waveColumns(bars, size.width(), size.height(), progress)) {
            QPainterPath path;
            path.addRoundedRect(QRectF(c.x, (size.height() - c.height) / 2, 2, c.height), 1, 1);
            g.fill(path, c.played ? AudioPalette::played : AudioPalette::unplayed);
        }
    });
}

} // namespace

bool isPlaying(const std::optional<qint64>& playingID, const DictationRecord& record)
{
    return record.id.has_value() && playingID == record.id;
}

std::vector<WaveColumn> waveColumns(const std::vector<double>& bars, double width, double height, double progress)
{
    const int columns = std::max(1, int(width / 5));
    const int n = int(bars.size());
    std::vector<WaveColumn> out;
    out.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i) {
        const double h = n == 0 ? std::max(height * 0.2, 2.0) : std::max(height * bars[size_t(Waveform::barFor(i, columns, n))], 2.0);
        out.push_back({5.0 * i, h, double(i) / columns < progress});
    }
    return out;
}

View DetailAudio(const DictationRecord& record, AudioPlayback& playback)
{
    return Lazy([record, &playback](const LayoutContext& ctx) {
        const StateSlot<AudioState> state(ctx);
        if (state.fresh())
            state.quietly([state, &playback](AudioState& s) {
                s.watch = QObject::connect(&playback, &AudioPlayback::changed, &playback, [state] { state.update([](AudioState&) {}); });
            });
        const bool snapshot = ctx.env().isSnapshot;
        const bool playing = isPlaying(playback.playingID(), record);
        if (!playing)
            state.quietly([](AudioState& s) { s.startedAtMs.reset(); });
        std::vector<double> bars;
        if (snapshot) {
            bars = Waveform::bars(record, kBars);
        } else {
            if (!state->requested || state->recordID != record.id)
                loadBars(state, record);
            bars = state->bars;
        }

        const QPointer<AudioPlayback> player(&playback);
        const View button = Button(
                                [player, record, state] {
                                    if (!player)
                                        return;
                                    player->toggle(record);
                                    const bool now = isPlaying(player->playingID(), record);
                                    state.update([now](AudioState& s) {
                                        s.startedAtMs = now ? std::optional(QDateTime::currentMSecsSinceEpoch()) : std::nullopt;
                                    });
                                },
                                CalmIcon(playing ? pauseIcon() : SVGIcon::play(), 12, 2.4)
                                    .foregroundStyle(Calm::text1())
                                    .frame(32, 32)
                                    .contentShape(Shape::circle()))
                                .buttonStyle(PlayFace{})
                                .accessibilityLabel(playing ? QStringLiteral("Pause") : QStringLiteral("Play what you said"));

        const double duration = record.audioDuration;
        const std::optional<qint64> started = state->startedAtMs;
        const View area = TimelineView(0, !playing || snapshot, [=](double) {
            double progress = 0;
            if (playing) {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                const double elapsed = double(now - started.value_or(now)) / 1000.0;
                progress = std::min(elapsed / std::max(duration, 0.5), 1.0);
            }
            const QString time = playing ? HistoryTexts::clock(progress * duration) + QStringLiteral(" / ")
                                               + HistoryTexts::clock(duration)
                                         : HistoryTexts::clock(duration);
            const View waveform = wave(bars, progress)
                                      .frame({.maxWidth = kInfinity, .minHeight = kWaveHeight, .maxHeight = kWaveHeight})
                                      .contentShape(Shape::rect())
                                      .onTapGesture([player, record, state, playing] {
                                          if (!player || playing)
                                              return;
                                          player->toggle(record);
                                          state.update([](AudioState& s) { s.startedAtMs = QDateTime::currentMSecsSinceEpoch(); });
                                      })
                                      .accessibilityHidden();
            return HStack(VAlign::Center, 16,
                          {
                              waveform,
                              Text(time).font(Fonts::calmMono()).foregroundStyle(Calm::text3()).fixedSize(),
                          });
        });
        return HStack(VAlign::Center, 16, {button, area});
    });
}

} // namespace tovik
