#include "app/seal_art/seal_view.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <cmath>

#include "app/design/typography.h"

namespace tovik::seal_art {

using namespace tovik::ui;

SealView SealView::of(const BadgeState& state, double size)
{
    QString label;
    if (!state.earned() && state.badge.secret())
        label = QStringLiteral("Secret seal");
    else
        label = state.badge.title + (state.earned() ? QString() : QStringLiteral(", not yet"));
    return {state.id(), state.earned(), size, label};
}

View SealView::body() const
{
    const QString seal = id;
    const bool isEarned = earned;
    return Canvas([seal, isEarned](GraphicsContext& g, QSizeF area) { drawSeal(g, seal, isEarned, area); })
        .frame(size, size)
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(label)
        .accessibilityAddTraits(Trait::Image);
}

namespace {

struct Letter {
    ResolvedText text;
    double width = 0;
    double height = 0;
    double baseline = 0;
};

QStringList graphemes(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

} // namespace

View SealRing::body() const
{
    const SealRing ring = *this;
    return Canvas([ring](GraphicsContext& g, QSizeF area) {
               QStringList pieces;
               for (const QString& piece : ring.text.split(separator)) {
                   const QString trimmed = piece.trimmed();
                   if (!trimmed.isEmpty())
                       pieces.append(trimmed);
               }
               if (pieces.isEmpty() || ring.radius <= 0)
                   return;
               const double circumference = 2 * M_PI * ring.radius;
               const Font font = design::Fonts::ui(ring.fontSize, FontWeight::Bold);
               QHash<QString, Letter> measured;
               const auto letter = [&](const QString& c) -> const Letter& {
                   auto it = measured.find(c);
                   if (it == measured.end()) {
                       Letter l;
                       l.text = g.resolve(StyledText(c).font(font).color(ring.color));
                       l.width = l.text.size().width();
                       l.height = l.text.size().height();
                       l.baseline = l.text.firstBaseline();
                       it = measured.insert(c, l);
                   }
                   return *it;
               };
               QStringList line;
               double width = 0;
               qsizetype next = 0;
               for (qsizetype round = 0; round < 8 * pieces.size(); ++round) {
                   const QStringList letters = graphemes(pieces[next] + separator);
                   double w = 0;
                   for (const QString& c : letters)
                       w += letter(c).width + ring.tracking;
                   if (!line.isEmpty() && width + w > circumference)
                       break;
                   line.append(letters);
                   width += w;
                   next = (next + 1) % pieces.size();
               }
               if (line.isEmpty())
                   return;
               const double gap = std::max(0.0, circumference - width) / double(line.size());
               double p = 0;
               for (const QString& c : line) {
                   const Letter& l = letter(c);
                   const double t = (p + l.width / 2) / ring.radius - M_PI / 2;
                   g.copy([&](GraphicsContext& at) {
                       at.translate(area.width() / 2 + ring.radius * std::cos(t), area.height() / 2 + ring.radius * std::sin(t));
                       at.rotate(t + M_PI / 2);
                       at.draw(l.text, QPointF(0, 0), UnitPoint{0.5, l.height > 0 ? l.baseline / l.height : 0.8});
                   });
                   p += gap + l.width + ring.tracking;
               }
           })
        .accessibilityHidden(true);
}

} // namespace tovik::seal_art
