#include "app/design/theme.h"

#include <QtGlobal>

namespace tovik::design {

Color rgb(std::uint32_t value, double alpha)
{
    return Color::rgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), alpha);
}

Color dynamicColor(std::uint32_t lightRgb, double lightAlpha, std::uint32_t darkRgb, double darkAlpha)
{
    return Color::dynamic(rgb(lightRgb, lightAlpha), rgb(darkRgb, darkAlpha));
}

namespace Theme {

// Function-local statics: made once on first use, safely from any thread.
#define TOVIK_DYNAMIC(name, l, la, d, da)                  \
    const Color& name()                                    \
    {                                                      \
        static const Color c = dynamicColor(l, la, d, da); \
        return c;                                          \
    }
#define TOVIK_FIXED(name, v, a)          \
    const Color& name()                  \
    {                                    \
        static const Color c = rgb(v, a); \
        return c;                        \
    }

TOVIK_DYNAMIC(main, 0xFFFFFF, 1, 0x25282B, 1)
TOVIK_DYNAMIC(t1, 0x15191A, 1, 0xF1F3F3, 1)
TOVIK_DYNAMIC(t3, 0x697275, 1, 0x9AA2A5, 1)
TOVIK_DYNAMIC(t4, 0x8A9295, 1, 0x737B7E, 1)
TOVIK_DYNAMIC(hair, 0x151D20, 0.085, 0xFFFFFF, 0.07)
TOVIK_DYNAMIC(hair2, 0x151D20, 0.15, 0xFFFFFF, 0.12)
TOVIK_DYNAMIC(fill2, 0x151D20, 0.055, 0xFFFFFF, 0.05)
TOVIK_DYNAMIC(cardFill, 0x151D20, 0.022, 0xFFFFFF, 0.028)
TOVIK_DYNAMIC(cardEdge, 0x151D20, 0.075, 0xFFFFFF, 0.065)
TOVIK_DYNAMIC(btn, 0xFFFFFF, 1, 0xFFFFFF, 0.07)
TOVIK_DYNAMIC(btnEdge, 0x151D20, 0.17, 0xFFFFFF, 0.08)
TOVIK_FIXED(mint, 0x22C99A, 1)
TOVIK_FIXED(glow, 0x9CFFD8, 1)
TOVIK_DYNAMIC(signalInk, 0x0E7A5C, 1, 0x5FE3BC, 1)
TOVIK_DYNAMIC(signalLine, 0x13A47D, 1, 0x22C99A, 1)
TOVIK_FIXED(tealLabel, 0x9CFFD8, 0.86)
TOVIK_DYNAMIC(danger, 0xC2412F, 1, 0xFF8B7B, 1)
TOVIK_DYNAMIC(track, 0x151D20, 0.075, 0xFFFFFF, 0.07)
TOVIK_DYNAMIC(soft, 0x151D20, 0.06, 0xFFFFFF, 0.08)
TOVIK_FIXED(night, 0x111415, 1)
TOVIK_DYNAMIC(searchMark, 0x22C99A, 0.22, 0x22C99A, 0.28)

#undef TOVIK_DYNAMIC
#undef TOVIK_FIXED

const std::vector<Color>& teal()
{
    static const std::vector<Color> c = {rgb(0x0E4A44), rgb(0x0C413C), rgb(0x0A3631)};
    return c;
}

const std::vector<Color>& leather()
{
    static const std::vector<Color> c = {rgb(0x272D2F), rgb(0x5D686C), rgb(0x3A4245),
                                         rgb(0x465053), rgb(0x30363A), rgb(0x4F5A5E)};
    return c;
}

} // namespace Theme

QString rawValue(Appearance appearance)
{
    switch (appearance) {
    case Appearance::Night:
        return QStringLiteral("Night");
    case Appearance::Day:
        return QStringLiteral("Day");
    case Appearance::System:
        break;
    }
    return QStringLiteral("System");
}

std::optional<Appearance> appearanceFromRaw(const QString& raw)
{
    for (Appearance a : {Appearance::Night, Appearance::Day, Appearance::System})
        if (rawValue(a) == raw)
            return a;
    return std::nullopt;
}

std::optional<Appearance> renderOverrideFrom(const std::optional<QString>& variable)
{
    if (!variable)
        return std::nullopt;
    const QString value = variable->toLower();
    if (value == QStringLiteral("day"))
        return Appearance::Day;
    if (value == QStringLiteral("night"))
        return Appearance::Night;
    return std::nullopt;
}

std::optional<Appearance> renderOverride()
{
    if (!qEnvironmentVariableIsSet("TOVIK_APPEARANCE"))
        return std::nullopt;
    return renderOverrideFrom(qEnvironmentVariable("TOVIK_APPEARANCE"));
}

} // namespace tovik::design
