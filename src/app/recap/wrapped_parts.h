#pragma once

// The small pieces the recap's rooms are built from.

#include "app/design/brand_palette.h"
#include "app/design/type_scale.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "app/recap/wrapped_palette.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/view.h"

#include <algorithm>

namespace tovik::WrappedParts {

using namespace tovik::ui;

inline View say(const QString& text, const Font& font, const Paint& color = WrappedPalette::ink())
{
    return Text(text).font(font).foregroundStyle(color);
}

inline View mono(const QString& text, const Font& font, double tracking, const Paint& color)
{
    return Text(text).font(font).tracking(tracking).foregroundStyle(color);
}

inline View stat(const QString& text, double size)
{
    return Text(text).modifier(design::StatStyle{size});
}

inline View headline(const QString& text, double size)
{
    return design::Headline(text, size);
}

inline View title(const QString& text)
{
    return headline(text, design::TypeScale::recapTitle).lineLimit(1).minimumScaleFactor(0.7);
}

inline View fact(const QString& label, const QString& value)
{
    return VStack(HAlign::Leading, 6,
                  {
                      mono(label.toUpper(), design::Fonts::recapLabel(), 1.4, WrappedPalette::label()).lineLimit(1).minimumScaleFactor(0.7),
                      stat(value, design::TypeScale::recapFact).lineLimit(1).minimumScaleFactor(0.6),
                  });
}

inline View big(const QString& label, const std::optional<QString>& value, const QString& note)
{
    return VStack(HAlign::Leading, 2,
                  {
                      mono(label.toUpper(), design::Fonts::recapLabel(), 1.4, WrappedPalette::label()),
                      stat(value.value_or(QStringLiteral("Not yet")), design::TypeScale::recapBigFact).lineLimit(1).minimumScaleFactor(0.6),
                      say(note, design::Fonts::calmCaption(), WrappedPalette::note()),
                  });
}

inline LinearGradient inkGradient()
{
    const design::InkPalette& ink = design::Theme::brandInk();
    return LinearGradient{evenStops({ink.c1, ink.c2, ink.c3}), UnitPoint::leading(), UnitPoint::trailing()};
}

// A progress capsule across the width it is offered; even 0 shows an 8 pt stub.
inline View bar(double fraction)
{
    return GeometryReader([fraction](const GeometryProxy& g) {
        return ZStack(Alignment::leading(),
                      {
                          Shape::capsule().fill(WrappedPalette::track()),
                          Shape::capsule().fill(inkGradient()).frame(std::max(fraction * g.size.width(), 8.0), g.size.height()),
                      });
    });
}

} // namespace tovik::WrappedParts
