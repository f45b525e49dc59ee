#pragma once

// The page scaffold and a calm button written with the kit, line by line from
// their descriptions, to show that such views translate directly.

#include <optional>

#include "calm_style.h"
#include "ui/layout/custom_layout.h"

namespace example {

using namespace tovik::ui;

struct PageWidth {
    enum class Kind { Centered, Full, Reading } kind = Kind::Full;
    double width = 0;
    static PageWidth centered(double w) { return {Kind::Centered, w}; }
    static PageWidth full() { return {Kind::Full}; }
    static PageWidth reading() { return {Kind::Reading}; }
};

inline View calmPageHeader(const QString& title, const std::optional<QString>& subtitle, const std::optional<View>& accessory)
{
    return HStack(VAlign::Center, 16,
                  {
                      HStack(VAlign::FirstTextBaseline, 16,
                             {
                                 Text(title).modifier(PageTitle{}).id(QStringLiteral("title")),
                                 subtitle ? Text(*subtitle).modifier(PageSubtitle{}).id(QStringLiteral("subtitle")) : EmptyView(),
                             })
                          .frame({.minHeight = 34, .alignment = Alignment::leading()})
                          .accessibilityElement(AccessibilityChildren::Combine)
                          .accessibilityAddTraits(Trait::Header)
                          .id(QStringLiteral("titleBlock")),
                      Spacer(0),
                      accessory.value_or(EmptyView()),
                  });
}

struct CalmPage {
    QString title;
    std::optional<QString> subtitle;
    PageWidth width;
    double titleGap = 32;
    std::optional<View> accessory;
    std::optional<View> side;
    std::optional<View> pinned;
    bool scrolls = true;
    View content;

    View header() const { return calmPageHeader(title, subtitle, accessory); }

    View column(const View& v) const
    {
        View c;
        switch (width.kind) {
        case PageWidth::Kind::Centered:
            c = v.frame({.maxWidth = width.width, .alignment = Alignment::leading()})
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::center()});
            break;
        case PageWidth::Kind::Reading:
            c = v.frame({.maxWidth = side ? 1052.0 : 720.0, .alignment = Alignment::leading()})
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
            break;
        case PageWidth::Kind::Full:
            c = v.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
            break;
        }
        return c.padding(Edge::Leading, 56).padding(Edge::Trailing, width.kind == PageWidth::Kind::Centered ? 56 : 40);
    }

    View layout(const View& x) const
    {
        const View row = HStack(VAlign::Top, side ? 32 : 0,
                                {
                                    x.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                                    side ? side->frame(300, std::nullopt).id(QStringLiteral("side")) : EmptyView(),
                                });
        const View r = column(row).padding(Edge::Bottom, 48);
        if (scrolls)
            return ScrollView(r);
        return r.frame({.maxHeight = kInfinity, .alignment = Alignment::top()});
    }

    View body() const
    {
        if (!pinned)
            return layout(VStack(HAlign::Leading, 0,
                                 {header(), VStack(HAlign::Leading, 0, {content}).padding(Edge::Top, titleGap)})
                              .padding(Edge::Top, 24));
        return VStack(HAlign::Leading, 0,
                      {
                          column(VStack(HAlign::Leading, 0, {header(), pinned->padding(Edge::Top, titleGap)})).padding(Edge::Top, 24),
                          layout(VStack(HAlign::Leading, 0, {content}).padding(Edge::Top, 32)),
                      });
    }
};

enum class ButtonStyle { Primary, Secondary, Destructive, OnTeal };

inline View calmButton(const QString& title, ButtonStyle style, bool enabled, bool compact, std::function<void()> action)
{
    return WithState<bool>(false, [=](Binding<bool> hover) {
        const bool h = hover();
        Color bg;
        switch (style) {
        case ButtonStyle::Primary:
            bg = !enabled ? mint.opacity(0.4) : h ? Color::hex(QStringLiteral("#2BD6A6")) : mint;
            break;
        case ButtonStyle::Secondary:
            bg = enabled && h ? Color::white(0.11) : Color::white(0.08);
            break;
        case ButtonStyle::Destructive:
            bg = enabled && h ? Color::hex(QStringLiteral("#FF8B7B"), 0.2) : Color::hex(QStringLiteral("#FF8B7B"), 0.14);
            break;
        case ButtonStyle::OnTeal:
            bg = h ? Color::white() : text1;
            break;
        }
        const Color fg = style == ButtonStyle::Secondary ? text1
                         : style == ButtonStyle::Destructive ? Color::hex(QStringLiteral("#FF8B7B"))
                                                             : Color::hex(QStringLiteral("#0B1F1A"));
        return Button(action, Text(title)
                                  .font(calmBodyMedium())
                                  .lineLimit(1)
                                  .foregroundStyle(fg)
                                  .padding(Edge::Horizontal, compact ? 14 : 18)
                                  .padding(Edge::Vertical, compact ? 8 : 10)
                                  .background(Shape::roundedRect(10).fill(bg))
                                  .contentShape(Shape::roundedRect(10)))
            .buttonStyle(PressStyle{})
            .disabled(!enabled)
            .onHover([hover](bool inside) { hover.set(inside); })
            .animation(Animation::easeOut(0.15), QVariant(h))
            .accessibilityLabel(title);
    });
}

} // namespace example
