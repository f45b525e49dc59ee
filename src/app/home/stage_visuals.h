#pragma once

#include "app/home/stage_texts.h"
#include "ui/view/view.h"

namespace tovik::StageVisuals {

// The glass pieces in the art area of each stage card, most of them bobbing, built from
// the home page's numbers and the settings read now.
ui::View profile(qint64 words);
ui::View progress(const StageProgress& progress);
ui::View news();
ui::View milestone(const StageMilestone& milestone);
ui::View tip(HomeStage::Tip tip, const HomeFacts& facts);

// The dictionary tip's words: the first four of the user's dictionary when it holds at
// least three, else four samples.
QStringList dictionaryWords(const QStringList& dictionary);

} // namespace tovik::StageVisuals
