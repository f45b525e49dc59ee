#include "app/design/type_scale.h"

namespace tovik::design::Fonts {

using W = FontWeight;

Font calmHeading() { return ui(28, W::Black); }
Font calmTitle() { return ui(28, W::Bold); }
Font calmBody() { return ui(16, W::Regular); }
Font calmBodyMedium() { return ui(16, W::Medium); }
Font calmBodyBold() { return ui(16, W::Bold); }
Font calmSubheadline() { return ui(15, W::Regular); }
Font calmSubheadlineMedium() { return ui(15, W::Medium); }
Font calmSubheadlineSemibold() { return ui(15, W::Semibold); }
Font calmSubheadlineBold() { return ui(15, W::Bold); }
Font calmLabel() { return ui(14, W::Regular); }
Font calmLabelMedium() { return ui(14, W::Medium); }
Font calmLabelBold() { return ui(14, W::Bold); }
Font calmDetail() { return ui(13.5, W::Regular); }
Font calmDetailSemibold() { return ui(13.5, W::Semibold); }
Font calmDetailBold() { return ui(13.5, W::Bold); }
Font calmFootnote() { return ui(13, W::Regular); }
Font calmFootnoteMedium() { return ui(13, W::Medium); }
Font calmFootnoteSemibold() { return ui(13, W::Semibold); }
Font calmFootnoteBold() { return ui(13, W::Bold); }
Font calmHint() { return ui(12.5, W::Regular); }
Font calmHintMedium() { return ui(12.5, W::Medium); }
Font calmHintSemibold() { return ui(12.5, W::Semibold); }
Font calmCaption() { return ui(12, W::Regular); }
Font calmCaptionMedium() { return ui(12, W::Medium); }
Font calmCaptionBold() { return ui(12, W::Bold); }
Font calmSmallPrint() { return ui(11, W::Regular); }
Font calmMono() { return mono(12, W::Regular); }
Font calmMonoMedium() { return mono(12, W::Medium); }
Font calmMonoSmall() { return mono(11, W::Regular); }

Font brandName() { return ui(20, W::Black); }
Font setupTitle() { return ui(22, W::Semibold); }
Font keyChoiceCap() { return ui(18, W::Bold); }
Font codeField() { return mono(17, W::Medium); }

Font noticeTitle() { return ui(18, W::Bold); }
Font noticeKey() { return ui(11, W::Bold); }

Font insightAnswer() { return ui(28, W::Bold); }
Font insightHero() { return ui(36, W::Bold); }
Font whyTalker() { return ui(32, W::Black); }
Font whyDescription() { return ui(14.5, W::Regular); }
Font showLabel() { return ui(22, W::Medium); }
Font showNote() { return ui(20, W::Regular); }
Font showLead() { return ui(24, W::Medium); }
Font showMeaning() { return ui(19, W::Regular); }

Font revealNumber() { return ui(24, W::Black); }
Font revealName() { return ui(40, W::Black); }

Font historyWritten() { return ui(21, W::Regular); }

Font posterTitle() { return ui(64, W::Black); }
Font posterLine() { return ui(18, W::Regular); }
Font posterFact() { return ui(24, W::Black); }
Font posterBrand() { return ui(16, W::Black); }

Font galleryTitle() { return ui(44, W::Black); }
Font bookSpine() { return disp(13, false); }
Font galleryOpening() { return ui(90, W::Black); }
Font galleryByline() { return ui(28, W::Medium); }
Font galleryDisplay() { return ui(56, W::Black); }
Font galleryFigure() { return ui(28, W::Black); }
Font galleryFact() { return ui(26, W::Black); }
Font galleryVoice() { return ui(48, W::Black); }
Font galleryPace() { return ui(20, W::Black); }
Font galleryAppName() { return ui(18, W::Bold); }
Font wallSmallPrint() { return ui(10, W::Regular); }
Font recapBrand() { return ui(15, W::Semibold); }
Font recapFinePrint() { return ui(9.5, W::Regular); }
Font recapNotes() { return ui(11.5, W::Regular); }
Font recapCardBody() { return ui(14.5, W::Regular); }
Font recapEyebrow() { return mono(10, W::Medium); }
Font recapRowLabel() { return mono(9.5, W::Medium); }
Font recapCount() { return mono(11, W::Medium); }
Font recapPartLabel() { return mono(8.5, W::Medium); }
Font recapLabel() { return mono(9, W::Medium); }

Font signInWordmark() { return ui(28, W::Black); }
Font signInLead() { return ui(18, W::Regular); }
Font setupQuestion() { return ui(18, W::Bold); }
Font setupDialogTitle() { return ui(17, W::Bold); }
Font setupSheetTitle() { return ui(20, W::Bold); }
Font guideWindowTitle() { return ui(12.5, W::Bold); }
Font guideSmallPrint() { return ui(11.5, W::Regular); }

Font practiceTitle() { return ui(30, W::Bold); }
Font filmBubble() { return ui(14.5, W::Regular); }
// The lessons draw in the system face, as the apps they stand for do.
Font lessonKeyCap(bool lit) { return Font::system(11, lit ? W::Bold : W::Medium); }
Font lessonCaption() { return Font::system(16, W::Bold); }
Font chatTeamTile() { return Font::system(14, W::Black); }
Font chatSender() { return Font::system(14, W::Black); }
Font chatTime() { return Font::system(11.5); }
Font practiceSender() { return Font::system(13.5, W::Black); }
Font practiceTime() { return Font::system(11); }

Font pillKeyCap() { return ui(11, W::Medium); }
Font pillBadge() { return Font::system(11, W::Semibold, ui::FontDesign::Rounded); }
Font pillToast() { return Font::system(12, W::Medium); }

} // namespace tovik::design::Fonts
