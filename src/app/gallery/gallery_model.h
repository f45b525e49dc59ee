#pragma once

#include "app/gallery/gallery_poster.h"
#include "app/gallery/gallery_walk.h"
#include "app/posters/poster_actions.h"
#include "core/concurrency/main_timer.h"
#include "core/insights/exhibition.h"
#include "core/insights/wrapped_room.h"

#include <QObject>
#include <optional>

namespace tovik {

// The exhibition viewer's state: the show on the wall, the walk through its rooms, the
// user's last step and the copy and save of its rooms. The main window owns it and
// hands it each exhibition it opens.
class GalleryModel : public QObject {
    Q_OBJECT

public:
    explicit GalleryModel(PosterDesk desk = {});

    void setDesk(PosterDesk desk) { m_actions.setDesk(desk); }

    // A new exhibition: the walk starts again from the cover; work of an earlier show
    // reports here no more.
    void open(const GalleryShow& show);
    // The viewer closed.
    void close();
    const std::optional<GalleryShow>& show() const { return m_show; }

    QList<WrappedRoom> rooms() const;
    int count() const;
    QString title() const;                 // "The 2,000"
    QString roomName(int index) const;     // "III · The records"
    QString fileName(int index) const;     // "Tovik, The 2,000, Room III"
    GalleryPoster poster(int index, double since) const;

    // The frame at the current clock (renders: the still room) and whether frames must
    // keep coming.
    GalleryWalk::Now frame(bool reduceMotion) const;
    bool walking(bool reduceMotion) const;

    // A step by arrow, key or the list of rooms, from the room the frame showed.
    void go(int target, int current);
    void copy(int room, bool reduceMotion = false);
    void saveAll();
    void reveal() const { m_actions.reveal(); }

    // Renders show one room still, at `since`, with no clock.
    void setStill(std::optional<GalleryWalk::Still> still);

    PosterActions& actions() { return m_actions; }
    const PosterActions& actions() const { return m_actions; }

Q_SIGNALS:
    void changed();

private:
    GalleryWalk::Inputs inputs(bool reduceMotion) const;
    // Redraws once the walk or a step has come to rest, so that the clock stops.
    void restAfter(double seconds);

    std::optional<GalleryShow> m_show;
    double m_opened = 0;
    std::optional<GalleryWalk::Step> m_step;
    std::optional<GalleryWalk::Still> m_still;
    bool m_reduceMotion = false; // as the viewer last asked
    PosterActions m_actions;
    std::optional<MainTimer> m_rest;
    Life m_life;
};

} // namespace tovik
