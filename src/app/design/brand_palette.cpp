#include "app/design/brand_palette.h"

#include <QtGlobal>

namespace tovik::design {

const std::map<QString, BrandPalette>& BrandPalette::candidates()
{
    static const std::map<QString, BrandPalette> table = [] {
        const BrandPalette gallery{{0x0A2012, 0x1E6332, 0x2F8A3E, 0xB5D88A},
                                   {0x0F2E1A, 0x1F6B37, 0x3C9A4A, 0xB5D88A},
                                   {0x1F6B37, 0x6CC583},
                                   {0xE6F0D7, 0x223A22},
                                   {{0xB5D88A, 0x35502F}, {0x76B163, 0x2C7C3B}, {0x2F8A3E, 0x4EA760}, {0x1E6332, 0x96D087}}};
        BrandPalette pink = gallery;
        pink.ink = {0x1B1446, 0x4338CA, 0xE8458B, 0xFFB38A};
        return std::map<QString, BrandPalette>{
            {QStringLiteral("gallery"), gallery},
            {QStringLiteral("deep-lime"),
             {{0x051C13, 0x0E4A31, 0x1C7A4A, 0xC6F24E},
              {0x06261A, 0x116B43, 0x2E9E5B, 0xC6F24E},
              {0x1C7A4A, 0xC6F24E},
              {0xE3F5C9, 0x26361A},
              {{0xC9EBA0, 0x233A22}, {0x8FCB6A, 0x2F6B3A}, {0x3F9A52, 0x5FA94A}, {0x1C7A4A, 0xC6F24E}}}},
            {QStringLiteral("volt"),
             {{0x080A07, 0x1A2116, 0x7A9A20, 0xD4F53C},
              {0x10140D, 0x3B4A16, 0x9DBF2A, 0xD4F53C},
              {0x4F6B0E, 0xD4F53C},
              {0xEEF8C4, 0x2C3412},
              {{0xE3F2A8, 0x2A3115}, {0xC0DE6A, 0x4C5E1B}, {0x8DB02A, 0x8FB02A}, {0x4F6B0E, 0xD4F53C}}}},
            {QStringLiteral("clover"),
             {{0x041615, 0x0A3532, 0x2F8F5B, 0xA8F57A},
              {0x072624, 0x0E4D47, 0x3BA66A, 0xA8F57A},
              {0x2A7F4F, 0xA8F57A},
              {0xE2F6D3, 0x1F3A2C},
              {{0xCFEFB8, 0x1F3532}, {0x98D88A, 0x2D6650}, {0x4FA56E, 0x5DB277}, {0x2A7F4F, 0xA8F57A}}}},
            {QStringLiteral("pink"), pink},
            {QStringLiteral("mint"),
             {{0x041213, 0x0D3A36, 0x138A6A, 0x3DF2A6},
              {0x062220, 0x0F5A4E, 0x1FAE85, 0x3DF2A6},
              {0x0E7A5C, 0x3DF2A6},
              {0xD6F7EA, 0x143A31},
              {{0xC6F2E0, 0x16312D}, {0x84DDBC, 0x1E5E50}, {0x2FB08A, 0x2BA582}, {0x0E7A5C, 0x3DF2A6}}}},
        };
    }();
    return table;
}

const std::map<QString, std::array<std::uint32_t, 4>>& BrandPalette::luminous()
{
    static const std::map<QString, std::array<std::uint32_t, 4>> table = {
        {QStringLiteral("gallery-lum"), {0x0A2012, 0x23794A, 0x46C46A, 0xD2F5A8}},
        {QStringLiteral("clover-lum"), {0x041615, 0x0D4A44, 0x3DC27E, 0xC0FF8F}},
        {QStringLiteral("mint-lum"), {0x041213, 0x0E4A44, 0x22C99A, 0x9CFFD8}},
    };
    return table;
}

BrandPalette BrandPalette::choose(const std::optional<QString>& variable)
{
    const QString name = variable.value_or(QStringLiteral("mint-lum"));
    if (auto lum = luminous().find(name); lum != luminous().end()) {
        if (auto base = candidates().find(name.chopped(4)); base != candidates().end()) {
            BrandPalette p = base->second;
            p.ink = lum->second;
            return p;
        }
    }
    if (auto it = candidates().find(name); it != candidates().end())
        return it->second;
    return candidates().at(QStringLiteral("gallery"));
}

const BrandPalette& BrandPalette::current()
{
    static const BrandPalette p = choose(qEnvironmentVariableIsSet("TOVIK_PALETTE")
                                             ? std::optional<QString>(qEnvironmentVariable("TOVIK_PALETTE"))
                                             : std::nullopt);
    return p;
}

namespace Theme {

const InkPalette& brandInk()
{
    static const InkPalette ink = [] {
        const auto& i = BrandPalette::current().ink;
        return InkPalette{rgb(i[0]), rgb(i[1]), rgb(i[2]), rgb(i[3])};
    }();
    return ink;
}

const Color& pillNight()
{
    return brandInk().c0;
}

const std::vector<Color>& inkStops()
{
    static const std::vector<Color> stops = {brandInk().c1, brandInk().c2, brandInk().c3};
    return stops;
}

} // namespace Theme

} // namespace tovik::design
