#include "app/history_page/what_you_said_view.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "app/history_page/detail_audio.h"
#include "app/history_page/dictation_detail.h"
#include "app/history_page/history_item.h"
#include "app/history_page/history_texts.h"
#include "app/history_page/speech_markup.h"
#include "app/pipeline/audio_playback.h"
#include "ui/view/selectable_text.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QLocale>
#include <QRegularExpression>
#include <QPointer>
#include <QTimer>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View sectionTitle(const QString& title)
{
    return Text(title).font(Fonts::calmCaptionBold()).foregroundStyle(Theme::muted());
}

View keySample(const StyledText& text)
{
    return Text(text);
}

QString joinPresent(std::initializer_list<const std::optional<QString>*> values, const QString& separator)
{
    QStringList parts;
    for (const std::optional<QString>* v : values)
        if (*v)
            parts.append(**v);
    return parts.join(separator);
}

// An abbreviated date and the time with seconds, in the locale's forms.
QString whenText(const QDateTime& at, const QLocale& locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    const QDateTime local = at.toLocalTime();
    const QString time = locale.toString(local.time(), locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed());
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ") + time;
}

} // namespace

QList<FactRow> whatYouSaidFacts(const DictationRecord& record, bool developer)
{
    const QLocale locale;
    QList<FactRow> rows = {
        {QStringLiteral("When"), whenText(record.createdAt, locale), false},
        {QStringLiteral("App"), joinPresent({&record.appName, &record.windowTitle}, QStringLiteral(" \u2014 ")), true},
        {QStringLiteral("Length"), QString::asprintf("%.1f s", record.audioDuration), false},
    };
    if (const std::optional<int> pace = SpeechMarkup::wordsPerMinute(record))
        rows.append({QStringLiteral("Pace"), QString::number(*pace) + QStringLiteral(" words/min"), false});
    rows.append({QStringLiteral("Fillers"), QString::number(SpeechMarkup::fillerCount(record)), false});
    if (record.languages && !record.languages->isEmpty())
        rows.append({QStringLiteral("Languages"), *record.languages, false});
    if (developer) {
        rows.append({QStringLiteral("Speech-to-text"),
                     joinPresent({&record.sttProvider, &record.sttModel, &record.sttMode}, QStringLiteral(" \u00B7 ")), false});
        rows.append({QStringLiteral("Cleanup"), joinPresent({&record.cleanupPath, &record.cleanupModel}, QStringLiteral(" \u00B7 ")),
                     false});
        if (record.latInserted)
            rows.append({QStringLiteral("Release \u2192 inserted"), QString::asprintf("%.0f ms", *record.latInserted * 1000), false});
        if (record.error)
            rows.append({QStringLiteral("Note"), *record.error, false});
    }
    return rows;
}

View WhatYouSaidView(const WhatYouSaidSpec& spec)
{
    return WithState<bool>(false, [spec](Binding<bool> copied) {
        return Lazy([spec, copied](const LayoutContext& ctx) {
            const DictationRecord& record = spec.record;
            const QString shown = shownText(record);
            // The reset's context lives in this view's own state: when the view leaves the
            // tree or its host goes away, the pending reset goes with it.
            struct Resets {
                QObject context;
            };
            const QPointer<QObject> context(&StateSlot<Resets>(ctx).get()->context);
            std::vector<View> buttons = {
                InkButton(copied() ? QStringLiteral("Copied") : QStringLiteral("Copy"),
                          copied() ? SVGIcon::check() : SVGIcon::copy(),
                          [paste = spec.paste, shown, copied, context] {
                              if (paste)
                                  paste(shown);
                              if (!context)
                                  return;
                              copied.set(true);
                              // An earlier reset is not cancelled: the first one ends "Copied".
                              QTimer::singleShot(1500, context.data(), [copied] { copied.set(false); });
                          }),
            };
            if (spec.playback && keptAudio(record)) {
                AudioPlayback* player = spec.playback;
                struct Watch {
                    QMetaObject::Connection playback;
                    ~Watch() { QObject::disconnect(playback); }
                };
                const StateSlot<Watch> watch(ctx);
                if (watch.fresh())
                    watch.quietly([watch, player](Watch& w) {
                        w.playback = QObject::connect(player, &AudioPlayback::changed, player, [watch] { watch.update([](Watch&) {}); });
                    });
                const bool playing = isPlaying(player->playingID(), record);
                const QPointer<AudioPlayback> weak(player);
                buttons.push_back(SoftButton(playing ? QStringLiteral("Stop") : QStringLiteral("Play"),
                                             playing ? SVGIcon::close() : SVGIcon::play(), Theme::ink(), [weak, record] {
                                                 if (weak)
                                                     weak->toggle(record);
                                             }));
            }
            buttons.push_back(Spacer());
            if (spec.onReport)
                buttons.push_back(SoftButton(QStringLiteral("Report a problem"), std::nullopt, Theme::muted(),
                                             [report = spec.onReport, record] { report(record); }));

            std::vector<View> grid;
            for (const FactRow& row : whatYouSaidFacts(record, HistoryTexts::developerDetails())) {
                View value = SelectableText(row.value).foregroundStyle(Theme::ink());
                value = row.oneLine ? value.lineLimit(1).truncationMode(TruncationMode::Middle) : value.fixedSize(false, true);
                grid.push_back(HStack(VAlign::Top, 16,
                                      {
                                          Text(row.label).foregroundStyle(Theme::muted()).frame({.minWidth = 130, .alignment = Alignment::leading()}),
                                          value.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                                      }));
            }

            const View key = HStack(VAlign::Center, 14,
                                    {
                                        Text(QStringLiteral("filler")).foregroundStyle(Theme::faint()),
                                        keySample(StyledText(QStringLiteral("removed")).strikethrough(Theme::muted())),
                                        Text(QStringLiteral("\u23F8 pause")).foregroundStyle(Theme::signalInk()),
                                        keySample(StyledText(QStringLiteral("unsure")).underline(LineStyle::Dotted)),
                                    })
                                 .font(Fonts::calmCaption())
                                 .foregroundStyle(Theme::muted());
            const View content =
                VStack(HAlign::Leading, 32,
                       {
                           VStack(HAlign::Leading, 10,
                                  {
                                      sectionTitle(QStringLiteral("What Tovik wrote")),
                                      SelectableText(shown)
                                          .font(Fonts::historyWritten())
                                          .lineSpacing(5)
                                          .tracking(-0.105)
                                          .foregroundStyle(Theme::ink())
                                          .fixedSize(false, true),
                                      HStack(VAlign::Center, 10, std::move(buttons)).padding(Edge::Top, 8),
                                  }),
                           VStack(HAlign::Leading, 10,
                                  {
                                      sectionTitle(QStringLiteral("What you said")),
                                      SelectableText(SpeechMarkup::attributed(record))
                                          .font(Fonts::calmSubheadline())
                                          .lineSpacing(4)
                                          .foregroundStyle(Theme::ink())
                                          .fixedSize(false, true),
                                      key,
                                  }),
                           VStack(HAlign::Leading, 10,
                                  {
                                      sectionTitle(QStringLiteral("Details")),
                                      VStack(HAlign::Leading, 4, std::move(grid)).font(Fonts::calmDetail()),
                                  }),
                       })
                    .padding(EdgeInsets{44, 44, 28, 44})
                    .frame({.maxWidth = 760, .alignment = Alignment::leading()})
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
            return content;
        });
    });
}

} // namespace tovik
