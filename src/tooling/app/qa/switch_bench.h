#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/main_window/main_section.h"

namespace tovik::qa {

// "--switch-bench": how quickly the main window switches between its sections over a
// real history, as the user sees it: from a click on the section's sidebar button to the
// first frame on screen (the window's repaint flushed) that holds the page with its data,
// every text the page shows once it has settled. It also says when the page first showed
// at all, and how busy the main thread and the whole process were after the switch. The history
// is the file TOVIK_BENCH_DB names (read through a private copy), or the QA history in a
// QA run; never the user's own. Settings go to a throw-away suite outside a QA run.
// With TOVIK_BENCH_SNAP naming a folder it measures nothing and saves a picture of each
// section of the order there instead; a picture it cannot write is said on standard
// error and ends the run with status 1. With TOVIK_BENCH_AWAY=<seconds>, after the rounds
// the window rests that long on the page it shows (past 20 s it has let go of what the
// other pages drew, and of History's rows), then visits each other section once more.
int runSwitchBench(const QStringList& arguments);

namespace switchbench {

// One pass of the main thread's event loop, from waking to going back to sleep (seconds).
struct Pass {
    double start = 0;
    double end = 0;
};

struct Figures {
    double firstFrameMs = 0; // click to the first frame on screen showing the new page
    double busyMs = 0;       // main thread's processor time in the 600 ms after the click
    double longestMs = 0;
    int passes = 0;
    double dataFrameMs = 0;  // click to the first frame on screen with the page's data
    double processMs = 0;    // every thread's processor time in those 600 ms
};

struct Row {
    MainSection section;
    int round = 0; // from 0
    Figures figures;
    bool away = false; // a visit after the window rested elsewhere (TOVIK_BENCH_AWAY)
};

// The sections' titles as the output and TOVIK_BENCH_ORDER name them.
QString title(MainSection section);
// TOVIK_BENCH_ORDER: pieces split at ",", matched to titles ignoring case, untrimmed;
// unmatched pieces dropped. None gives History, Insights, Cabinet, Dictionary, Snippets,
// Style, Command Mode, Home.
std::vector<MainSection> order(const std::optional<QString>& value);
// TOVIK_BENCH_SIZE: "<width>x<height>"; anything but exactly two numbers gives 1440 x 900.
QSizeF size(const std::optional<QString>& value);
// TOVIK_BENCH_ROUNDS: a whole number of 0 or more; anything else gives 4.
int rounds(const std::optional<QString>& value);
// The figures of the passes that ended at or after t0 (a pass's busy share starts at t0).
Figures measure(const QList<Pass>& passes, double t0);
// One frame put on screen after the click: when, and what texts its page held.
struct Shown {
    double at = 0;
    bool page = false; // the new page's view was in it
    QStringList texts; // sorted
};
// Milliseconds from t0 to the first frame whose page holds every text of `settled` (the
// page at rest), or -1 when none did; `first` gets the first frame showing the page at all.
double dataFrameMs(const QList<Shown>& frames, const QStringList& settled, double t0, double* first = nullptr);
// The element at position n/2 after sorting; 0 for none.
double median(QList<double> values);
// TOVIK_BENCH_SNAP's picture of a section: its title in lower case, "-", the window's
// content width as a whole number, ".png" ("home-1440.png", "command mode-1440.png").
QString snapFileName(MainSection section, double width);
// The per-switch line and the closing table (with the visits after the rest beside the
// medians, when there were any).
QString switchLine(const Row& row);
QStringList summary(const std::vector<MainSection>& order, const std::vector<Row>& rows);

} // namespace switchbench

} // namespace tovik::qa
