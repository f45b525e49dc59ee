#pragma once

#include "core/insights/exhibition.h"
#include "core/insights/wrapped_room.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One labelled figure of a poster: label, value, detail.
struct PosterLine {
    QString label;
    QString value;
    QString detail;
    bool operator==(const PosterLine&) const = default;
};

// The exhibition poster of one room: 540 x 675 points. Every entrance animation is a
// function of `since`, the seconds since the room came up; stills use 10, by which
// everything has arrived. It keeps no state.
struct GalleryPoster {
    GalleryShow show;
    WrappedRoom room = WrappedRoom::cover;
    int index = 0;
    int count = 1;
    double since = 10;

    ui::View body() const;

    // The texts and figures the rooms show, for the rooms and their tests.
    QString counted(qint64 n) const;
    QString datesLine() const;
    qint64 tookDays() const;
    QString sinceLast() const;
    std::optional<qsizetype> busiestIndex() const;
    QString closeLine() const;
    QList<PosterLine> wordsFacts() const;
    QList<PosterLine> recordRows() const;
    QList<PosterLine> voiceCells() const;
    QString bookLine() const;
    QString placesCaption() const;
    QString roomTitle() const; // "Room I of IX"

private:
    const WordsSpan& span() const;
    ui::View content() const;
    ui::View cover() const;
    ui::View words() const;
    ui::View close() const;
    ui::View records() const;
    ui::View places() const;
    ui::View voice() const;
    ui::View newWords() const;
    ui::View shelf() const;
    ui::View talker() const;
};

} // namespace tovik
