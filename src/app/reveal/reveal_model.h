#pragma once

#include "app/share/share_poster.h"
#include "core/insights/home_stage.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

namespace tovik {

class MainModel;

// What the window shows of the reveal: the open reveal card, and a share sheet with its
// rendered poster. The home stage and the insights page open them through the functions
// below; the window owns one and draws it over its pages (RevealLayer). Main thread only.
class RevealModel final : public QObject {
    Q_OBJECT
public:
    struct Share {
        QImage image;
        QString fileName;
    };

    const std::optional<HomeStage::Fold>& card() const { return m_card; }
    const std::optional<Share>& share() const { return m_share; }

    void showCard(const HomeStage::Fold& fold);
    void closeCard();
    void showShare(QImage image, QString fileName);
    void closeShare();

Q_SIGNALS:
    void changed();

private:
    std::optional<HomeStage::Fold> m_card;
    std::optional<Share> m_share;
};

namespace Reveal {

// Opens a fold's reveal card: stores the run's start in the stage and schedules the chime
// for the dot's landing. Nothing happens when the fold has no content.
void open(MainModel& model, const HomeStage::Fold& fold);
// "Play again": a new start for the fold, and its chime again.
void playAgain(MainModel& model, const HomeStage::Fold& fold);
// The card's further button: Insights for the first profile, the edition's exhibition
// for an update.
void more(MainModel& model, const HomeStage::Fold& fold);
// The share poster of a range with the window's numbers (the home card shares the week).
SharePosterSpec posterOf(const MainModel& model, InsightsRange range);
// Renders the poster and opens the share sheet over the window.
void share(MainModel& model, const SharePosterSpec& poster, const QString& fileName);
// The home card's "Share the cover": the week's poster as "Tovik, Your talker profile.png".
void shareProfile(MainModel& model);

} // namespace Reveal

} // namespace tovik
