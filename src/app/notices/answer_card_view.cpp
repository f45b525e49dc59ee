#include "app/design/calm.h"
#include "app/notices/notice_palette.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/notices/answer_panel.h"
#include "app/surfaces/card_panel.h"
#include "core/command/command_answer.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QGuiApplication>
#include <cmath>
#include <limits>

namespace tovik {

using namespace ui;
using design::CalmIcon;
using design::SVGIcon;
namespace Calm = design::Calm;

namespace {

const Color edge = NoticePalette::cardEdge;
const Color quiet = NoticePalette::quiet;
const Color darkLabel = NoticePalette::darkLabel;


QString quoted(const QString& q) { return QStringLiteral("“") + q + QStringLiteral("”"); }

// The open hand shows while the pointer is over the handle. The cursor stack is the
// application's, so the one push is remembered here and popped exactly once: on leaving,
// or when the handle goes away under the pointer.
bool openHandPushed = false;

void showOpenHand(bool on)
{
    if (on == openHandPushed)
        return;
    openHandPushed = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::OpenHandCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

View text(const QString& s, const Font& font, const Color& color)
{
    return Text(StyledText(s)).font(font).foregroundStyle(color);
}

View handle(AnswerModel* model)
{
    if (!model->movable)
        return ColorView(Color::clear()).frame(std::nullopt, 2);
    auto drag = [model](AnswerModel::DragPhase phase) {
        return [model, phase](const DragValue&) {
            if (model->onDrag)
                model->onDrag(phase);
        };
    };
    return Shape::capsule()
        .fill(NoticePalette::grabStrip)
        .frame(40, 4)
        .frame(FlexFrame{.maxWidth = kInfinity, .minHeight = 10, .maxHeight = 10, .alignment = Alignment::top()})
        // A thin strip is hard to catch: it takes the pointer 6 pt around it too.
        .contentShape(Shape::rect().inset(-6))
        .onTapGesture([model] { if (model->onHome) model->onHome(); }, 2)
        .onDrag(drag(AnswerModel::DragPhase::changed), drag(AnswerModel::DragPhase::ended), 1)
        // The pointer's shape is the application's cursor stack, not a look a style can draw.
        .onHover(showOpenHand)
        .onDisappear([] { showOpenHand(false); })
        .help(QStringLiteral("Drag to move. Double click to put it back."))
        .accessibilityLabel(QStringLiteral("Drag to move"));
}

View earlier(const AnswerModel* model)
{
    std::vector<View> rows;
    const auto& all = model->exchanges;
    const qsizetype from = std::max<qsizetype>(0, all.size() - 1 - 3);
    for (qsizetype i = from; i < all.size() - 1; ++i) {
        const auto& e = all[i];
        QString answer = e.answer;
        answer.replace(u'\n', u' ');
        rows.push_back(HStack(VAlign::Center, 8,
                              {text(quoted(e.question), design::Fonts::calmFootnote(), Calm::text2()).lineLimit(1).layoutPriority(1),
                               text(answer, design::Fonts::calmFootnote(), quiet).lineLimit(1)})
                           .frame(FlexFrame{.maxWidth = kInfinity, .alignment = Alignment::leading()})
                           .id(e.id));
    }
    rows.push_back(ColorView(edge).frame(std::nullopt, 1));
    return VStack(HAlign::Leading, 10, std::move(rows));
}

View badge()
{
    return ZStack({Shape::roundedRect(9).fill(Calm::mintBright().opacity(0.14)),
                   Shape::roundedRect(9).strokeBorder(Calm::mintBright().opacity(0.22), 1),
                   CommandSpark(12, Calm::mintBright())})
        .frame(30, 30)
        .accessibilityHidden();
}

View closeButton(AnswerModel* model)
{
    View face = ZStack({Shape::circle().fill(NoticePalette::closeDisc), CalmIcon(SVGIcon::close(), 12, 1.8).foregroundStyle(Calm::text1())})
                    .frame(32, 32);
    return Button([model] { if (model->onClose) model->onClose(); }, face)
        .help(QStringLiteral("Close"))
        .accessibilityLabel(QStringLiteral("Close"));
}

View answerBody(AnswerModel* model, const QString& answer)
{
    return WithState<double>(0, [model, answer](Binding<double> bodyHeight) {
        View body = text(answer, design::Fonts::calmBody(), Calm::text1())
                        .lineSpacing(6)
                        .fixedSize(false, true)
                        .frame(FlexFrame{.maxWidth = kInfinity, .alignment = Alignment::leading()})
                        .readFrame([model, bodyHeight](const QRectF& r) mutable {
                            if (std::abs(r.height() - bodyHeight.get()) > 0.5) {
                                bodyHeight.set(r.height());
                                MainTimer::after(0, [model] {
                                    if (model->onResize)
                                        model->onResize();
                                });
                            }
                        });
        // Measured here in the text column's width, so that the card knows at once
        // whether the answer scrolls.
        return EnvironmentReader([model, body, answer](const Environment& outer) {
            Environment env = outer;
            env.font = design::Fonts::calmBody();
            env.lineSpacing = 6;
            env.lineLimit = std::nullopt;
            const double height = TextLayout::make(StyledText(answer), env, 368, std::nullopt)->size().height();
            if (model->maxBodyHeight < height)
                return ScrollView(body, true).frame(std::nullopt, model->maxBodyHeight);
            return body;
        });
    });
}

View footer(AnswerModel* model)
{
    const bool copied = model->copied;
    const bool secondary = model->canInsert;
    const Color labelColor = secondary ? Calm::text1() : darkLabel;
    View copyFace = HStack(VAlign::Center, 7,
                           {CalmIcon(copied ? SVGIcon::check() : SVGIcon::copy(), 14, copied ? 2.0 : 1.7),
                            text(copied ? QStringLiteral("Copied") : QStringLiteral("Copy"), design::Fonts::calmLabelMedium(), labelColor).fixedSize()})
                        .foregroundStyle(labelColor)
                        .padding(EdgeInsets{0, 14, 0, 14})
                        .frame(std::nullopt, 38)
                        .background(Shape::roundedRect(11).fill(secondary ? Color(NoticePalette::secondaryButton) : Calm::text1()));
    std::vector<View> row{
        text(CommandAnswer::escHint, design::Fonts::calmFootnote(), quiet).frame(FlexFrame{.maxWidth = kInfinity, .alignment = Alignment::leading()}),
        Button([model] { if (model->onCopy) model->onCopy(); }, copyFace)
            .accessibilityLabel(copied ? QStringLiteral("Copied") : QStringLiteral("Copy")),
    };
    if (model->canInsert)
        row.push_back(Button([model] { if (model->onInsert) model->onInsert(); },
                             text(QStringLiteral("Insert at cursor"), design::Fonts::calmLabelMedium(), darkLabel)
                                 .fixedSize()
                                 .padding(EdgeInsets{0, 16, 0, 16})
                                 .frame(std::nullopt, 38)
                                 .background(Shape::roundedRect(11).fill(Calm::text1())))
                          .help(QStringLiteral("Paste it where your cursor is"))
                          .accessibilityLabel(QStringLiteral("Insert at cursor")));
    return HStack(VAlign::Center, 10, std::move(row));
}

View card(AnswerModel* model, const AnswerModel::Exchange& e)
{
    std::vector<View> rows{handle(model)};
    if (model->exchanges.size() >= 2)
        rows.push_back(earlier(model));
    rows.push_back(HStack(VAlign::Center, 12,
                          {badge(),
                           text(quoted(e.question), design::Fonts::calmSubheadline(), Calm::text2())
                               .lineLimit(2)
                               .frame(FlexFrame{.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                           closeButton(model)}));
    rows.push_back(answerBody(model, e.answer));
    if (!e.source.isEmpty())
        rows.push_back(HStack(VAlign::Center, 7,
                              {CalmIcon(SVGIcon::eye(), 13, 1.2).foregroundStyle(quiet), text(e.source, design::Fonts::calmFootnote(), quiet).lineLimit(1)}));
    rows.push_back(text(CommandAnswer::hint, design::Fonts::calmFootnote(), quiet));
    rows.push_back(footer(model));
    return VStack(HAlign::Leading, 18, std::move(rows))
        .padding(EdgeInsets{14, 26, 24, 26})
        .frame(420, std::nullopt, Alignment::leading())
        .background(ZStack({Shape::roundedRect(28).fill(NoticePalette::card), Shape::roundedRect(28).strokeBorder(edge, 1)}))
        .shadow(NoticePalette::cardShadow, 22, 0, 12)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityLabel(QStringLiteral("Answer"));
}

} // namespace

View AnswerCardView(AnswerModel* model)
{
    const auto current = model->current();
    View content = current ? card(model, *current) : ColorView(Color::clear()).frame(0, 0);
    return content.padding(24).fixedSize();
}

} // namespace tovik
