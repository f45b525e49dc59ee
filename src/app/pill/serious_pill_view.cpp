#include "app/pill/serious_pill_view.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/typography.h"
#include "app/pill/pill_easing.h"
#include "app/pill/pill_palette.h"
#include "app/pill/pill_buttons.h"
#include "app/pill/pill_time.h"
#include "app/pill/serious_draw.h"
#include "app/pill/serious_timing.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tovik {

using namespace ui;
using design::Calm::text1;
using design::Calm::text2;
using design::Calm::text3;
using SeriousMotion::Frame;

namespace {


Font medium(double size) { return design::Fonts::ui(size, FontWeight::Medium); }

View label(const QString& s, const Color& color, double size = 12)
{
    return Text(StyledText(s)).font(medium(size)).foregroundStyle(color).lineLimit(1);
}

View boxAtCenter(View content, double bodyW)
{
    const double w = std::max(bodyW, 1.0);
    return content.frame(w, 30).offset(pillCenter.x() - w / 2, pillCenter.y() - 15);
}

View seriousCancelButton(PillModel* model)
{
    View cross = xmarkGlyph(2.6, text2());
    View face = ZStack({Shape::circle().fill(PillPalette::quietChip), cross}).frame(18, 18);
    return pillRoundButton([model] { if (model->onCancelTapped) model->onCancelTapped(); }, face, QStringLiteral("Cancel"));
}

View seriousStopButton(PillModel* model)
{
    const QColor ink = SeriousMotion::palette(model->serious.ink).primary;
    View face = ZStack({Shape::circle().fill(Color(ink)),
                        Shape::roundedRect(1.5).fill(Color(PillMetrics::body()))
                            .frame(7, 7)})
                    .frame(18, 18);
    return pillRoundButton([model] { if (model->onStopTapped) model->onStopTapped(); }, face, QStringLiteral("Stop and insert"));
}

View seriousUndoButton(PillModel* model)
{
    const QColor ink = SeriousMotion::palette(model->serious.ink).primary;
    View face = label(QStringLiteral("Undo"), Color(ink))
                    .padding(EdgeInsets{4, 9, 4, 9})
                    .background(Shape::roundedRect(8).fill(PillPalette::quietChip));
    return Button([model] { if (model->onUndoTapped) model->onUndoTapped(); }, face).accessibilityLabel(QStringLiteral("Undo"));
}

View messageView(const SeriousClock::Message& m, PillModel* model)
{
    using K = SeriousClock::Message::Kind;
    switch (m.kind) {
    case K::text:
        return label(m.text, m.isError ? design::Calm::danger() : text1()).padding(EdgeInsets{0, 16, 0, 16});
    case K::note: return EmptyView();
    case K::noSpeech: {
        std::vector<View> row{label(QStringLiteral("No speech heard"), text2())};
        if (const auto mic = SeriousMotion::micLabel(m.mic)) {
            row.push_back(MicGlyph(text3()).frame(7, 12).padding(EdgeInsets{0, 9, 0, 5}));
            row.push_back(label(*mic, text3()));
        }
        return HStack(VAlign::Center, 0, std::move(row)).lineLimit(1).fixedSize();
    }
    case K::copied:
        return HStack(VAlign::Center, 6,
                      {label(QStringLiteral("Copied to clipboard"), text1()),
                       label(SeriousMotion::copiedKeys(m.text), text2(), 11)
                           .padding(EdgeInsets{1.5, 5, 1.5, 5})
                           .background(Shape::roundedRect(4).fill(PillPalette::quietChip))});
    case K::cancelled:
        return HStack(VAlign::Center, 10, {label(QStringLiteral("Transcript cancelled"), text1()), seriousUndoButton(model)})
            .padding(EdgeInsets{0, 16, 0, 5})
            .frame(FlexFrame{.maxWidth = kInfinity, .alignment = Alignment::leading()});
    }
    return EmptyView();
}

const QString& chipTip(PillNote::Action a)
{
    static const QString tips[] = {QStringLiteral("Choose a microphone"), QStringLiteral("Open microphone privacy settings"),
                                   QStringLiteral("Open speech recognition privacy settings"),
                                   QStringLiteral("Open accessibility privacy settings"), QStringLiteral("Sign in to Tovik")};
    return tips[int(a)];
}

View noteChip(PillNote::Action action, std::function<void()> tap)
{
    const View content = label(action == PillNote::Action::signIn ? QStringLiteral("Sign in") : QStringLiteral("Settings"), text1())
                             .frame(FlexFrame{.maxWidth = kInfinity, .maxHeight = kInfinity});
    auto face = [content](bool hovering) { return content.background(Shape::capsule().fill(hovering ? PillPalette::quietChipLit : PillPalette::quietChip)); };
    return Button(std::move(tap), EmptyView())
        .buttonStyle(design::HoverFace{.face = face, .press = true, .fade = std::nullopt})
        .contentShape(Shape::capsule())
        .help(chipTip(action))
        .accessibilityLabel(chipTip(action));
}

} // namespace

View MicGlyph(const Color& color)
{
    return Canvas([color](GraphicsContext& gc, QSizeF size) {
               const double cx = size.width() / 2, cy = size.height() / 2;
               gc.fill(roundedRectPath(QRectF(cx - 1.7, cy - 5.4, 3.4, 6.6), {1.7, 1.7, 1.7, 1.7}, CornerStyle::Continuous),
                       color);
               QPainterPath p;
               const double pi = std::numbers::pi;
               for (int k = 0; k <= 16; ++k) {
                   const double a = (0.15 + 0.04375 * k) * pi;
                   const QPointF q(cx + 3.4 * std::cos(a), cy - 1.2 + 3.4 * std::sin(a));
                   k == 0 ? p.moveTo(q) : p.lineTo(q);
               }
               p.moveTo(cx, cy + 2.3);
               p.lineTo(cx, cy + 4.2);
               gc.stroke(p, color, StrokeStyle{1.1, Qt::RoundCap, Qt::RoundJoin});
           })
        .accessibilityHidden();
}

Frame seriousPillFrame(const SeriousClock& source, double t, const LevelMeter* meter, bool reduceMotion, bool render)
{
    SeriousClock clock = source;
    if (!render && meter && !clock.voice && !clock.cold) {
        if (const auto onset = meter->onset()) {
            const double at = *onset - clock.start;
            if (!clock.release || at <= *clock.release)
                clock.voice = at;
        }
    }
    SeriousMotion::LevelFn level;
    if (render) {
        level = [](int, double tau) {
            const double v = (0.55 + 0.25 * std::sin(11.3 * tau) + 0.2 * std::sin(17.1 * tau + 0.6))
                             * (0.6 + 0.4 * std::sin(3.1 * tau + 0.4));
            return Ease::clamp01(v);
        };
    } else if (meter) {
        level = [meter](int i, double) { return double(meter->level(int(std::lround(std::abs(i - 5) * 1.75)))); };
    }
    return SeriousMotion::frame(t, clock, reduceMotion, level);
}

View seriousPillOverlay(const Frame& f, PillModel* model)
{
    std::vector<View> layers;
    if (f.buttonsAlpha > 0.01)
        layers.push_back(boxAtCenter(HStack(VAlign::Center, 0, {seriousCancelButton(model), Spacer(0), seriousStopButton(model)})
                                         .padding(EdgeInsets{0, 6.25, 0, 6.25})
                                         .opacity(f.buttonsAlpha),
                                     f.bodyW));
    if (f.message && f.textAlpha > 0.01)
        layers.push_back(boxAtCenter(messageView(*f.message, model).opacity(f.textAlpha), f.bodyW));
    const auto note = f.note();
    if (note && note->action && f.textAlpha > 0.01) {
        const auto g = SeriousMotion::noteGeometry(*note, f.noteRise, pillCenter);
        if (g.chip) {
            const QRectF& R = *g.chip;
            const double s = g.scale;
            const QRectF r(g.anchor.x() + (R.left() - g.anchor.x()) * s, g.anchor.y() + (R.top() - g.anchor.y()) * s,
                           R.width() * s, R.height() * s);
            const PillNote::Action action = *note->action;
            layers.push_back(noteChip(action, [model, action] { if (model->onNoteActionTapped) model->onNoteActionTapped(action); })
                                 .frame(r.width(), r.height())
                                 .opacity(f.textAlpha)
                                 .offset(r.left(), r.top()));
        }
    }
    return ZStack(Alignment::topLeading(), std::move(layers));
}

View SeriousPillView(PillModel* model, LevelMeter* meter, bool reduceMotion)
{
    return EnvironmentReader([model, meter, reduceMotion](const Environment& env) {
               const bool render = env.motionTime.has_value();
               return TimelineView(0, render || model->parked(), [model, meter, reduceMotion, render, env](double) {
                   const SeriousClock clock = model->serious;
                   const double t = render ? *env.motionTime : pillTime() - clock.start;
                   auto f = std::make_shared<Frame>(seriousPillFrame(clock, t, meter, reduceMotion, render));
                   return ZStack(Alignment::topLeading(),
                                 {Canvas([f](GraphicsContext& gc, QSizeF) { SeriousMotion::draw(*f, gc, pillCenter); }),
                                  seriousPillOverlay(*f, model)})
                       .frame(pillSize.width(), pillSize.height());
               });
           })
        .frame(pillSize.width(), pillSize.height());
}

} // namespace tovik
