#include "app/design/typography.h"

#include "app/design/calm.h"

#include <QFontMetricsF>
#include <algorithm>

#include "ui/text/text_view.h"

namespace tovik::design {

using namespace tovik::ui;

const FontFaces& FontFaces::installed()
{
    static const FontFaces faces{ui::fonts::hasFace(QStringLiteral("Satoshi-Regular")),
                                 ui::fonts::hasFace(QStringLiteral("GeistMono-Regular"))};
    return faces;
}

namespace Fonts {

namespace {

QString satoshiFace(FontWeight w)
{
    switch (w) {
    case FontWeight::Heavy:
    case FontWeight::Black:
        return QStringLiteral("Satoshi-Black");
    case FontWeight::Bold:
    case FontWeight::Semibold:
        return QStringLiteral("Satoshi-Bold");
    case FontWeight::Medium:
        return QStringLiteral("Satoshi-Medium");
    case FontWeight::UltraLight:
    case FontWeight::Thin:
    case FontWeight::Light:
        return QStringLiteral("Satoshi-Light");
    case FontWeight::Regular:
        break;
    }
    return QStringLiteral("Satoshi-Regular");
}

QString geistFace(FontWeight w)
{
    switch (w) {
    case FontWeight::Bold:
    case FontWeight::Heavy:
    case FontWeight::Black:
        return QStringLiteral("GeistMono-Bold");
    case FontWeight::Semibold:
        return QStringLiteral("GeistMono-SemiBold");
    case FontWeight::Medium:
        return QStringLiteral("GeistMono-Medium");
    default:
        break;
    }
    return QStringLiteral("GeistMono-Regular");
}

} // namespace

Font ui(double size, FontWeight weight, const FontFaces& faces)
{
    if (!faces.satoshi)
        return Font::system(size, weight);
    return Font::custom(satoshiFace(weight), size);
}

Font mono(double size, FontWeight weight, const FontFaces& faces)
{
    if (!faces.geistMono)
        return Font::system(size, weight, FontDesign::Monospaced);
    return Font::custom(geistFace(weight), size);
}

Font disp(double size, bool /*italic*/, const FontFaces& faces)
{
    const bool large = size >= 20;
    if (!faces.satoshi)
        return Font::system(size, large ? FontWeight::Black : FontWeight::Bold);
    return Font::custom(large ? QStringLiteral("Satoshi-Black") : QStringLiteral("Satoshi-Bold"), size);
}

double headlineTracking(double size)
{
    const double t = std::clamp(0.015 + (size - 12) * 0.001, 0.015, 0.045);
    return -(size * t);
}

double statTracking(double size)
{
    if (size >= 24)
        return -0.05 * size;
    const double t = std::clamp((size - 14) * 0.0015, 0.0, 0.04);
    return -(size * t);
}

} // namespace Fonts

StyledText headlineText(const QString& text, double size, const FontFaces& faces)
{
    const Font font = Fonts::disp(size, false, faces);
    const double tracking = Fonts::headlineTracking(size);
    StyledText result(std::vector<TextRun>{});
    const QStringList pieces = text.split(u'*', Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        TextRun run{piece};
        run.font = font;
        run.tracking = tracking;
        result += StyledText(run);
    }
    return result;
}

View Headline(const QString& text, double size)
{
    return Text(headlineText(text, size));
}

Font StatStyle::font(const FontFaces& faces) const
{
    if (size >= 24)
        return Fonts::ui(size, big.value_or(FontWeight::Black), faces);
    return Fonts::mono(size, weight, faces);
}

View StatStyle::body(View text) const
{
    return text.font(font()).tracking(tracking.value_or(Fonts::statTracking(size)));
}

double CalmLineHeight::extra() const
{
    // The regular interface face of that size measures the line.
    const QFontMetricsF metrics(Fonts::ui(size, FontWeight::Regular).qfont());
    const double natural = metrics.ascent() + metrics.descent() + metrics.leading();
    return std::max(0.0, multiple * size - natural);
}

View CalmLineHeight::body(View text) const
{
    const double e = extra();
    return text.lineSpacing(e).padding(Edge::Vertical, e / 2);
}

View CalmBodyText::body(View text) const
{
    return text.font(Fonts::calmBody()).foregroundStyle(style).modifier(CalmLineHeight{1.5, 16});
}

} // namespace tovik::design
