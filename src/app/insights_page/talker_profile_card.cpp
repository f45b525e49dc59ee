#include "app/insights_page/talker_profile_card.h"

#include "app/components/stage_controls.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/crosshair_map.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/insights_ui.h"
#include "app/insights_page/profile_map.h"
#include "app/insights_page/word_peak_cards.h"
#include "app/main_window/main_model.h"
#include "core/insights/profile_schedule.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"

#include <QPointer>
#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace TalkerProfileCard {

namespace {

constexpr qint64 kFirst = InsightsSnapshot::unlockWords;

const InsightsDeep* yearDeep(const InsightsSnapshot& s)
{
    const auto it = s.ranges.constFind(InsightsRange::year);
    return it == s.ranges.constEnd() ? nullptr : &it->deep;
}

} // namespace

State state(const InsightsSnapshot& s, bool revealed)
{
    if (!s.profile)
        return State::learning;
    return revealed ? State::revealed : State::ready;
}

QString name(const InsightsSnapshot& s, State st)
{
    switch (st) {
    case State::revealed:
        return ProfileKinds::talkerName(s.profile->kind);
    case State::ready:
        return QStringLiteral("Ready when you are.");
    case State::learning:
        return QStringLiteral("Getting to know you.");
    }
    return {};
}

QString meaning(const InsightsSnapshot& s, State st)
{
    switch (st) {
    case State::revealed:
        return ProfileKinds::meaning(s.profile->kind);
    case State::ready:
        return Fmt::grouped(s.allTime.words) + QStringLiteral(" words in, Tovik knows how you talk: your type, your pace, your note.");
    case State::learning:
        return s.allTime.words >= kFirst
                   ? QStringLiteral("Your type, your pace, your note. Ready after three days of talking.")
                   : QStringLiteral("Your type, your pace, your note. Ready at ") + Fmt::grouped(kFirst) + QStringLiteral(" words.");
    }
    return {};
}

QList<std::pair<QString, QString>> spec(const InsightsSnapshot& s, InsightsProfile::Kind kind)
{
    QList<std::pair<QString, QString>> rows{{QStringLiteral("Type"), ProfileKinds::talkerName(kind)}};
    const InsightsDeep* deep = yearDeep(s);
    if (!deep)
        return rows;
    if (const std::optional<qint64> p = deep->talkingPace)
        rows.append({QStringLiteral("Pace"), *p > 160   ? QStringLiteral("Brisk")
                                             : *p > 119 ? QStringLiteral("Steady")
                                                        : QStringLiteral("Unhurried")});
    if (const std::optional<double> r = deep->pitchRange)
        rows.append({QStringLiteral("Melody"), *r < 5    ? QStringLiteral("Level")
                                               : *r <= 8 ? QStringLiteral("Expressive")
                                                         : QStringLiteral("Melodic")});
    if (const std::optional<VoiceNote> note = voiceNote(deep->pitchMedianHz))
        rows.append({QStringLiteral("Note"), note->name});
    return rows;
}

double progress(const InsightsSnapshot& s, State st)
{
    if (st != State::learning)
        return ProfileSchedule::progress(s.allTime.words);
    const InsightsSnapshot::UnlockProgress& u = s.unlockProgress;
    if (u.words < kFirst)
        return std::min(double(u.words) / double(kFirst), 1.0);
    return std::min(double(u.days) / 3.0, 1.0);
}

QString leftCaption(const InsightsSnapshot& s, State st)
{
    const std::optional<QString> day =
        s.profileReadyAt ? std::optional(Fmt::mediumDay(*s.profileReadyAt, insightsCalendar(s))) : std::nullopt;
    switch (st) {
    case State::learning:
        return Fmt::grouped(s.allTime.words) + QStringLiteral(" words so far");
    case State::ready:
        return day ? QStringLiteral("Ready since ") + *day : QStringLiteral("Ready");
    case State::revealed: {
        QString text = QStringLiteral("Created");
        if (day)
            text += u' ' + *day;
        const qint64 n = ProfileSchedule::edition(s.allTime.words) - 1;
        if (n == 1)
            text += QStringLiteral(" · updated once");
        else if (n > 1)
            text += QStringLiteral(" · updated %1 times").arg(n);
        return text;
    }
    }
    return {};
}

QString nextUpdateLine(qint64 words)
{
    const qint64 next = ProfileSchedule::threshold(ProfileSchedule::edition(words) + 1);
    const qint64 missing = next - std::max<qint64>(words, 0);
    return QStringLiteral("Next update in ") + Fmt::grouped(missing) +
           (missing == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) + QStringLiteral(", at ") + Fmt::grouped(next);
}

QString rightCaption(const InsightsSnapshot& s, const HomeFacts& home, State st)
{
    const qint64 words = s.allTime.words;
    if (st == State::learning)
        return words >= kFirst ? QStringLiteral("Ready after three days of talking")
                               : QStringLiteral("Ready at ") + Fmt::grouped(kFirst) + QStringLiteral(" words");
    if (st == State::revealed) {
        const qint64 e = ProfileSchedule::edition(words);
        const qint64 t = ProfileSchedule::threshold(e);
        if (e >= 1 && t > kFirst && home.update && home.update->threshold == t &&
            home.update->at.secsTo(insightsNow(s)) < 604800)
            return QStringLiteral("Just updated at ") + Fmt::grouped(t) + QStringLiteral(" words. Next update at ") +
                   Fmt::grouped(ProfileSchedule::threshold(e + 1)) + u'.';
    }
    return nextUpdateLine(words);
}

namespace {

View waitingMap()
{
    CrosshairMap::Frame frame;
    frame.lit = 0;
    frame.dot = QPointF(0.5, 0.5);
    CrosshairMap::Style style = CrosshairMap::Style::onTeal();
    style.dot = InsightsLook::mapDotBefore();
    return Canvas([frame, style](GraphicsContext& ctx, QSizeF size) {
               CrosshairMap::draw(frame, std::nullopt, style, ctx, size, 12);
           })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("The talker map, before your spot is revealed"));
}

} // namespace

View view(MainModel& model)
{
    const InsightsSnapshot& s = model.snapshot();
    const State st = state(s, insightsProfileRevealed());
    const QPointer<MainModel> weak(&model);

    std::vector<View> words{
        CardLabel(QStringLiteral("Your talker profile"), Calm::mintOnTeal()),
        Text(name(s, st)).font(Fonts::insightHero()).tracking(-1.08).foregroundStyle(InsightsLook::onTeal()).modifier(Css{36, 0.95}),
        Text(meaning(s, st))
            .font(Fonts::calmBody())
            .foregroundStyle(InsightsLook::onTealSoft())
            .modifier(Css{16, 1.25})
            .fixedSize(false, true)
            .frame({.maxWidth = 460, .alignment = Alignment::leading()}),
    };
    if (st == State::revealed) {
        std::vector<View> facts;
        for (const auto& [key, value] : spec(s, s.profile->kind))
            facts.push_back(VStack(HAlign::Leading, 4,
                                   {
                                       Text(key).font(Fonts::calmCaption()).foregroundStyle(InsightsLook::onTealSpecKey()).modifier(Css{12, 1.1}),
                                       Text(value).font(Fonts::calmBodyBold()).foregroundStyle(InsightsLook::onTeal()).modifier(Css{16, 1.1}),
                                   })
                                .accessibilityElement(AccessibilityChildren::Combine));
        words.push_back(HStack(VAlign::Top, 32, std::move(facts)).padding(Edge::Top, 16));
        const qint64 edition = ProfileSchedule::edition(s.allTime.words);
        if (edition >= 1) {
            const qint64 threshold = ProfileSchedule::threshold(edition);
            words.push_back(components::StageTextButton(QStringLiteral("Walk The ") + Fmt::grouped(threshold),
                                                        [weak, threshold] {
                                                            if (weak)
                                                                weak->openExhibition(threshold);
                                                        })
                                .padding(Edge::Top, 8));
        }
    } else if (st == State::ready) {
        const View label = Text(QStringLiteral("Reveal it"))
                               .font(Fonts::calmBodyMedium())
                               .foregroundStyle(Calm::onMint())
                               .modifier(Css{16, 1.1})
                               .padding(Edge::Horizontal, 20)
                               .padding(Edge::Vertical, 10)
                               .background(Shape::roundedRect(10).fill(InsightsLook::onTeal()))
                               .contentShape(Shape::rect());
        words.push_back(Button([weak] {
                            if (weak)
                                weak->setRevealing(true);
                        }, label)
                            .buttonStyle(PressStyle{})
                            .accessibilityLabel(QStringLiteral("Reveal it"))
                            .padding(Edge::Top, 16));
    }
    const View column = VStack(HAlign::Leading, 8, std::move(words));
    const View map = (st == State::revealed ? ProfileMap(*s.profile, true, true) : waitingMap()).frame(400, 260);
    const View top = ViewThatFits({HStack(VAlign::Center, 32, {column.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}), map}),
                                   VStack(HAlign::Leading, 24, {column, map})},
                                  true, false);

    const double fill = progress(s, st);
    const View bar = GeometryReader([fill](const GeometryProxy& proxy) {
                         return ZStack(Alignment::leading(),
                                       {Shape::capsule().fill(InsightsLook::onTealTrack()),
                                        Shape::capsule().fill(Calm::mintBright()).frame(std::max(proxy.size.width() * fill, 6.0), 6)});
                     }).frame(std::nullopt, 6);
    const auto caption = [](const QString& text) {
        return Text(text).font(Fonts::calmCaption()).foregroundStyle(InsightsLook::onTealCaption()).lineLimit(1).modifier(Css{12, 1.1});
    };
    const View captions = HStack(VAlign::FirstTextBaseline, std::nullopt,
                                 {caption(leftCaption(s, st)), Spacer(16), caption(rightCaption(s, model.home(), st))});
    return TealCard(32, 32, 24, {top, VStack(HAlign::Leading, 8, {bar, captions})});
}

} // namespace TalkerProfileCard

} // namespace tovik
