#include "app/onboarding/step_screen.h"
#include "app/practice/lesson_palette.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/practice/invite_step.h"
#include "app/practice/learn_screens.h"
#include "ui/view/lazy.h"
#include "ui/view/selectable_text.h"
#include "ui/view/state_slot.h"

#include <QPointer>

namespace tovik {

using namespace step_screen;

namespace {

const SVGIcon& gift()
{
    static const SVGIcon icon{QStringLiteral("M3.5 8 H16.5 V11 H3.5 Z M4.5 11 V17 H15.5 V11 M10 8 V17 "
                                             "M10 8 C8.5 5 5.5 4.5 5.5 6.5 C5.5 7.5 7 8 10 8 "
                                             "M10 8 C11.5 5 14.5 4.5 14.5 6.5 C14.5 7.5 13 8 10 8")};
    return icon;
}

View how(const SVGIcon& icon, const QString& text)
{
    return HStack(VAlign::Top, 12, {
        CalmIcon(icon, 18, 1.5).foregroundStyle(OB::text2()).padding(Edge::Top, 2),
        Text(text).font(design::Fonts::calmSubheadline()).foregroundStyle(OB::text1()).lineSpacing(4).fixedSize(false, true),
    });
}

QString copyLabel(InviteStep::Feedback feedback)
{
    switch (feedback) {
    case InviteStep::Feedback::copied:
        return QStringLiteral("Copied");
    case InviteStep::Feedback::failed:
        return QStringLiteral("Not copied");
    case InviteStep::Feedback::none:
        break;
    }
    return QStringLiteral("Copy");
}

View linkRow(const StateSlot<InviteStep>& step, const std::shared_ptr<platform::Clipboard>& clipboard)
{
    const Shape shape = Shape::roundedRect(10);
    const View field = HStack(VAlign::Center, 10, {
                           CalmIcon(SVGIcon::link(), 16, 1.5).foregroundStyle(OB::text3()),
                           SelectableText(step->shown())
                               .font(design::Fonts::calmLabel())
                               .foregroundStyle(OB::text1())
                               .lineLimit(1)
                               .truncationMode(TruncationMode::Tail),
                           Spacer(),
                       })
                           .padding(Edge::Horizontal, 14)
                           .frame(318, 52)
                           .background(shape.fill(OB::card()))
                           .overlay(shape.strokeBorder(OB::hairline(), 1));
    const View face = Text(copyLabel(step->feedback()))
                          .font(design::Fonts::calmLabelBold())
                          .foregroundStyle(OB::text1())
                          .lineLimit(1)
                          .frame(88, 52)
                          .background(shape.fill(LessonPalette::copyFace()))
                          .overlay(shape.strokeBorder(OB::hairline(), 1));
    const View button = Button([step, clipboard] {
                            if (InviteStep* s = step.get())
                                s->copy(clipboard.get());
                        },
                               face)
                            .buttonStyle(design::PressStyle{})
                            .accessibilityLabel(QStringLiteral("Copy the invite link"))
                            .accessibilityValue(copyLabel(step->feedback()))
                            .animation(design::Calm::quick(), QVariant(int(step->feedback())));
    return HStack(VAlign::Center, 10, {field, button});
}

} // namespace

View InviteScreen(OnboardingModel& model, const LearnServices& services)
{
    OnboardingModel* m = &model;
    return Lazy([m, services](const LayoutContext& ctx) {
        const StateSlot<InviteStep> slot(ctx);
        if (slot.fresh()) {
            InviteStep* step = slot.get();
            QObject::connect(step, &InviteStep::changed, step, [slot] { slot.update([](InviteStep&) {}); });
            if (!ctx.env().isSnapshot)
                step->load(m->account(), services.referralLink);
        }
        const View left = VStack(HAlign::Leading, 0, {
            PaneTitle(QStringLiteral("Give Tovik\nto a *friend*")),
            Text(QStringLiteral("How it works:")).font(design::Fonts::calmSubheadlineMedium()).foregroundStyle(OB::text2()).padding(Edge::Top, 36),
            VStack(HAlign::Leading, 14, {
                how(SVGIcon::link(), QStringLiteral("Share your invite link")),
                how(gift(), QStringLiteral("Your friend joins Tovik through your link")),
                how(SVGIcon::mic(), QStringLiteral("Once they start dictating, the invite counts as yours")),
            })
                .padding(Edge::Top, 16),
            Text(QStringLiteral("Your invite link")).font(design::Fonts::calmLabelMedium()).foregroundStyle(OB::text2()).padding(Edge::Top, 58),
            linkRow(slot, services.clipboard).padding(Edge::Top, 14),
        });
        const QPointer<OnboardingModel> weak(m);
        return SplitScreen(*m, true, left, ZStack(Alignment::center(), {OBGalleryWash()}),
                           PaneButton(QStringLiteral("Finish"), true, [weak] {
                               if (weak)
                                   weak->finish();
                           }));
    });
}

} // namespace tovik
