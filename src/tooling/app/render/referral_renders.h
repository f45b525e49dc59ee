#pragma once

#include "core/account/admin_report.h"

#include <QDir>
#include <QList>

namespace tovik::render {

// "--render-referral": the main window over the sample history with the invite sheet in
// each of its load states and the report list, then its sidebar with part of the setup
// checklist done and the settings' Account page, one PNG each. TOVIK_RENDER_ONLY keeps the renders whose
// names begin with it.
void renderReferral(const QDir& folder);

// Four sample problem reports, created relative to now.
QList<AdminReport> sampleReports();

} // namespace tovik::render
