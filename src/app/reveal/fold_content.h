#pragma once

#include "core/insights/home_facts.h"
#include "core/insights/home_stage.h"
#include "core/insights/profile_card_numbers.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

namespace tovik {

class MainModel;

// Everything one reveal card shows, prepared before it is drawn: the card, its panels and
// its timeline read only this.
struct FoldContent {
    // One row of the profile table; `label` is its identity.
    struct Spec {
        QString label;
        QString value;
        std::optional<QString> was; // "from Steady"
        bool operator==(const Spec&) const = default;
    };

    HomeStage::Fold fold;
    InsightsProfile::Kind kind = InsightsProfile::Kind::sprinter;
    std::optional<int> note; // the voice's MIDI note
    QString readyEyebrow;
    QString readyTitle;
    QString readySub;
    QString eyebrow;
    QString name;
    QString say;
    QList<Spec> spec;
    QPointF to;
    std::optional<QPointF> from; // absent on the first profile
    std::optional<QString> fromLabel;
    QString colHead;
    ProfileCardNumbers numbers;
    QList<PrintStroke> strokes;
    double oldShare = 0; // share of the strokes that stood at the previous edition
    QString sealCap;
    double progress = 0;
    QString since;
    QString next;
    QString more;
    std::optional<qint64> threshold; // absent on the first profile

    bool isUpdate() const { return from.has_value(); }

    // The content of a fold from the window's home facts; none without a profile, for a
    // month, or for an edition other than the newest.
    static std::optional<FoldContent> make(const HomeStage::Fold& fold, const HomeFacts& home);
    static std::optional<FoldContent> make(const HomeStage::Fold& fold, const MainModel& model);
    static FoldContent profile(const ProfileFacts& p, const HomeFacts& home);
    static FoldContent update(const ProfileUpdate& u, const ProfileFacts& now, const HomeFacts& home);
    static QList<Spec> specRows(const ProfileFacts& now, const std::optional<ProfileFacts>& before);
    static ProfileCardNumbers numbersOf(const ProfileFacts& now, const HomeFacts& home,
                                        const std::optional<ProfileFacts>& before, std::optional<qint64> since);

    bool operator==(const FoldContent&) const = default;
};

namespace ProfileLine {
// "Next update in 1 word, at 4,000".
QString next(qint64 words);
} // namespace ProfileLine

// The sentence of a kind on its reveal card.
QString revealSentence(InsightsProfile::Kind kind);
// "Mar 5, 2025" in the user's locale.
QString revealDate(const QDateTime& date);

} // namespace tovik
