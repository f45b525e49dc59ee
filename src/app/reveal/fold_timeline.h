#pragma once

namespace tovik::FoldTimeline {

// Seconds until the reveal card's spring has covered 97 % of its travel (computed once).
double arrival();

} // namespace tovik::FoldTimeline
