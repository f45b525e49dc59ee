#include "app/components/serif.h"

#include <QFontMetricsF>
#include <algorithm>

#include "ui/text/font.h"

namespace tovik::components {

using namespace tovik::ui;

namespace Serif {

bool available()
{
    static const bool has = fonts::hasFace(QStringLiteral("EBGaramond-Regular"));
    return has;
}

QFont measuringFont(double size)
{
    for (const QString& face : {QStringLiteral("EBGaramond-Regular"), QStringLiteral("Georgia")})
        if (fonts::hasFace(face))
            return Font::custom(face, size).qfont();
    return Font::system(size).qfont();
}

std::vector<SerifRun> split(const QString& text)
{
    std::vector<SerifRun> runs;
    auto add = [&runs](const QString& piece, bool italic) {
        if (!piece.isEmpty())
            runs.push_back({piece, italic});
    };
    if (text.contains(QLatin1Char('*'))) {
        const QStringList pieces = text.split(QLatin1Char('*'));
        for (int j = 0; j < pieces.size(); ++j)
            add(pieces[j], j % 2 == 1);
        return runs;
    }
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    const QString trimmed = text.mid(from, to - from);
    const qsizetype lastSpace = trimmed.lastIndexOf(QLatin1Char(' '));
    if (lastSpace < 0) {
        add(trimmed, true);
        return runs;
    }
    QString word = trimmed.mid(lastSpace + 1);
    qsizetype tailStart = word.size();
    while (tailStart > 0 && word[tailStart - 1].isPunct())
        --tailStart;
    add(trimmed.left(lastSpace + 1), false);
    add(word.left(tailStart), true);
    add(word.mid(tailStart), false);
    return runs;
}

StyledText text(const QString& headline, double size)
{
    StyledText out;
    for (const SerifRun& run : split(headline)) {
        TextRun t{run.text};
        if (available())
            t.font = Font::custom(run.italic ? QStringLiteral("EBGaramond-Italic") : QStringLiteral("EBGaramond-Regular"), size);
        else
            t.font = Font::system(size, FontWeight::Regular, FontDesign::Serif).italic(run.italic);
        out += StyledText(t);
    }
    return out;
}

} // namespace Serif

double SerifLineHeight::spacing() const
{
    const QFontMetricsF m(Serif::measuringFont(size));
    return std::max(0.0, multiple * size - (m.ascent() + m.descent() + m.leading()));
}

View SerifLineHeight::body(View text) const
{
    return text.lineSpacing(spacing());
}

} // namespace tovik::components
