#include "ui/render/fast_paths.h"

#include <QtGlobal>
#include <array>
#include <atomic>
#include <mutex>

namespace tovik::ui {

namespace {

constexpr std::array<FastPathRow, 16> kTable{{
    {FastPath::partialRepaint, "TOVIK_PARTIAL_REPAINT", "0", "a host repaints only where the drawing changed"},
    {FastPath::splitFrames, "TOVIK_SPLIT_FRAMES", "0", "a host that asks lays out in one turn and paints in the next", false},
    {FastPath::drawnOnce, "TOVIK_DRAWN_ONCE", "0", "DrawnOnce content that drew the same twice is drawn from an image"},
    {FastPath::keptImages, "TOVIK_KEPT_IMAGES", "0", "keptImage() pieces are drawn once into images"},
    {FastPath::fadedText, "TOVIK_FADED_TEXT", "0", "plain-coloured text under an opacity is drawn in faded colours"},
    {FastPath::largeGlyphs, "TOVIK_LARGE_GLYPHS", "0", "glyphs over 64 device pixels are drawn from kept images"},
    {FastPath::uprightTurns, "TOVIK_UPRIGHT_TURNS", "0", "upright 3-D turns are resampled by the kit's own pass"},
    {FastPath::wideTurnRows, "TOVIK_TURN_AVX2", "0", "that pass samples four pixels at a time with AVX2"},
    {FastPath::measureOnce, "TOVIK_MEASURE_ONCE", "0", "a subtree is measured once per proposal in a pass"},
    {FastPath::fillThread, "TOVIK_POOL_FILLS", "1", "the GUI thread's frames are painted on one pool thread"},
    {FastPath::sealHiddenParts, "TOVIK_SEAL_PLAIN", "1", "the seal skips the pieces its metal hides"},
    {FastPath::sealKept, "TOVIK_SEAL_KEPT", "0", "the stamp uses its images' outline and makes its fade from them"},
    {FastPath::stampAsOne, "TOVIK_STAMP_AS_ONE", "0", "the stamp lays down glass and metal as one image"},
    {FastPath::layers, "TOVIK_LAYERS", "0", "a Layer's content is drawn once and composited from its image"},
    {FastPath::bakedShadows, "TOVIK_BAKED_SHADOWS", "0", "a card's still shadow is drawn from an image blurred once"},
    {FastPath::sealsAhead, "TOVIK_SEALS_AHEAD", "0", "a page's seals are drawn into images on workers as it is built"},
}};

// Painting threads read the rows while a test may set them between frames.
std::array<std::atomic<bool>, kTable.size()> g_on;
std::once_flag g_read;

void readAll()
{
    const bool all = qgetenv(kAllFastPathsVariable) != "0";
    for (const FastPathRow& row : kTable) {
        const bool set = qEnvironmentVariableIsSet(row.variable);
        const bool on = set ? qgetenv(row.variable) != row.off : row.onByDefault;
        g_on[size_t(row.path)].store(all && on, std::memory_order_relaxed);
    }
}

void ensureRead() { std::call_once(g_read, readAll); }

DamageCheck& check()
{
    static DamageCheck c{qEnvironmentVariableIntValue("TOVIK_VERIFY_DAMAGE") == 1,
                         qEnvironmentVariableIntValue("TOVIK_VERIFY_DAMAGE_TREE") == 1,
                         qEnvironmentVariable("TOVIK_VERIFY_DAMAGE_DIR")};
    return c;
}

} // namespace

std::span<const FastPathRow> fastPathTable() { return kTable; }

bool fastPathOn(FastPath path)
{
    ensureRead();
    return g_on[size_t(path)].load(std::memory_order_relaxed);
}

void setFastPath(FastPath path, bool on)
{
    ensureRead();
    g_on[size_t(path)].store(on, std::memory_order_relaxed);
}

void setAllFastPaths(bool on)
{
    ensureRead();
    for (auto& row : g_on)
        row.store(on, std::memory_order_relaxed);
}

void readFastPathsFromEnvironment()
{
    ensureRead();
    readAll();
}

// The check runs on the GUI thread, where hosts paint their damage.
const DamageCheck& damageCheck() { return check(); }

void setDamageCheck(DamageCheck c) { check() = std::move(c); }

} // namespace tovik::ui
