#include "app/home/home_rows.h"
#include "app/design/toast.h"

#include "app/components/hover_actions.h"
#include "app/components/row_app_icon.h"
#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/typography.h"
#include "app/history_page/audio_save.h"
#include "app/history_page/save_panel.h"
#include "app/home/home_row_texts.h"
#include "app/home/stage_texts.h"
#include "app/main_window/main_model.h"
#include "app/pipeline/audio_playback.h"
#include "core/concurrency/clock.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/lazy_stack.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QFileInfo>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using components::HoverAction;
using components::HoverMenuItem;

namespace {

constexpr qsizetype kFirstRender = 12;
constexpr qsizetype kRowCap = 60;

const SVGIcon& pauseIcon()
{
    static const SVGIcon icon{QStringLiteral("M7 5 V15 M13 5 V15"), QRectF(0, 0, 20, 20), false};
    return icon;
}

// Redraws the rows while they are on screen whenever playback starts or stops.
// What the rows keep: how many are built (a few at first, all once shown), and the watch on
// the player that redraws their play buttons.
struct RowsState {
    qsizetype limit = kFirstRender;
    QMetaObject::Connection playback;
    ~RowsState() { QObject::disconnect(playback); }
};

bool hasAudio(const DictationRecord& record)
{
    return record.audioPath && QFileInfo::exists(*record.audioPath);
}

View emptyState(const HomeFacts& facts)
{
    const bool never = !facts.firstDate;
    const QString title = never ? QStringLiteral("Your first words go here.") : QStringLiteral("A quiet week.");
    const QString hint = never ? QStringLiteral("Hold ") + triggerLabel() + QStringLiteral(" in any app, say something, and let go.")
                               : QStringLiteral("Everything you've said is in History.");
    return VStack(HAlign::Leading, 4,
                  {Text(title).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                   Text(hint).modifier(CalmBodyText{Calm::text2()})})
        .padding(EdgeInsets{20, 16, 20, 16});
}

} // namespace

std::optional<QString> homeFootLink(qsizetype feedSize, qsizetype shown, qint64 olderCount)
{
    if (feedSize < 1)
        return std::nullopt;
    if (feedSize <= kRowCap) {
        if (shown >= feedSize && olderCount >= 1)
            return QStringLiteral("Older in History");
        return std::nullopt;
    }
    if (shown >= kRowCap)
        return grouped(feedSize - kRowCap) + QStringLiteral(" more this week in History");
    return std::nullopt;
}

void saveRowAudio(const DictationRecord& record, const std::function<std::optional<QString>(const QString&)>& choose,
                  const std::function<void(const ToastMessage&)>& toast)
{
    if (!hasAudio(record))
        return;
    const QString source = *record.audioPath;
    const std::optional<QString> destination = choose(HomeRowTexts::audioFileName(record.createdAt, source));
    if (!destination || destination->isEmpty())
        return;
    // Written whole beside the destination and renamed over it: a failed copy leaves an
    // existing file as it was.
    if (saveAudioCopy(source, *destination))
        toast({QStringLiteral("Couldn't save the audio"), SVGIcon::close()});
    else
        toast({QStringLiteral("Audio saved"), SVGIcon::saveAudio()});
}

View HistoryLink(const QString& title, std::function<void()> action)
{
    auto face = [title](bool hover) {
        return Text(title).font(Fonts::calmCaptionMedium()).foregroundStyle(hover ? Calm::text1() : Calm::text2()).contentShape(Shape::rect());
    };
    return Button(std::move(action), EmptyView()).buttonStyle(HoverFace{.face = face}).accessibilityLabel(title);
}

View HomeRow(const DictationRecord& record, bool sameDayAsLabel, MainModel& model, const HomeRowCallbacks& callbacks,
             AudioPlayback& playback)
{
    const bool audio = hasAudio(record);
    const bool playing = record.id && playback.playingID() == record.id;
    const QString landed = HomeRowTexts::landed(record);
    AudioPlayback* player = &playback;
    MainModel* window = &model;

    std::vector<HoverAction> actions;
    if (audio)
        actions.push_back({playing ? pauseIcon() : SVGIcon::play(), playing ? QStringLiteral("Pause") : QStringLiteral("Play audio"),
                           std::nullopt, [player, record] { player->toggle(record); }});
    const auto copy = [window, landed] { window->copy(landed); };
    const auto report = [callbacks, record] { callbacks.onReport(record); };
    const auto remove = [callbacks, record] { callbacks.onDelete(record); };
    actions.push_back({SVGIcon::copy(), QStringLiteral("Copy text"), std::nullopt, copy});
    actions.push_back({SVGIcon::flag(), QStringLiteral("Report a problem"), std::nullopt, report});
    std::vector<HoverMenuItem> menu;
    if (HomeRowTexts::hasOriginal(record))
        menu.push_back(HoverMenuItem::item(QStringLiteral("Show original"), SVGIcon::showOriginal(), false,
                                           [callbacks, record] { callbacks.onOriginal(record); }));
    if (audio)
        menu.push_back(HoverMenuItem::item(QStringLiteral("Save audio"), SVGIcon::saveAudio(), false, [window, record] {
            saveRowAudio(record, chooseAudioDestination,
                         [window](const ToastMessage& message) { window->showToast(message, design::kToastSeconds); });
        }));
    if (!menu.empty())
        menu.push_back(HoverMenuItem::makeDivider(0));
    menu.push_back(HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, remove));
    actions.push_back(HoverAction::withMenu(SVGIcon::more(), QStringLiteral("More options"), std::move(menu)));

    const QString app = components::RowAppIcon::webApp(record.appBundleID, record.windowTitle)
                            .value_or(record.appName.value_or(QString()));
    components::RowAppIcon icon;
    icon.bundleID = record.appBundleID;
    icon.appName = record.appName;
    icon.windowTitle = record.windowTitle;
    icon.size = 14;
    const View left = VStack(HAlign::Leading, 4,
                             {Text(HomeRowTexts::when(record.createdAt, sameDayAsLabel))
                                  .font(Fonts::calmMono())
                                  .foregroundStyle(Calm::text3())
                                  .lineLimit(1),
                              HStack(VAlign::Center, 6,
                                     {icon.body(), Text(app).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1)})})
                          .frame({.minWidth = 92, .maxWidth = 92, .alignment = Alignment::leading()})
                          .padding(Edge::Top, 3);
    const View preview = Text(HomeRowTexts::preview(landed))
                             .modifier(CalmBodyText{Calm::text1()})
                             .lineLimit(2)
                             .fixedSize(false, true)
                             .frame({.maxWidth = 680, .alignment = Alignment::leading()});
    const QString name = homeRowName(record);
    return components::HoverRow(actions, 152, false, {}, HStack(VAlign::Top, 24, {left, preview}), name)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityIdentifier(name);
}

QString homeRowName(const DictationRecord& record)
{
    return QStringLiteral("home-row-") + QString::number(record.id.value_or(-1));
}

View HomeRows(MainModel& model, const HomeRowCallbacks& callbacks, AudioPlayback& playback)
{
    return Lazy([&model, callbacks, &playback](const LayoutContext& ctx) {
        const StateSlot<RowsState> state(ctx);
        const qsizetype limit = state->limit;
        if (!state->playback)
            state.quietly([state, &playback](RowsState& s) {
                s.playback = QObject::connect(&playback, &AudioPlayback::changed, &playback, [state] { state.update([](RowsState&) {}); });
            });
        const bool snapshot = ctx.env().isSnapshot;
        const HomeFacts& facts = model.home();
        const QList<DictationRecord>& feed = facts.feed;
        const qsizetype shown = std::min<qsizetype>(snapshot ? kRowCap : std::min(limit, kRowCap), feed.size());
        const auto toHistory = [&model] { model.setSection(MainSection::history); };

        std::vector<View> column;
        const std::optional<QDateTime> newest = feed.isEmpty() ? std::nullopt : std::optional(feed.first().createdAt);
        column.push_back(HStack(VAlign::FirstTextBaseline, std::nullopt,
                                {Text(HomeRowTexts::dayLabel(newest, Clock::current().now()))
                                     .font(Fonts::calmCaptionMedium())
                                     .foregroundStyle(Calm::text3()),
                                 Spacer(), HistoryLink(QStringLiteral("See all in History"), toHistory)})
                             .padding(Edge::Horizontal, 16)
                             .id(QStringLiteral("header")));
        if (feed.isEmpty()) {
            column.push_back(emptyState(facts).id(QStringLiteral("empty")));
        } else {
            const QDate labelDay = newest->toLocalTime().date();
            // Only the rows near what shows are built and laid out.
            std::vector<QString> ids;
            for (qsizetype i = 0; i < shown; ++i)
                ids.push_back(QString::number(feed[i].id.value_or(-1 - i)));
            MainModel* window = &model;
            AudioPlayback* player = &playback;
            column.push_back(LazyVStack(HAlign::Leading, 0, std::move(ids),
                                        [feed, labelDay, window, callbacks, player](int i) {
                                            const DictationRecord& record = feed[i];
                                            return HomeRow(record, record.createdAt.toLocalTime().date() == labelDay, *window,
                                                           callbacks, *player);
                                        })
                                 .id(QStringLiteral("rows")));
            if (const std::optional<QString> foot = homeFootLink(feed.size(), shown, facts.olderCount))
                column.push_back(HistoryLink(*foot, toHistory).padding(EdgeInsets{12, 16, 0, 16}).id(QStringLiteral("foot")));
        }
        View list = VStack(HAlign::Leading, 8, std::move(column));
        if (!snapshot && limit < kRowCap)
            list = list.onAppear([state] { state.update([](RowsState& s) { s.limit = kRowCap; }); });
        return list;
    });
}

} // namespace tovik
