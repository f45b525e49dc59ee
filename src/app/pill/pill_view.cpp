#include "app/pill/pill_view.h"
#include "app/components/ink_view.h"
#include "app/design/brand_palette.h"
#include "app/design/type_scale.h"
#include "app/design/control_scenario.h"
#include "app/pill/pill_buttons.h"
#include "app/pill/pill_palette.h"
#include "app/pill/pill_time.h"
#include "app/pill/serious_pill_view.h"
#include "app/pill/voice_glyph.h"
#include "app/surfaces/card_panel.h"
#include "core/text/unicode_text.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"

#include <QFontMetricsF>
#include <cmath>

namespace tovik {

using namespace ui;
using Kind = PillState::Kind;

namespace {

Color errorBorder() { return PillPalette::errorEdge; }
Color errorText() { return PillPalette::errorText; }

double toastWidth(const QString& text)
{
    return QFontMetricsF(PillView::toastFont().qfont()).horizontalAdvance(text);
}

Font badgeFont() { return design::Fonts::pillBadge(); }

double messageWidth(const QString& text)
{
    return std::clamp(6.6 * double(unicode::graphemeCount(text)) + 30, 120.0, 300.0);
}

View toast(const QString& text, const Color& color)
{
    return Text(StyledText(text)).font(PillView::toastFont()).foregroundStyle(color).lineLimit(1);
}

// The animated ink of the capsule, stirred by twice the newest level.
View inkFill(LevelMeter* meter, bool running)
{
    return components::InkView{components::InkPalettes::tovik(), 3.1f, 1.3f, 1.0, 30, !running,
                               [meter] { return meter->level(0) * 2; }, components::InkView::defaultStyle()}
        .body();
}

View cancelButton(PillModel* model)
{
    View cross = xmarkGlyph(2.5, PillPalette::ink);
    View face = ZStack({Shape::circle().fill(PillPalette::disc), cross}).frame(20, 20);
    return pillRoundButton([model] { if (model->onCancelTapped) model->onCancelTapped(); }, face, QStringLiteral("Cancel"));
}

View stopButton(PillModel* model)
{
    View face = ZStack({Shape::circle().fill(PillView::stopRed()), Shape::roundedRect(2).fill(PillPalette::ink).frame(8, 8)})
                    .frame(20, 20);
    return pillRoundButton([model] { if (model->onStopTapped) model->onStopTapped(); }, face, QStringLiteral("Stop and insert"));
}

View undoButton(PillModel* model)
{
    View face = toast(QStringLiteral("Undo"), PillPalette::ink)
                    .padding(EdgeInsets{4, 9, 4, 9})
                    .background(Shape::roundedRect(7).fill(PillPalette::chip));
    return Button([model] { if (model->onUndoTapped) model->onUndoTapped(); }, face)
        .contentShape(Shape::rect())
        .accessibilityLabel(QStringLiteral("Undo"));
}

View commandMark()
{
    return CommandSpark(11, PillPalette::ink).shadow(PillView::night().opacity(0.6), 1.5);
}

View glyph(PillStyle style, PillModel* model, LevelMeter* meter, bool reduceMotion)
{
    return VoiceGlyph(style, model->listenStart, model->releasedAt, meter, reduceMotion);
}

View duzazurVoice(PillModel* model, LevelMeter* meter, bool reduceMotion, bool command)
{
    std::vector<View> layers{glyph(PillStyle::duzazurBars, model, meter, reduceMotion).offset(command ? 9.25 : 0, 0)};
    if (model->state().kind == Kind::handsFree)
        layers.push_back(HStack(VAlign::Center, 0, {cancelButton(model), Spacer(0), stopButton(model)})
                             .frame(97, std::nullopt)
                             .transition(Transition::opacity())
                             .id(QStringLiteral("hands-free")));
    if (command)
        layers.push_back(commandMark().offset(PillView::commandMarkShift, 0).transition(Transition::opacity()).id(QStringLiteral("command")));
    return ZStack(std::move(layers));
}

View barsContent(PillModel* model, LevelMeter* meter, bool reduceMotion)
{
    const PillState& s = model->state();
    const View bars = Bars(meter, reduceMotion).frame(43, 20);
    switch (s.kind) {
    case Kind::message:
        return toast(s.text, s.isError ? errorText() : PillPalette::ink).padding(EdgeInsets{0, 14, 0, 14});
    case Kind::note: return toast(s.note.title, errorText()).padding(EdgeInsets{0, 14, 0, 14});
    case Kind::noSpeech: return toast(QStringLiteral("No speech heard"), PillPalette::ink).padding(EdgeInsets{0, 14, 0, 14});
    case Kind::hidden:
    case Kind::resting:
    case Kind::done: return EmptyView();
    case Kind::listening: return bars;
    case Kind::handsFree: return HStack(VAlign::Center, 7, {cancelButton(model), bars, stopButton(model)});
    case Kind::processing: return Dots(reduceMotion);
    case Kind::commandListening: return HStack(VAlign::Center, 8, {commandMark(), bars});
    case Kind::commandProcessing: return HStack(VAlign::Center, 8, {commandMark(), Dots(reduceMotion).frame(43, 20)});
    case Kind::inserted: return CheckMark(reduceMotion);
    case Kind::cancelled:
        return HStack(VAlign::Center, 10, {toast(QStringLiteral("Transcript cancelled"), PillPalette::ink), undoButton(model)})
            .padding(EdgeInsets{0, 14, 0, 4});
    case Kind::copied:
        return HStack(VAlign::Center, 6,
                      {toast(QStringLiteral("Copied to clipboard"), PillPalette::ink),
                       Text(StyledText(PillState::pasteKeyShown(s.text)))
                           .font(badgeFont())
                           .foregroundStyle(PillPalette::ink)
                           .lineLimit(1)
                           .padding(EdgeInsets{1.5, 5, 1.5, 5})
                           .background(Shape::roundedRect(4).fill(PillPalette::chip))});
    }
    return EmptyView();
}

bool isVoiceState(Kind k)
{
    return k == Kind::listening || k == Kind::handsFree || k == Kind::processing || k == Kind::commandListening
           || k == Kind::commandProcessing;
}

View content(PillModel* model, LevelMeter* meter, bool reduceMotion)
{
    const Kind k = model->state().kind;
    switch (classicContent(model->style, k)) {
    case ClassicContent::duzazurVoice:
        return duzazurVoice(model, meter, reduceMotion, k == Kind::commandListening || k == Kind::commandProcessing);
    case ClassicContent::introGlyph: return glyph(PillStyle::duzazurIntro, model, meter, reduceMotion);
    case ClassicContent::bars: break;
    }
    return barsContent(model, meter, reduceMotion);
}

View inkBody(PillModel* model, LevelMeter* meter, bool reduceMotion)
{
    const PillState& state = model->state();
    const ClassicLook look = classicLook(state);
    const bool hidden = state.kind == Kind::hidden;
    View capsule = ZStack({inkFill(meter, look.inkRunning), ColorView(PillView::night()).opacity(look.overlay)})
                       .clipShape(Shape::capsule())
                       .overlay(Shape::capsule().strokeBorder(look.errorBorder ? errorBorder() : Color(PillPalette::edgeLine), 0.75))
                       .shadow(PillView::night().opacity(0.45), 7, 0, 2.5);
    View inner = content(model, meter, reduceMotion).transition(Transition::opacity()).id(state.describe());
    View stack = ZStack({capsule, inner});
    const Animation change = reduceMotion ? Animation::easeInOut(0.12) : Animation::spring(0.3, 0.74);
    return AnimatedValue(look.size.width(),
                         [stack, look](double w) {
                             return AnimatedValue(look.size.height(), [stack, w](double h) { return stack.frame(w, h); });
                         })
        .opacity(hidden ? 0 : 1)
        .scaleEffect(hidden && !reduceMotion ? 0.55 : 1, UnitPoint::bottom())
        .animation(change, state.describe())
        .padding(Edge::Bottom, 14)
        .frame(400, 124, Alignment::bottom());
}

} // namespace

Color PillView::night() { return design::Theme::pillNight(); }
Color PillView::stopRed() { return PillPalette::stopRed; }
Font PillView::toastFont() { return design::Fonts::pillToast(); }

View PillView::body() const
{
    View shown = model->style == PillStyle::serious ? SeriousPillView(model, meter, reduceMotion)
                                                    : inkBody(model, meter, reduceMotion);
    const QString said = spoken(model->state());
    return said.isEmpty() ? shown : shown.accessibilityAnnouncement(said);
}

QString PillView::spoken(const PillState& s)
{
    switch (s.kind) {
    case Kind::message: return s.text;
    case Kind::note: return s.note.detail.isEmpty() ? s.note.title : s.note.title + QStringLiteral(". ") + s.note.detail;
    case Kind::noSpeech: return QStringLiteral("No speech heard");
    case Kind::hidden:
    case Kind::resting:
    case Kind::done: return {};
    case Kind::listening: return QStringLiteral("Listening");
    case Kind::handsFree: return QStringLiteral("Listening hands-free");
    case Kind::processing: return QStringLiteral("Transcribing");
    case Kind::commandListening: return QStringLiteral("Listening for a command");
    case Kind::commandProcessing: return QStringLiteral("Working on the command");
    case Kind::inserted: return QStringLiteral("Inserted");
    case Kind::cancelled: return QStringLiteral("Transcript cancelled");
    case Kind::copied: return QStringLiteral("Copied to clipboard. Paste with ") + PillState::pasteKeyShown(s.text);
    }
    return {};
}

ClassicContent classicContent(PillStyle style, PillState::Kind k)
{
    if (style == PillStyle::duzazurBars && isVoiceState(k))
        return ClassicContent::duzazurVoice;
    if (style == PillStyle::duzazurIntro && k == Kind::listening)
        return ClassicContent::introGlyph;
    return ClassicContent::bars;
}

ClassicLook classicLook(const PillState& s)
{
    switch (s.kind) {
    case Kind::message: return {{messageWidth(s.text), 30}, 0.6, false, s.isError};
    case Kind::note: return {{messageWidth(s.note.title), 30}, 0.6, false, true};
    case Kind::noSpeech: return {{140, 30}, 0.6, false, false};
    case Kind::hidden: return {{44, 14}, 0, false, false};
    case Kind::resting: return {{34, 8}, 0, false, false};
    case Kind::listening: return {{73, 30}, 0.2, true, false};
    case Kind::handsFree: return {{103, 30}, 0.2, true, false};
    case Kind::processing: return {{73, 30}, 0, true, false};
    case Kind::commandListening:
    case Kind::commandProcessing: return {{92, 30}, 0.2, true, false};
    case Kind::inserted: return {{46, 30}, 0, true, false};
    case Kind::cancelled:
        return {{std::ceil(toastWidth(QStringLiteral("Transcript cancelled")) + 14 + 10 + toastWidth(QStringLiteral("Undo")) + 18 + 4), 30},
                0.6, false, false};
    case Kind::done: return {{40, 10}, 0, false, false};
    case Kind::copied: {
        // The badge reads "Ctrl+V" here, wider than the 30 pt kept for a one-key badge:
        // its measured width keeps the 10 pt after it.
        const double badge =
            std::max(30.0, QFontMetricsF(badgeFont().qfont()).horizontalAdvance(PillState::pasteKeyShown(s.text)) + 10);
        return {{std::ceil(toastWidth(QStringLiteral("Copied to clipboard")) + 14 + 6 + badge + 10), 30}, 0.6, false, false};
    }
    }
    return {};
}

std::array<double, 11> barHeights(const LevelMeter& meter, double h, double t, bool reduceMotion)
{
    std::array<double, 11> out{};
    for (int i = 0; i <= 10; ++i) {
        const int d = std::abs(i - 5);
        const float level = meter.level(reduceMotion ? 0 : d);
        const double wobble = reduceMotion ? 1 : 1 + 0.12 * std::sin(t * (1.37 * i + 7.5) + i);
        const double v = (1 - d / 7.5) * std::pow(double(level), 0.85) * wobble;
        out[size_t(i)] = v >= 1 ? h : v < 0 ? 2.5 : std::max(h * v, 2.5);
    }
    return out;
}

View Bars(LevelMeter* meter, bool reduceMotion)
{
    return EnvironmentReader([meter, reduceMotion](const Environment& env) {
        const std::optional<double> frozen = env.motionTime;
        return TimelineView(0, false, [meter, reduceMotion, frozen](double) {
            const double t = frozen ? *frozen : pillTime();
            return Canvas([meter, reduceMotion, t](GraphicsContext& gc, QSizeF size) {
                const double w = size.width(), h = size.height();
                const auto heights = barHeights(*meter, h, t, reduceMotion);
                const double step = (w - 27.5) / 10 + 2.5;
                gc.copy([&](GraphicsContext& g) {
                    g.addShadow(PillView::night().opacity(0.6), 1.5);
                    for (int i = 0; i <= 10; ++i) {
                        const double H = heights[size_t(i)];
                        g.fill(roundedRectPath(QRectF(i * step, (h - H) / 2, 2.5, H), {1.25, 1.25, 1.25, 1.25},
                                               CornerStyle::Continuous),
                               PillPalette::ink);
                    }
                });
            });
        });
    });
}

View Dots(bool reduceMotion)
{
    return EnvironmentReader([reduceMotion](const Environment& env) {
        const std::optional<double> frozen = env.motionTime;
        return TimelineView(0, false, [reduceMotion, frozen](double) {
            const double t = frozen ? *frozen : pillTime();
            std::vector<View> dots;
            for (int i = 0; i < 3; ++i) {
                const double p = reduceMotion ? 0.5 : (std::sin(6 * t - 0.9 * i) + 1) / 2;
                dots.push_back(Shape::circle().fill(PillPalette::ink.withAlpha(0.35 + 0.65 * p)).frame(4.5, 4.5).scaleEffect(0.8 + 0.3 * p));
            }
            return HStack(VAlign::Center, 5, std::move(dots));
        });
    });
}

Shape CheckShape()
{
    return Shape::path([](const QRectF& r) {
        QPainterPath p;
        p.moveTo(r.left(), r.top() + 0.55 * r.height());
        p.lineTo(r.left() + 0.36 * r.width(), r.bottom());
        p.lineTo(r.right(), r.top());
        return p;
    });
}

View CheckMark(bool reduceMotion)
{
    // The drawn share follows `appeared`: it starts at 1 in renders that draw at once.
    return EnvironmentReader([reduceMotion](const Environment& env) {
        return WithState<bool>(design::controlScenario(env).drawInstantly, [reduceMotion](Binding<bool> appeared) {
            const std::optional<Animation> grow =
                reduceMotion ? std::nullopt : std::optional(Animation::easeOut(0.28).delay(0.05));
            return AnimatedValue(appeared.get() ? 1 : 0,
                                 [](double progress) {
                                     return CheckShape()
                                         .trim(0, progress)
                                         .stroke(PillPalette::ink, StrokeStyle{2.2, Qt::RoundCap, Qt::RoundJoin});
                                 })
                .animation(grow, appeared.get())
                .frame(12, 9)
                .onAppear([appeared]() mutable { appeared.set(true); });
        });
    });
}

} // namespace tovik
