#pragma once

#include <optional>

#include <QString>

#include "ui/draw/paint.h"
#include "ui/text/font.h"
#include "ui/text/styled_text.h"
#include "ui/view/view.h"

namespace tovik::design {

using ui::Font;
using ui::FontWeight;

// Which of the application's own typefaces this process has.
struct FontFaces {
    bool satoshi = false;
    bool geistMono = false;
    // Looked up once, on first use ("Satoshi-Regular" and "GeistMono-Regular" at 12 points).
    static const FontFaces& installed();
};

namespace Fonts {

// The interface face: Satoshi by weight, else the system face of that weight.
Font ui(double size, FontWeight weight, const FontFaces& faces = FontFaces::installed());
// The monospaced face: Geist Mono by weight, else the system's monospaced design.
Font mono(double size, FontWeight weight, const FontFaces& faces = FontFaces::installed());
// The display face for large titles: black from 20 points, bold below; italic changes nothing.
Font disp(double size, bool italic, const FontFaces& faces = FontFaces::installed());

// Letter spacing of headlines: -(size × t), t = 0.015 + (size − 12) × 0.001 held in [0.015, 0.045].
double headlineTracking(double size);
// Letter spacing of statistic numbers.
double statTracking(double size);

} // namespace Fonts

// A headline: the asterisks of the text drop out, every piece in the same face and tracking.
ui::StyledText headlineText(const QString& text, double size, const FontFaces& faces = FontFaces::installed());
ui::View Headline(const QString& text, double size);

// A statistic number, the one look of every big number: from 24 points the interface face
// (black unless `big` says) with its own proportional figures, the mono face below. Tabular
// figures padded each "1" to the width of an "8": "119" read "1 19".
struct StatStyle {
    double size;
    FontWeight weight = FontWeight::Regular; // below 24 points
    std::optional<FontWeight> big;            // from 24 points; black when none
    std::optional<double> tracking;           // Fonts::statTracking(size) when none
    ui::View body(ui::View text) const;
    Font font(const FontFaces& faces = FontFaces::installed()) const;
};

// A line height as a multiple of the size: the extra over the face's own line goes
// between lines and half of it above and below.
struct CalmLineHeight {
    double multiple;
    double size;
    double extra() const;
    ui::View body(ui::View text) const;
};

// Body text: the calm body face in the given colour, at a line height of 1.5 × 16 points.
struct CalmBodyText {
    ui::Paint style;
    ui::View body(ui::View text) const;
};

} // namespace tovik::design
