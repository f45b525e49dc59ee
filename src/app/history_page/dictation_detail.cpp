#include "app/history_page/dictation_detail.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/design/typography.h"
#include "app/history_page/audio_save.h"
#include "app/history_page/detail_audio.h"
#include "app/history_page/highlight.h"
#include "app/history_page/history_controls.h"
#include "app/history_page/history_item.h"
#include "app/history_page/history_scenario.h"
#include "app/history_page/history_texts.h"
#include "app/history_page/speech_markup.h"
#include "core/log/log.h"
#include "ui/view/selectable_text.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QFileInfo>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using components::HoverMenuItem;

namespace {

const QString kPolished = QStringLiteral("Polished");
const QString kOriginal = QStringLiteral("Original");

View key(const SpeechMarkup::Diff& diff)
{
    std::vector<View> items;
    if (diff.fillers + diff.changes == 0)
        items.push_back(Text(QStringLiteral("Said just as it landed")));
    if (diff.fillers >= 1)
        items.push_back(Text(SpeechMarkup::styled(QStringLiteral("um"), SpeechMarkup::Kind::filler)
                             + StyledText(fillersRemoved(diff.fillers))));
    if (diff.changes >= 1)
        items.push_back(Text(SpeechMarkup::styled(QStringLiteral("no, wait"), SpeechMarkup::Kind::changed)
                             + StyledText(changesKept(diff.changes))));
    return HStack(VAlign::Center, 16, std::move(items)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3());
}

void save(const DictationDetailSpec& spec, const QString& source, const ShowToastAction& toast)
{
    if (!spec.chooseSaveFile)
        return;
    const std::optional<QString> destination = spec.chooseSaveFile(HistoryTexts::savedAudioName(spec.record.createdAt));
    if (!destination)
        return;
    if (const std::optional<QString> failure = saveAudioCopy(source, *destination)) {
        Log::error(QStringLiteral("Save audio: ") + *failure);
        toast({QStringLiteral("Couldn't save the audio: ") + *failure, SVGIcon::close()});
    }
}

} // namespace

std::optional<QString> keptAudio(const DictationRecord& record)
{
    if (!record.audioPath || record.audioPath->isEmpty() || !QFileInfo(*record.audioPath).isFile())
        return std::nullopt;
    return record.audioPath;
}

std::vector<HoverMenuItem> detailMenu(const DictationRecord&, bool kept, std::function<void()> report,
                                      std::function<void()> saveAction, std::function<void()> remove)
{
    std::vector<HoverMenuItem> items = {HoverMenuItem::item(QStringLiteral("Report a problem"), SVGIcon::flag(), false,
                                                            std::move(report))};
    if (kept)
        items.push_back(HoverMenuItem::item(QStringLiteral("Save audio"), SVGIcon::saveAudio(), false, std::move(saveAction)));
    if (remove) {
        items.push_back(HoverMenuItem::makeDivider(1));
        items.push_back(HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, std::move(remove)));
    }
    return items;
}

QString fillersRemoved(int fillers)
{
    return fillers == 1 ? QStringLiteral("  1 filler removed") : QStringLiteral("  %1 fillers removed").arg(fillers);
}

QString changesKept(int changes)
{
    return changes == 1 ? QStringLiteral("  1 change of mind, the final version kept")
                        : QStringLiteral("  %1 changes of mind, the final versions kept").arg(changes);
}

View DictationDetail(const DictationDetailSpec& spec)
{
    return EnvironmentReader([spec](const Environment& env) {
        const HistoryScenario& preset = historyScenario(env);
        const ShowToastAction toast = env.get(showToastKey());
        return WithState<bool>(preset.original, [spec, preset, toast](Binding<bool> original) {
            const DictationRecord& record = spec.record;
            const std::optional<SpeechMarkup::Diff> diff = SpeechMarkup::diff(record);
            const std::optional<QString> kept = keptAudio(record);
            const QString shown = shownText(record);
            const bool heardView = original() && diff.has_value();

            const auto paste = spec.paste;
            const auto report = spec.onReport;
            const auto remove = spec.onDelete;
            const std::vector<HoverMenuItem> menu = detailMenu(
                record, kept.has_value(), [report, record] { if (report) report(record); },
                [spec, kept, toast] {
                    if (kept)
                        save(spec, *kept, toast);
                },
                remove ? std::function<void()>([remove, record] { remove(record); }) : std::function<void()>());
            const View buttons = HStack(VAlign::Center, 16,
                                        {
                                            DetailCopy([paste, shown] { if (paste) paste(shown); }),
                                            DetailMore(menu, preset.menuOpen),
                                        })
                                     .fixedSize();
            const View switcher = diff ? DetailSwitch({kPolished, kOriginal}, original() ? kOriginal : kPolished,
                                                      [original](const QString& option) { original.set(option == kOriginal); })
                                             .fixedSize()
                                       : EmptyView();
            const View controls = ViewThatFits({
                HStack(VAlign::Center, 16, {switcher, Spacer(0), buttons}),
                VStack(HAlign::Leading, 12, {switcher, buttons}),
            }, true, false);

            const View text = SelectableText(heardView ? diff->attributed() : Highlight::marked(shown, spec.query))
                                  .font(Fonts::calmBody())
                                  .foregroundStyle(heardView ? Calm::text2() : Calm::text1())
                                  .modifier(CalmLineHeight{1.5, 16})
                                  .fixedSize(false, true)
                                  .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
            const View facts = Text(HistoryTexts::facts(record)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3());
            std::vector<View> children = {
                Text(HistoryTexts::whereLine(record.appName, record.createdAt))
                    .font(Fonts::calmCaption())
                    .foregroundStyle(Calm::text3())
                    .lineLimit(1),
                controls.padding(Edge::Top, 16).zIndex(1),
                text.padding(Edge::Top, 32),
                heardView ? key(*diff).padding(Edge::Top, 12) : EmptyView(),
            };
            if (kept && spec.playback) {
                children.push_back(DetailAudio(record, *spec.playback).padding(Edge::Top, 48));
                children.push_back(facts.padding(Edge::Top, 16));
            } else {
                children.push_back(facts.padding(Edge::Top, 48));
            }
            return PageScroll(VStack(HAlign::Leading, 0, std::move(children))
                                  .frame({.maxWidth = 600, .alignment = Alignment::leading()})
                                  .padding(EdgeInsets{32, 48, 32, 48})
                                  .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}));
        });
    });
}

} // namespace tovik
