#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "ui/draw/paint.h"
#include "ui/text/font.h"

namespace tovik::ui {

enum class LineStyle : std::uint8_t { None, Solid, Dotted, Dashed };

// One stretch of text with its own look; unset fields follow the environment.
struct TextRun {
    QString text;
    std::optional<Font> font;
    std::optional<FontWeight> weight;
    bool italic = false;
    std::optional<Paint> color;
    std::optional<double> tracking;
    std::optional<Color> background;   // a highlight behind the run
    std::optional<Color> strikethrough; // a line through the run, in this colour
    LineStyle underline = LineStyle::None;
    std::optional<Color> underlineColor; // the run's colour when unset
    QString link;                        // opened when the run is clicked
    bool operator==(const TextRun&) const = default;
};

// Text made of runs, joined with + as the Parts join their texts.
class StyledText {
public:
    StyledText() = default;
    StyledText(QString text) { m_runs.push_back({std::move(text)}); } // NOLINT
    StyledText(TextRun run) { m_runs.push_back(std::move(run)); }     // NOLINT
    explicit StyledText(std::vector<TextRun> runs) : m_runs(std::move(runs)) {}

    StyledText operator+(const StyledText& other) const;
    StyledText& operator+=(const StyledText& other);
    const std::vector<TextRun>& runs() const { return m_runs; }
    QString plain() const;

    // Styles applied to every run that does not set its own.
    StyledText font(const Font& f) const;
    StyledText color(const Paint& p) const;
    StyledText tracking(double t) const;
    StyledText bold() const;
    StyledText italic() const;
    StyledText strikethrough(const Color& c) const;
    StyledText underline(LineStyle style, std::optional<Color> color = std::nullopt) const;
    StyledText background(const Color& c) const;
    StyledText link(const QString& url) const;

    bool operator==(const StyledText&) const = default;

private:
    template <typename F>
    StyledText each(F f) const
    {
        StyledText t = *this;
        for (TextRun& r : t.m_runs)
            f(r);
        return t;
    }
    std::vector<TextRun> m_runs;
};

} // namespace tovik::ui
