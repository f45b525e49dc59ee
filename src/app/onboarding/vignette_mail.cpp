#include "app/onboarding/demo_pieces.h"
#include "app/onboarding/film_palette.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/vignettes.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;

namespace {

// The film's sample message greets the recipient by this first name.
const QString kRecipient = QStringLiteral("Jonah Reyes");
const QString kDomain = QStringLiteral("northwind.co");
const Color kMailInk = MailApp::ink();
const Color kMailGrey = MailApp::grey();
const Color kHairline = MailApp::rule();

View hairline()
{
    return Shape::rect().fill(kHairline).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1});
}

View row(const QString& label, View content)
{
    return HStack(VAlign::Center, 8,
                  {Text(label).font(vignetteFont(13)).foregroundStyle(kMailGrey).frame({.minWidth = 52, .maxWidth = 52, .alignment = Alignment::leading()}),
                   content, Spacer()})
        .frame({.maxWidth = kInfinity, .minHeight = 32, .maxHeight = 32})
        .overlay(hairline(), Alignment::bottom());
}

View toolbar()
{
    View send = design::SVGPathShape(QStringLiteral("M3 9.5 L17 3 L11 17 L9 11 Z"), QRectF(0, 0, 20, 20))
                    .stroke(MailApp::send(), StrokeStyle{.lineWidth = 1.6, .cap = Qt::FlatCap, .join = Qt::RoundJoin, .miterLimit = 10})
                    .frame(17, 17)
                    .padding(Edge::Leading, 10);
    return HStack(VAlign::Center, 12,
                  {TrafficLights(11), send,
                   Text(QStringLiteral("Revised plan")).font(vignetteFont(13, FontWeight::Bold)).foregroundStyle(kMailInk).padding(Edge::Leading, 4), Spacer(),
                   CalmIcon(SVGIcon::showOriginal(), 16, 1.5), CalmIcon(SVGIcon::edit(), 16, 1.5), CalmIcon(SVGIcon::link(), 16, 1.5),
                   CalmIcon(SVGIcon::copy(), 16, 1.5), CalmIcon(SVGIcon::chevronDown(), 11, 2)})
        .foregroundStyle(kMailGrey)
        .padding(Edge::Horizontal, 14)
        .frame({.maxWidth = kInfinity, .minHeight = 46, .maxHeight = 46})
        .background(ColorView(MailApp::titleBar()))
        .overlay(hairline(), Alignment::bottom());
}

} // namespace

View MailVignette(const std::optional<QString>& body, const QString& name, double t)
{
    View token = Text(kRecipient)
                     .font(vignetteFont(13))
                     .foregroundStyle(MailApp::chipInk())
                     .padding(EdgeInsets{2, 7, 2, 7})
                     .background(Shape::roundedRect(5).fill(MailApp::chipFill()));
    const auto plain = [&](const QString& text) { return Text(text).font(vignetteFont(13)).foregroundStyle(kMailInk).lineLimit(1); };
    View header = VStack(HAlign::Center, 0,
                         {row(QStringLiteral("To:"), token), row(QStringLiteral("Cc:"), EmptyView()),
                          row(QStringLiteral("Subject:"), plain(QStringLiteral("Revised plan"))),
                          row(QStringLiteral("From:"), plain(name + QStringLiteral(" \u2039") + name.toLower() + u'@' + kDomain + QStringLiteral("\u203A")))})
                      .padding(Edge::Horizontal, 18);
    View content = body ? Text(*body).font(vignetteFont(14)).lineSpacing(3).foregroundStyle(kMailInk).fixedSize(false, true) : Caret(17, kMailInk, t);
    View bodyBlock = VStack(HAlign::Leading, 10, {content}).padding(EdgeInsets{14, 18, 14, 18});
    return VStack(HAlign::Leading, 0, {toolbar(), header, bodyBlock, Spacer(0)})
        .frame(600, 340, Alignment::topLeading())
        .background(ColorView(MailApp::light()))
        .clipShape(Shape::roundedRect(12));
}

} // namespace tovik::onboarding
