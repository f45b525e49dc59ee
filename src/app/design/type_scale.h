#pragma once

#include "app/design/typography.h"

namespace tovik::design {

// The type scale: every text of the app takes its face, weight and size from a role here.
namespace Fonts {

// The calm window's steps, from the largest.
Font calmHeading();        // a modal card's title, a moment, the cabinet's pages
Font calmTitle();          // a page's title, an Insights card's title
Font calmBody();
Font calmBodyMedium();
Font calmBodyBold();
Font calmSubheadline();    // a passage a step under the body: what was said, a sample, a lesson's line
Font calmSubheadlineMedium();
Font calmSubheadlineSemibold();
Font calmSubheadlineBold();
Font calmLabel();          // settings and list rows, fields, the lines under a setting
Font calmLabelMedium();
Font calmLabelBold();
Font calmDetail();         // a detail grid, a reason's body
Font calmDetailSemibold(); // the label of a share or ghost button
Font calmDetailBold();     // the label of a page button
Font calmFootnote();       // a banner's line, a note's title, a quiet Done
Font calmFootnoteMedium();
Font calmFootnoteSemibold();
Font calmFootnoteBold();
Font calmHint();           // a one-line note under a map or a saved poster
Font calmHintMedium();
Font calmHintSemibold();
Font calmCaption();
Font calmCaptionMedium();
Font calmCaptionBold();
Font calmSmallPrint();     // a message's receipt, a poster's labels and footer
Font calmMono();
Font calmMonoMedium();     // counts in a list
Font calmMonoSmall();      // a sample message's time

// The window's own marks.
Font brandName();          // the word mark in the sidebar
Font setupTitle();         // the setup window's title
Font keyChoiceCap();       // the key cap of a trigger-key choice
Font codeField();          // the invite code as it is typed

// The floating notices.
Font noticeTitle();
Font noticeKey();          // the key on a notice's chip

// Insights and its show.
Font insightAnswer();      // the big line that answers a card's question
Font insightHero();        // the name or title of an Insights hero card
Font whyTalker();          // the talker's name on the why sheet
Font whyDescription();     // what the talker type means, on the why sheet
Font showLabel();          // what a shown fact is
Font showNote();           // the line under a shown fact
Font showLead();           // the "You're" over the talker's name
Font showMeaning();        // the meaning under the talker's name

// The reveal card.
Font revealNumber();       // a fact's number
Font revealName();         // the talker's name

// History.
Font historyWritten();     // what Tovik wrote, in a dictation's detail

// The share poster.
Font posterTitle();
Font posterLine();
Font posterFact();
Font posterBrand();

// The exhibition and the month's recap.
Font galleryTitle();       // a room's title
Font bookSpine();          // a book's title on its spine
Font galleryOpening();     // the "The" that opens the exhibition, and the words under it
Font galleryByline();      // whose words the exhibition shows
Font galleryDisplay();     // the closing line and the talker type on the wall
Font galleryFigure();      // a record's figure
Font galleryFact();        // a fact's figure
Font galleryVoice();       // a figure of the voice room
Font galleryPace();        // a part's pace
Font galleryAppName();     // an app in the places room
Font wallSmallPrint();     // the smallest labels on the wall
Font recapBrand();         // the word mark on a recap room
Font recapFinePrint();     // the recap room's fine print
Font recapNotes();         // a record's notes on the recap poster
Font recapCardBody();      // the recap card's body
Font recapEyebrow();       // the spaced capitals over a recap title
Font recapRowLabel();      // a record's label on the recap poster
Font recapCount();         // a count in a recap list
Font recapPartLabel();     // a part's label in the recap
Font recapLabel();         // a figure's label in the recap

// The onboarding window.
Font signInWordmark();
Font signInLead();         // the line under the sign-in's headline
Font setupQuestion();      // the question a setup step's card asks
Font setupDialogTitle();   // a setup dialog's or toast's title
Font setupSheetTitle();    // the title of a setup step's sheet
Font guideWindowTitle();   // the settings guide's window title
Font guideSmallPrint();    // the settings guide's pane lines

// The practice lessons and the first run.
Font practiceTitle();
Font filmBubble();         // a message bubble's text in the first-run film
Font lessonKeyCap(bool lit);
Font lessonCaption();      // the caption under a double tap's key caps
Font chatTeamTile();       // the team's letter in a chat app's sidebar
Font chatSender();         // the sender's name over a chat message
Font chatTime();           // the time beside it
Font practiceSender();     // the sender's name over a practice message
Font practiceTime();       // the time beside it

// The pill.
Font pillKeyCap();
Font pillBadge();
Font pillToast();

} // namespace Fonts

// The sizes of the roles whose face is chosen where they are drawn: headlines and statistic
// numbers (their tracking follows the size), the serif faces, and the pill's measured text.
namespace TypeScale {
inline constexpr double pillText = 12;
inline constexpr double insightNumber = 36;      // a big number on an Insights card
inline constexpr double stepHeading = 34;        // an onboarding step's heading
inline constexpr double filmHeadline = 54;       // the sign-in film's serif headline
inline constexpr double demoLetters = 156;       // the demo's typed-out serif letters
inline constexpr double niceJob = 116;           // the practice's "Nice job!"
inline constexpr double recapPace = 22;          // a part's pace in the recap
inline constexpr double recapFact = 27;          // a fact's figure in the recap
inline constexpr double recapRowStat = 28;       // a record's figure on the recap poster
inline constexpr double recapBigFact = 40;       // a large fact in the recap
inline constexpr double recapWords = 104;        // the month's words in the recap
inline constexpr double bannerHeadline = 20;     // a seal banner's title
inline constexpr double homeStat = 28;           // a number in Home's side column
inline constexpr double inviteCount = 36;        // the invites left
inline constexpr double revealPace = 44;         // the pace on the reveal card
inline constexpr double profileReady = 92;       // "Your profile is ready."
inline constexpr double showTalker = 104;        // the talker's name in the show
inline constexpr double showFigure = 150;        // a shown fact's figure
inline constexpr double galleryWords = 108;      // the words of the period, in the exhibition
inline constexpr double toneName = 30;           // a tone card's name, in the serif face
inline constexpr double chatGreeting = 30;       // the chat's greeting, in the serif face
inline constexpr double recapNudge = 20;         // the nudge under the recap card
inline constexpr double recapNext = 28;          // the next book, in the recap
inline constexpr double recapByline = 32;        // whose month the recap poster is
inline constexpr double recapTitle = 44;         // the recap card's and a recap room's title
inline constexpr double recapClose = 52;         // the recap poster's closing line
inline constexpr double recapTalker = 56;        // the talker type, in the recap
inline constexpr double recapPosterTitle = 64;   // the recap poster's title
} // namespace TypeScale

} // namespace tovik::design
