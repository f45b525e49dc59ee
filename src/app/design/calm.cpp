#include "app/design/calm.h"

namespace tovik::design {

#define TOVIK_COLOR(name, make)   \
    const Color& name()           \
    {                             \
        static const Color c = make; \
        return c;                 \
    }

namespace Calm {

TOVIK_COLOR(window, rgb(0x25282B))
TOVIK_COLOR(sidebar, rgb(0x2D3135))
TOVIK_COLOR(raised, rgb(0x2B2F32))
TOVIK_COLOR(raisedHover, rgb(0x33383B))
TOVIK_COLOR(menu, rgb(0x33373A))
TOVIK_COLOR(sideCard, rgb(0x34393C))
TOVIK_COLOR(field, rgb(0x222528))
TOVIK_COLOR(well, rgb(0x1C1F21))
TOVIK_COLOR(ink, rgb(0x0B0C0D))
TOVIK_COLOR(avatar, rgb(0x41474A))
TOVIK_COLOR(text1, rgb(0xF1F3F3))
TOVIK_COLOR(text2, rgb(0xBAC1C3))
TOVIK_COLOR(text3, rgb(0x9AA2A5))
TOVIK_COLOR(icon, rgb(0xE6E9E9))
TOVIK_COLOR(mint, rgb(0x22C99A))
TOVIK_COLOR(mintBright, rgb(0x45F0BC))
TOVIK_COLOR(mintText, rgb(0x5FE3BC))
TOVIK_COLOR(mintOnTeal, rgb(0x7FEBC9))
TOVIK_COLOR(onMint, rgb(0x0B1F1A))
TOVIK_COLOR(teal, rgb(0x0E4A44))
TOVIK_COLOR(danger, rgb(0xFF8B7B))

TOVIK_COLOR(dim, Color::black(0.55))
TOVIK_COLOR(hairline, Color::white(0.06))
TOVIK_COLOR(cardEdge, Color::white(0.07))
TOVIK_COLOR(line, Color::white(0.08))
TOVIK_COLOR(modalEdge, Color::white(0.10))
TOVIK_COLOR(fieldEdge, Color::white(0.14))
TOVIK_COLOR(hover, Color::white(0.05))
TOVIK_COLOR(selected, Color::white(0.08))
TOVIK_COLOR(hoverSoft, Color::white(0.06))
TOVIK_COLOR(actionHover, Color::white(0.10))
TOVIK_COLOR(actionOpen, Color::white(0.12))
TOVIK_COLOR(secondary, Color::white(0.08))
TOVIK_COLOR(track, Color::white(0.10))
TOVIK_COLOR(trackStrong, Color::white(0.12))
TOVIK_COLOR(searchFill, Color::white(0.06))
TOVIK_COLOR(mintDisabled, rgb(0x22C99A, 0.4))
TOVIK_COLOR(tealGlow, rgb(0x45F0BC, 0.22))
TOVIK_COLOR(dangerFill, rgb(0xFF8B7B, 0.14))
TOVIK_COLOR(fieldEdgeHover, Color::white(0.22))
TOVIK_COLOR(closeDisc, Color::white(0.08))
TOVIK_COLOR(closeDiscHover, Color::white(0.14))
TOVIK_COLOR(rowHover, Color::white(0.04))
TOVIK_COLOR(tileRest, Color::white(0.03))
TOVIK_COLOR(tileChosenEdge, Color::white(0.24))
TOVIK_COLOR(menuShadow, Color::black(0.45))
TOVIK_COLOR(modalShadow, Color::black(0.5))
TOVIK_COLOR(dropZone, Color::white(0.02))
TOVIK_COLOR(dropZoneLit, Color::white(0.05))
TOVIK_COLOR(dropZoneEdge, Color::white(0.2))
TOVIK_COLOR(checkRing, Color::white(0.35))
TOVIK_COLOR(iconStandIn, Color::white(0.1))

ui::Animation quick()
{
    return ui::Animation::easeOut(0.15);
}

ui::Animation present()
{
    return ui::Animation::spring(0.3, 0.86);
}

} // namespace Calm

namespace InsightsLook {

TOVIK_COLOR(segmentTrack, Color::white(0.06))
TOVIK_COLOR(segmentOn, Color::white(0.14))
TOVIK_COLOR(depthTrackOff, Color::white(0.22))
TOVIK_COLOR(bar, Color::white(0.22))
TOVIK_COLOR(tealBar, Color::white(0.45))
TOVIK_COLOR(tealCaption, Color::white(0.70))
TOVIK_COLOR(heatNone, Color::white(0.06))
TOVIK_COLOR(gridEmpty, Color::white(0.05))
TOVIK_COLOR(track, Color::white(0.06))
TOVIK_COLOR(gridLine, Color::white(0.06))
TOVIK_COLOR(tableRule, Color::white(0.08))
TOVIK_COLOR(rowRule, Color::white(0.05))
TOVIK_COLOR(whiteKey, Color::white(0.75))
TOVIK_COLOR(onTealSoft, Color::white(0.85))
TOVIK_COLOR(onTealSpecKey, Color::white(0.70))
TOVIK_COLOR(onTealCaption, Color::white(0.75))
TOVIK_COLOR(onTealTrack, Color::white(0.14))
TOVIK_COLOR(depthOnFill, rgb(0x2EE0A8, 0.16))
TOVIK_COLOR(area, rgb(0x22C99A, 0.16))
TOVIK_COLOR(iconTile, rgb(0x3A3F42))
TOVIK_COLOR(barPeak, Calm::mintBright())
TOVIK_COLOR(blackKey, Calm::ink())
TOVIK_COLOR(onTeal, Color::white())
TOVIK_COLOR(onTealDisc, Color::white(0.2))
TOVIK_COLOR(segmentHover, Color::white(0.09))
TOVIK_COLOR(ghostFill, Color::white(0.12))
TOVIK_COLOR(ghostEdge, Color::white(0.28))
TOVIK_COLOR(heatCell, Color::rgb(46, 224, 168))
TOVIK_COLOR(mapCross, Color::white(0.3))
TOVIK_COLOR(baseline, Color::white(0.12))
TOVIK_COLOR(mapPlateOnTeal, Color::white(0.10))
TOVIK_COLOR(mapLineOnTeal, Color::white(0.45))
TOVIK_COLOR(mapHeadOnTeal, Color::white(0.60))
TOVIK_COLOR(mapCapOnTeal, Color::white(0.80))
TOVIK_COLOR(mapDimOnTeal, Color::white(0.55))
TOVIK_COLOR(mapPlate, Color::white(0.08))
TOVIK_COLOR(mapLine, Color::white(0.30))
TOVIK_COLOR(mapHead, Color::white(0.40))
TOVIK_COLOR(mapDotBefore, Color::white(0.5))

const std::vector<Color>& heat()
{
    static const std::vector<Color> c = {rgb(0x145A4F), rgb(0x1C8A72), rgb(0x2EE0A8)};
    return c;
}

const std::vector<Color>& shares()
{
    static const std::vector<Color> c = {Calm::mint(), rgb(0x1C8A72), rgb(0x167A65),
                                         rgb(0x146B59), rgb(0x125E4F), rgb(0x105246)};
    return c;
}

} // namespace InsightsLook

#undef TOVIK_COLOR

} // namespace tovik::design
