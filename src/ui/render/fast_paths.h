#pragma once

#include <QString>
#include <span>

namespace tovik::ui {

// Every way the kit and the application's pages skip work they could do plainly: each row
// can be turned off to compare its pictures with the plain drawing, or to measure what it
// saves. The table is read from the environment once, at first use; tests set rows directly.
enum class FastPath {
    partialRepaint,  // a host repaints only where the drawing changed
    splitFrames,     // a host that asks lays out in one turn and paints in the next (off unless asked)
    drawnOnce,       // DrawnOnce content that drew the same twice is drawn from an image
    keptImages,      // keptImage() pieces are drawn once into images
    fadedText,       // plain-coloured text under an opacity is drawn in faded colours
    largeGlyphs,     // glyphs over 64 device pixels are drawn from kept images
    uprightTurns,    // 3-D turns about an upright axis are resampled by the kit's own pass
    wideTurnRows,    // that pass samples four pixels at a time where the CPU has AVX2
    measureOnce,     // a subtree is measured once per proposal within a layout pass
    fillThread,      // the GUI thread's frames are painted on one thread of Qt's pool
    sealHiddenParts, // the reveal's seal skips the pieces its metal hides
    sealKept,        // the seal's stamp uses its images' outline and makes its fade from them
    stampAsOne,      // the stamp lays down glass and metal as one image once faded in
    layers,          // a Layer's content is drawn once into an image and composited from it
    bakedShadows,    // a card's still shadow is drawn from an image blurred once, less what the card hides
    sealsAhead,      // a page's seals are drawn into their images on workers as it is built
};

struct FastPathRow {
    FastPath path;
    const char* variable; // the environment switch
    const char* off;      // the value of it that turns the path off
    const char* what;
    // A row off unless its switch is set to another value than `off` (a path kept to
    // measure against, which did not pay as the default).
    bool onByDefault = true;
};

// The table, one row per fast path, in the order above.
std::span<const FastPathRow> fastPathTable();

bool fastPathOn(FastPath path);
// For tests and benchmarks: sets one row, or every row, whatever the environment said.
void setFastPath(FastPath path, bool on);
void setAllFastPaths(bool on);
// Reads the table from the environment again (what a test that changed rows restores).
void readFastPathsFromEnvironment();

// TOVIK_FAST_PATHS=0 turns every row off at once (the test run's plain pass); a row's own
// switch still turns it off when the rest are on.
inline constexpr const char* kAllFastPathsVariable = "TOVIK_FAST_PATHS";

// The host's own check, also read once and settable: TOVIK_VERIFY_DAMAGE=1 paints every
// partial repaint whole as well, logs where the two differ and shows the whole one.
// TOVIK_VERIFY_DAMAGE_TREE=1 adds the nodes of both trees there, TOVIK_VERIFY_DAMAGE_DIR=<folder>
// keeps both pictures and the repainted region.
struct DamageCheck {
    bool on = false;
    bool tree = false;
    QString dir;
};
const DamageCheck& damageCheck();
void setDamageCheck(DamageCheck check);

// Sets rows for the life of a test, and puts the whole table back after.
class FastPathScope {
public:
    FastPathScope(FastPath path, bool on) { setFastPath(path, on); }
    explicit FastPathScope(bool allOn) { setAllFastPaths(allOn); }
    ~FastPathScope() { readFastPathsFromEnvironment(); }
    FastPathScope(const FastPathScope&) = delete;
    FastPathScope& operator=(const FastPathScope&) = delete;
};

} // namespace tovik::ui
