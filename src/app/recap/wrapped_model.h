#pragma once

#include "app/posters/poster_actions.h"
#include "app/recap/wrapped_poster.h"

#include <QObject>
#include <optional>

namespace tovik {

// The recap viewer's state: the recap on show, the room, and the copy and save of its
// rooms. The main window owns it and hands it each recap it opens.
class WrappedModel : public QObject {
    Q_OBJECT

public:
    explicit WrappedModel(PosterDesk desk = {});

    void setDesk(PosterDesk desk) { m_actions.setDesk(desk); }

    // A new recap, from the cover; work of an earlier recap reports here no more.
    void open(const MonthRecap& recap, const QString& name, std::optional<InsightsProfile::Kind> talker);
    void close();
    const std::optional<MonthRecap>& recap() const { return m_recap; }

    QList<WrappedRoom> rooms() const;
    int count() const;
    int index() const { return m_index; }
    QString month() const;              // "March 2026"
    QString fileName(int index) const;  // "Tovik, March 2026, Room I"
    QString caption() const;
    WrappedPoster poster(int index) const;

    void go(int target);
    void copy();
    void saveAll();
    void reveal() const { m_actions.reveal(); }

    PosterActions& actions() { return m_actions; }
    const PosterActions& actions() const { return m_actions; }

Q_SIGNALS:
    void changed();

private:
    std::optional<MonthRecap> m_recap;
    QString m_name;
    std::optional<InsightsProfile::Kind> m_talker;
    int m_index = 0;
    PosterActions m_actions;
};

} // namespace tovik
