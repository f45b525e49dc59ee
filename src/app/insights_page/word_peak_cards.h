#pragma once

#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One fact as a short answer to a question: the catchphrase, the most used word, the
// most corrected word, the note of the voice.
namespace WordCard {
struct Model {
    QString answer;
    QString question;
    QString line;
    bool dim = false;
    bool operator==(const Model&) const = default;
};
// The plain Style tab's word cards, the catchphrase first; the note only without a peak card.
QList<Model> wordCards(const InsightsSnapshot::RangeStats& r, InsightsRange range, bool peakShown);
ui::View view(const Model& card);
} // namespace WordCard

// The note of the voice from a median pitch: its name and the open-string line.
struct VoiceNote {
    QString name;
    QString line;
    bool operator==(const VoiceNote&) const = default;
};
std::optional<VoiceNote> voiceNote(const std::optional<double>& hz);

// The user's peak time and place.
struct PeakCard {
    QString title;
    QString line;
    std::optional<VoiceNote> note;
    bool operator==(const PeakCard&) const = default;

    static std::optional<PeakCard> make(const InsightsSnapshot::RangeStats& r);
    ui::View view() const;
};

} // namespace tovik
