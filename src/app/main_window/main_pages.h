#pragma once

#include "app/cabinet/cabinet_model.h"
#include "app/history_page/history_model.h"
#include "app/home/stage_memory.h"
#include "app/insights_page/insights_ui.h"
#include "app/practice/first_run.h"
#include "app/gallery/gallery_model.h"
#include "app/recap/wrapped_model.h"
#include "app/settings/export_folder_panel.h"
#include "app/reveal/reveal_model.h"

#include <memory>

namespace tovik {

class DictationStore;
struct RenderScenario;

// One model per page of the main window, owned by the window's model: each keeps its
// page's own state and is made with the services it reads. The pages and the poster viewers
// observe their own models; the window redraws on the changes of the layers over it (the
// reveal and the first-run card).
struct MainPages {
    MainPages(std::shared_ptr<DictationStore> store, const RenderScenario& scenario);
    // Hands each page model its part of a scenario the window takes at run time.
    void setScenario(const RenderScenario& scenario);

    HistoryModel history;  // the history page: search and entries
    InsightsUI insights;   // the insights page: tab, depth, range
    StageMemory stage;     // the home stage: seen edition and fold cards
    FirstRun firstRun;     // the first-run card over the window
    CabinetModel cabinet;  // the cabinet: its facts, tab and picked seal
    ExportFolderPanel posterFolders; // where the poster viewers save their rooms
    GalleryModel gallery;  // the exhibition viewer: walk, copy, save
    WrappedModel recap;    // the monthly recap viewer: room, copy, save
    RevealModel reveal;    // the reveal card and the share sheet over the pages
};

} // namespace tovik
