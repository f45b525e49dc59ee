#pragma once

#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <QList>

namespace tovik {
class Account;
class MainModel;
} // namespace tovik

namespace tovik::render {

// A page of the main window made only of the shared pieces, for the foundation renders:
// the real sidebar, a greeting page with recent dictations in rows, a side column of two
// cards and a toast. The second row is drawn lit, with its "Copy text" tooltip (and the
// toast) or, with `showMenu`, with its "More options" menu open.
ui::View ScaffoldDemo(MainModel& model, Account& account, const QList<DictationRecord>& records, bool showMenu);

// The add-word dialog's shape as a filled-in modal card; its controls do nothing.
ui::View AddWordExample();

} // namespace tovik::render
