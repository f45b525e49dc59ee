#pragma once

#include "core/text/linux_reading.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

namespace tovik {

// The setting enumerations. Each is stored by its raw value, which is the case's
// name; the order of the cases is the order of the settings pickers.
enum class TriggerKey { fn, rightOption };
enum class MicPreference { builtIn, systemDefault };
enum class PillIdleStyle { hidden, restingDot };
enum class PillStyle { serious, bars, duzazurIntro, duzazurBars };
enum class SoundFamily { clear, dusk, ember, prism };
enum class PillFinish { inSync, quickFold, none };
enum class PillInk { white, mint };
enum class PillIntro { rises, meets, draws, none };
enum class PillWait { glow, breath, line };
enum class SealMoments { everywhere, onlyInTovik, off };

template <class E>
struct EnumCase {
    E value;
    std::u16string_view raw;
    std::u16string_view display; // empty where the enumeration has no display texts
};

// One table per enumeration: its cases in order with their raw values and display texts.
template <class E>
struct EnumTable;

#define TOVIK_ENUM_TABLE(Enum, displayNames, ...)                                                   \
    template <>                                                                                     \
    struct EnumTable<Enum> {                                                                        \
        static constexpr bool hasDisplayNames = displayNames;                                       \
        static constexpr std::array cases = std::to_array<EnumCase<Enum>>({__VA_ARGS__});           \
    };

// clang-format off
TOVIK_ENUM_TABLE(TriggerKey, true,
    {TriggerKey::fn,          u"fn",          u"Fn (🌐)"},
    {TriggerKey::rightOption, u"rightOption", u"Right ⌥"})
TOVIK_ENUM_TABLE(MicPreference, false,
    {MicPreference::builtIn,       u"builtIn",       u""},
    {MicPreference::systemDefault, u"systemDefault", u""})
TOVIK_ENUM_TABLE(PillIdleStyle, false,
    {PillIdleStyle::hidden,     u"hidden",     u""},
    {PillIdleStyle::restingDot, u"restingDot", u""})
TOVIK_ENUM_TABLE(PillStyle, true,
    {PillStyle::serious,      u"serious",      u"Serious"},
    {PillStyle::bars,         u"bars",         u"Bars"},
    {PillStyle::duzazurIntro, u"duzazurIntro", u"Duzazur intro"},
    {PillStyle::duzazurBars,  u"duzazurBars",  u"Duzazur into bars"})
TOVIK_ENUM_TABLE(SoundFamily, true,
    {SoundFamily::clear, u"clear", u"Clear"},
    {SoundFamily::dusk,  u"dusk",  u"Dusk"},
    {SoundFamily::ember, u"ember", u"Ember"},
    {SoundFamily::prism, u"prism", u"Prism"})
TOVIK_ENUM_TABLE(PillFinish, true,
    {PillFinish::inSync,    u"inSync",    u"In sync"},
    {PillFinish::quickFold, u"quickFold", u"Quick fold"},
    {PillFinish::none,      u"none",      u"None"})
TOVIK_ENUM_TABLE(PillInk, true,
    {PillInk::white, u"white", u"White"},
    {PillInk::mint,  u"mint",  u"Mint"})
TOVIK_ENUM_TABLE(PillIntro, true,
    {PillIntro::rises, u"rises", u"Rises from the dot"},
    {PillIntro::meets, u"meets", u"Meets at the top"},
    {PillIntro::draws, u"draws", u"Draws left to right"},
    {PillIntro::none,  u"none",  u"None"})
TOVIK_ENUM_TABLE(PillWait, true,
    {PillWait::glow,   u"glow",   u"Glow"},
    {PillWait::breath, u"breath", u"Subtle breath"},
    {PillWait::line,   u"line",   u"Line"})
TOVIK_ENUM_TABLE(SealMoments, true,
    {SealMoments::everywhere,  u"everywhere",  u"Everywhere"},
    {SealMoments::onlyInTovik, u"onlyInTovik", u"Only in Tovik"},
    {SealMoments::off,         u"off",         u"Off"})
// clang-format on

#undef TOVIK_ENUM_TABLE

namespace detail {
template <class E>
constexpr const EnumCase<E>& enumCase(E value)
{
    for (const auto& entry : EnumTable<E>::cases)
        if (entry.value == value)
            return entry;
    return EnumTable<E>::cases.front(); // unreachable for a declared case
}
} // namespace detail

template <class E>
QString rawValue(E value)
{
    return QStringView(detail::enumCase(value).raw).toString();
}

// The case whose raw value equals raw exactly (case-sensitive), or none.
template <class E>
std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& entry : EnumTable<E>::cases)
        if (QStringView(entry.raw) == raw)
            return entry.value;
    return std::nullopt;
}

template <class E>
QList<E> allCases()
{
    QList<E> cases;
    for (const auto& entry : EnumTable<E>::cases)
        cases.append(entry.value);
    return cases;
}

template <class E>
    requires EnumTable<E>::hasDisplayNames
QString displayName(E value)
{
    // Shown to the user, so in this desktop's reading ("Right ⌥" is "Right Alt").
    return LinuxReading::of(QStringView(detail::enumCase(value).display).toString());
}

// Cases built from an optional stored string: none, or a string that names no case,
// gives the first case.
SoundFamily soundFamilyFromStored(const std::optional<QString>& stored);
PillFinish pillFinishFromStored(const std::optional<QString>& stored);

} // namespace tovik
