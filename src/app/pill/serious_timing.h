#pragma once

#include "app/pill/serious_clock.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <optional>

// Message metrics and the timing rules of the animated pill's time line.
namespace tovik::SeriousMotion {

struct NoteGeometry {
    QRectF card;                // before scaling
    QPointF anchor;             // bottom centre of the card, the centre of its scaling
    double scale = 1;
    std::optional<QRectF> chip; // the action chip, in the unscaled card's coordinates
};

// The pill's message font: "Satoshi-Medium" at 12 pt, else the system face, medium.
QFont messageFont();
// The width of a text in a font (the message font when none), rounded up.
double textWidth(const QString& text, const std::optional<QFont>& font = std::nullopt);
// The microphone name shown after "No speech heard", at most 150 pt wide.
std::optional<QString> micLabel(const std::optional<QString>& mic);
// The keys the copied message shows in its cap: the paste key of the application in front
// ("Ctrl+V" when none is known).
QString copiedKeys(const QString& pasteKey = {});
// The cap's font (11 pt, medium) and its width for keys: the keys with 5 pt each side,
// never narrower than the 26 pt of a one-key cap.
QFont keyCapFont();
double keyCapWidth(const QString& keys);
// The body width a message needs.
double messageWidth(const SeriousClock::Message& message);
NoteGeometry noteGeometry(const PillNote::Note& note, double rise, QPointF center);

double openingEnd(const SeriousClock& clock);
double startOfFinish(const SeriousClock& clock, const SeriousClock::Ending& kind, double at);
std::optional<double> messageStart(const SeriousClock& clock);
// When the pill has played the whole clock (infinity while it waits).
double end(const SeriousClock& clock);
// The easing of width changes and of the command morph, dt seconds after the change.
double morph(double dt, bool reduced);

// The opening of the mark alone, and of the line look (mark plus its unroll).
double introEnd(PillIntro intro);
double lineOpeningEnd(PillIntro intro);

} // namespace tovik::SeriousMotion
