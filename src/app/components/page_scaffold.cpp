#include "app/components/page_scaffold.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "ui/text/text_view.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

View CalmPageHeader::body() const
{
    const View titleBlock = HStack(VAlign::FirstTextBaseline, 16,
                                   {
                                       Text(title)
                                           .font(Fonts::calmTitle())
                                           .tracking(-0.56)
                                           .foregroundStyle(Calm::text1())
                                           .lineLimit(1),
                                       subtitle ? Text(*subtitle).font(Fonts::calmBody()).foregroundStyle(Calm::text3()).lineLimit(1)
                                                : EmptyView(),
                                   })
                                .frame({.minHeight = 34, .alignment = Alignment::leading()})
                                .accessibilityElement(AccessibilityChildren::Combine)
                                .accessibilityAddTraits(Trait::Header);
    return HStack(VAlign::Center, 16, {titleBlock, Spacer(0), accessory.value_or(EmptyView())});
}

View CalmPage::header() const
{
    return CalmPageHeader{title, subtitle, accessory}.body();
}

View CalmPage::column(View v) const
{
    switch (width.kind) {
    case PageWidth::Kind::Centered:
        v = v.frame({.maxWidth = width.width, .alignment = Alignment::leading()})
                .frame({.maxWidth = kInfinity, .alignment = Alignment::center()});
        break;
    case PageWidth::Kind::Reading:
        v = v.frame({.maxWidth = side ? 1052.0 : 720.0, .alignment = Alignment::leading()})
                .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
        break;
    case PageWidth::Kind::Full:
        v = v.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
        break;
    }
    return v.padding(Edge::Leading, leadingMargin).padding(Edge::Trailing, trailingMargin());
}

View CalmPage::layout(View v) const
{
    View row = HStack(VAlign::Top, side ? 32 : 0,
                      {
                          v.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                          side ? side->frame(300, std::nullopt) : EmptyView(),
                      });
    View region = column(row).padding(Edge::Bottom, 48);
    if (scrolls)
        return PageScroll(region);
    return region.frame({.maxHeight = kInfinity, .alignment = Alignment::top()});
}

View CalmPage::body() const
{
    if (!pinned) {
        return layout(VStack(HAlign::Leading, 0,
                             {
                                 header(),
                                 VStack(HAlign::Leading, 0, {content}).padding(Edge::Top, titleGap),
                             })
                          .padding(Edge::Top, 24));
    }
    const View fixed = column(VStack(HAlign::Leading, 0, {header(), pinned->padding(Edge::Top, titleGap)})).padding(Edge::Top, 24);
    return VStack(HAlign::Leading, 0,
                  {
                      fixed,
                      layout(VStack(HAlign::Leading, 0, {content}).padding(Edge::Top, 32)),
                  });
}

} // namespace tovik::components
