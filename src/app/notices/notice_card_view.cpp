#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/notices/notice_palette.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/notices/notice_controller.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <limits>
#include <numbers>

namespace tovik {

using namespace ui;
using design::CalmIcon;
using design::SVGIcon;
namespace Calm = design::Calm;

namespace {


View chip(const Notice::Icon& icon)
{
    View mark;
    switch (icon.kind) {
    case Notice::Icon::Kind::key:
        mark = Text(StyledText(icon.key))
                   .font(design::Fonts::noticeKey())
                   .foregroundStyle(Calm::mintBright())
                   .lineLimit(1)
                   .minimumScaleFactor(0.6)
                   .padding(EdgeInsets{0, 3, 0, 3});
        break;
    case Notice::Icon::Kind::commandMode:
        mark = CalmIcon(SVGIcon::sparkLine(), 16, 1.6).foregroundStyle(Calm::mintBright());
        break;
    case Notice::Icon::Kind::mic: mark = CalmIcon(SVGIcon::mic(), 16, 1.6).foregroundStyle(Calm::mintBright()); break;
    case Notice::Icon::Kind::warning:
        mark = CalmIcon(SVGIcon::obWarning(), 16, 1.6).foregroundStyle(Calm::mintBright());
        break;
    }
    return ZStack({Shape::roundedRect(9).fill(Calm::mintBright().opacity(0.14)),
                   Shape::roundedRect(9).strokeBorder(Calm::mintBright().opacity(0.22), 1), mark})
        .frame(30, 30)
        .accessibilityHidden();
}

View closeButton(NoticeModel* model)
{
    const double remaining = model->remaining;
    View face = ZStack({Shape::circle().fill(NoticePalette::closeDisc),
                        Shape::circle().inset(0.75).stroke(NoticePalette::closeRing, StrokeStyle{1.5, Qt::FlatCap}),
                        remaining > 0 ? Shape::circle()
                                            .inset(0.75)
                                            .trim(0, remaining)
                                            .stroke(Calm::mintBright(), StrokeStyle{1.5, Qt::RoundCap})
                                            .rotationEffect(-std::numbers::pi / 2)
                                      : EmptyView(),
                        CalmIcon(SVGIcon::close(), 12, 1.8).foregroundStyle(Calm::text1())})
                    .frame(34, 34);
    return Button([model] { if (model->onClose) model->onClose(); }, face)
        .contentShape(Shape::circle())
        .help(QStringLiteral("Close"))
        .accessibilityLabel(QStringLiteral("Close"));
}

View actionButton(NoticeModel* model, const Notice::Button& button)
{
    View face = Text(StyledText(button.title))
                    .font(design::Fonts::calmSubheadlineMedium())
                    .foregroundStyle(Calm::ink())
                    .padding(EdgeInsets{0, 18, 0, 18})
                    .frame(std::nullopt, 40)
                    .background(Shape::roundedRect(11).fill(Calm::text1()));
    const Notice::Action action = button.action;
    return Button([model, action] { if (model->onAction) model->onAction(action); }, face).accessibilityLabel(button.title);
}

} // namespace

View NoticeCardView(NoticeModel* model)
{
    if (!model->notice)
        return EmptyView();
    const Notice& n = *model->notice;
    std::vector<View> rows{
        HStack(VAlign::Top, std::nullopt, {chip(n.icon), Spacer(0), closeButton(model)}),
        Text(StyledText(n.title))
            .font(design::Fonts::noticeTitle())
            .tracking(-0.18)
            .foregroundStyle(Calm::text1())
            .fixedSize(false, true)
            .padding(Edge::Top, 14),
        Text(StyledText(n.detail))
            .font(design::Fonts::calmSubheadline())
            .lineSpacing(3)
            .foregroundStyle(Calm::text3())
            .fixedSize(false, true)
            .padding(Edge::Top, 6),
    };
    if (n.button)
        rows.push_back(HStack(VAlign::Center, std::nullopt, {Spacer(0), actionButton(model, *n.button)}).padding(Edge::Top, 20));
    View card = VStack(HAlign::Leading, 0, std::move(rows))
                    .padding(EdgeInsets{22, 26, 22, 22})
                    .frame(360, std::nullopt, Alignment::leading())
                    .background(ZStack({Shape::roundedRect(28).fill(NoticePalette::card),
                                        Shape::roundedRect(28).strokeBorder(NoticePalette::cardEdge, 1)}))
                    .shadow(NoticePalette::cardShadow, 22, 0, 12)
                    // The pointer's stay pauses the countdown that closes the card, so the model keeps it.
                    .onHover([model](bool on) {
                        if (model->hovering != on) {
                            model->hovering = on;
                            model->publish();
                        }
                    })
                    .accessibilityElement(AccessibilityChildren::Contain)
                    .accessibilityLabel(n.title + QStringLiteral(". ") + n.detail);
    return card.padding(24)
        .opacity(model->fading ? 0 : 1)
        .animation(Animation::easeOut(0.25), model->fading)
        .fixedSize();
}

} // namespace tovik
