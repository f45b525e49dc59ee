#pragma once

namespace tovik {

class MainModel;

// Where one page opens what another draws: the Home stage's reveal cards and profile share,
// the Insights page's share and pace card, all through the reveal and share surfaces.
void linkPages(MainModel& model);

} // namespace tovik
