#pragma once

#include "app/pill/serious_frame.h"

#include <array>

// The pieces every frame of the animated pill is built from: the mark's openings and
// waiting looks, the dot rows, the level bars and the unroll of the mark into the row.
namespace tovik::SeriousMotion {

// The ten side slots in the order the unroll fills them.
inline constexpr std::array<int, 10> order = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};

double slotX(int i, const PosFn* pos);

Duzazur intro(PillIntro intro, double t);
void waiting(PillWait wait, Duzazur& d, double w);
// The travelling pulse of the dot row.
std::function<double(int, double)> wave(const SeriousClock& clock);

struct DotRow {
    double alpha = 0;
    double level = 1;
    double mid = 1;
    const PosFn* pos = nullptr;
    std::function<double(int)> wave; // per-slot pulse, none: 0
};
void dotRow(std::vector<Op>& ops, const DotRow& row);
void stillRow(std::vector<Op>& ops, double alpha);
double barHeight(int i, double t, double grow, const LevelFn& level);
void bars(std::vector<Op>& ops, double t, double alpha, double grow, const LevelFn& level, const PosFn* pos,
          double mid);
struct Spark {
    double size = 0;
    double rot = 0;
};
void unroll(std::vector<Op>& ops, double t, double alpha, double scale, const PosFn* pos,
            std::optional<Spark> spark);
// The command row: a gap of 4 m around the middle for the spark.
PosFn cmdPos(double m);

} // namespace tovik::SeriousMotion
