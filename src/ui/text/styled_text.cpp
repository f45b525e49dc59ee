#include "ui/text/styled_text.h"

namespace tovik::ui {

StyledText StyledText::operator+(const StyledText& other) const
{
    StyledText t = *this;
    t += other;
    return t;
}

StyledText& StyledText::operator+=(const StyledText& other)
{
    m_runs.insert(m_runs.end(), other.m_runs.begin(), other.m_runs.end());
    return *this;
}

QString StyledText::plain() const
{
    QString s;
    for (const TextRun& r : m_runs)
        s += r.text;
    return s;
}

StyledText StyledText::font(const Font& f) const
{
    return each([&](TextRun& r) { if (!r.font) r.font = f; });
}

StyledText StyledText::color(const Paint& p) const
{
    return each([&](TextRun& r) { if (!r.color) r.color = p; });
}

StyledText StyledText::tracking(double v) const
{
    return each([&](TextRun& r) { if (!r.tracking) r.tracking = v; });
}

StyledText StyledText::bold() const
{
    return each([](TextRun& r) { r.weight = FontWeight::Bold; });
}

StyledText StyledText::italic() const
{
    return each([](TextRun& r) { r.italic = true; });
}

StyledText StyledText::strikethrough(const Color& c) const
{
    return each([&](TextRun& r) { r.strikethrough = c; });
}

StyledText StyledText::underline(LineStyle style, std::optional<Color> c) const
{
    return each([&](TextRun& r) {
        r.underline = style;
        r.underlineColor = c;
    });
}

StyledText StyledText::background(const Color& c) const
{
    return each([&](TextRun& r) { r.background = c; });
}

StyledText StyledText::link(const QString& url) const
{
    return each([&](TextRun& r) { r.link = url; });
}

} // namespace tovik::ui
