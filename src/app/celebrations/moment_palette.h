#pragma once

#include <QColor>
#include <cstdint>

// The moment cards' drawn objects are artwork with colours of their own (0xRRGGBB).
namespace tovik::MomentPalette {

// The pale glow behind an object as it lands.
constexpr std::uint32_t halo = 0xDCE4E8;
// The program icon's ground when its picture is missing.
constexpr std::uint32_t iconGround = 0x13201D;
// The lit book spine: brushed metal from edge to edge.
constexpr std::uint32_t metalEdge = 0x9AA4A9;
constexpr std::uint32_t metalShine = 0xF4F7F8;
constexpr std::uint32_t metalMiddle = 0xC2CACE;
constexpr std::uint32_t metalShadow = 0x7C868B;
// The spines standing before it, and the ink of titles on metal.
constexpr std::uint32_t spineEdge = 0x34383B;
constexpr std::uint32_t spineMiddle = 0x3E4346;
constexpr std::uint32_t titleOnMetal = 0x1B1E20;
constexpr std::uint32_t titleOnSpine = 0x9AA2A5;
// The talker map's lines and dot.
constexpr std::uint32_t map = 0xF1F3F3;
// White light over the objects, as opacities.
constexpr double spineBand = 0.14;
constexpr double litSpineEdge = 0.35;
constexpr double spineOutline = 0.1;
constexpr double shelf = 0.2;
constexpr double mapFrame = 0.14;
constexpr double mapAxes = 0.4;
constexpr double mapArrows = 0.55;
constexpr double mapQuadrantOn = 0.95;
constexpr double mapQuadrantOff = 0.28;

// The soft shadow baked under a moment card.
inline QColor cardShadow() { return QColor(0, 0, 0, 179); }

} // namespace tovik::MomentPalette
