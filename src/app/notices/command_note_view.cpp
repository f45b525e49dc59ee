#include "app/design/calm.h"
#include "app/design/surface_tokens.h"
#include "app/notices/notice_palette.h"
#include "app/design/calm_mark.h"
#include "app/design/hover_face.h"
#include "app/design/typography.h"
#include "app/notices/command_note.h"
#include "core/command/command_chain.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/layout/preferences.h"
#include "ui/view/lazy.h"

#include <limits>

namespace tovik {

using namespace ui;
namespace Calm = design::Calm;
using Kind = CommandNoteModel::Content::Kind;

namespace {

const Color edgeGrey = design::SurfaceTokens::pillEdge;

View NoteSurface(double radius)
{
    return ZStack({Shape::roundedRect(radius).fill(NoticePalette::card), Shape::roundedRect(radius).strokeBorder(edgeGrey, 1)});
}

View Chip(const QString& title, Color fill, std::optional<Color> hoverFill, Color text, std::function<void()> action)
{
    const Color lit = hoverFill.value_or(fill);
    auto face = [title, fill, lit, text](bool hover) {
        return Text(StyledText(title))
            .font(design::Fonts::calmCaptionBold())
            .foregroundStyle(text)
            .padding(EdgeInsets{5, 10, 5, 10})
            .background(Shape::roundedRect(7).fill(hover ? lit : fill));
    };
    return Button(std::move(action), EmptyView())
        .buttonStyle(design::HoverFace{.face = face, .fade = std::nullopt})
        .accessibilityLabel(title);
}

View StillPill()
{
    const Color arch = TovikSettings::pillInk() == PillInk::mint ? Calm::mint() : Calm::text1();
    return ZStack({Shape::capsule().fill(NoticePalette::card), Shape::capsule().strokeBorder(edgeGrey, 1),
                   design::CalmMark(arch, Calm::mintBright()).frame(22, 13)})
        .frame(73, 30);
}

View detailLine(const QString& detail)
{
    return Text(StyledText(detail)).font(design::Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1);
}

// The detail line; a held-back text still takes its width, so the card keeps its size
// when the detail changes under the pointer and the chips stay where they are.
View lines(const QString& title, const QString& detail, const QString& heldBack = {})
{
    View detailView = heldBack.isEmpty()
        ? detailLine(detail)
        : ZStack(Alignment::leading(), {detailLine(heldBack).opacity(0).accessibilityHidden(), detailLine(detail)});
    return VStack(HAlign::Leading, 2,
                  {Text(StyledText(title)).font(design::Fonts::calmFootnoteMedium()).foregroundStyle(Calm::text1()).lineLimit(1),
                   detailView})
        .fixedSize()
        .frame(FlexFrame{.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

View keepUndoCard(CommandNoteModel* model)
{
    const auto& c = model->content;
    const bool hinting = model->hovering && !c.undone;
    const QString detail = hinting ? CommandChain::hoverHint() : c.detail;
    const QString heldBack = c.undone ? QString() : hinting ? c.detail : CommandChain::hoverHint();
    auto call = [model](std::function<void()> CommandNoteModel::*slot) {
        return [model, slot] {
            if (model->*slot)
                (model->*slot)();
        };
    };
    View chips = c.undone ? Chip(QStringLiteral("Redo"), NoticePalette::chip, std::nullopt, Calm::text1(), call(&CommandNoteModel::onRedo))
                          : HStack(VAlign::Center, 6,
                                   {Chip(QStringLiteral("Undo"), NoticePalette::chip, NoticePalette::chipLit, Calm::text1(),
                                         call(&CommandNoteModel::onUndo)),
                                    Chip(QStringLiteral("Keep"), Calm::text1(), std::nullopt, Calm::ink(), call(&CommandNoteModel::onKeep))});
    const double remaining = model->remaining;
    return HStack(VAlign::Center, 16, {lines(c.title, detail, heldBack), chips})
        .padding(EdgeInsets{10, 14, 10, 12})
        .frame(FlexFrame{.minWidth = 300})
        .fixedSize()
        .background(NoteSurface(13))
        .overlay(GeometryReader([remaining](const GeometryProxy& g) {
                     return ColorView(NoticePalette::countdown)
                         .frame(g.size.width() * remaining, 2)
                         .frame(FlexFrame{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()});
                 }),
                 Alignment::bottomLeading())
        .clipShape(Shape::roundedRect(13))
        // The pointer's stay pauses the Keep/Undo countdown, so the model keeps it (the hint reads it too).
        .onHover([model](bool on) {
            if (model->hovering != on) {
                model->hovering = on;
                model->publish();
            }
        })
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityLabel(c.title + QStringLiteral(". ") + detail);
}

} // namespace

View CommandNoteView(CommandNoteModel* model)
{
    const auto& c = model->content;
    View card = EmptyView();
    if (c.kind == Kind::keepUndo)
        card = keepUndoCard(model);
    else if (c.kind == Kind::plain)
        card = lines(c.title, c.detail).padding(EdgeInsets{10, 14, 10, 12}).frame(FlexFrame{.minWidth = 300}).fixedSize().background(NoteSurface(13));
    View below = c.kind == Kind::keepUndo ? StillPill() : ColorView(Color::clear()).frame(73, 30);
    const bool shown = !model->fading && c.kind != Kind::none;
    return VStack(HAlign::Center, 6, {card, below})
        .padding(EdgeInsets{0, 8, 0, 8})
        .opacity(shown ? 1 : 0)
        .animation(Animation::easeOut(0.25), model->fading)
        .fixedSize();
}

} // namespace tovik
