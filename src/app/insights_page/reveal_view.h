#pragma once

#include "core/concurrency/main_timer.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tovik {

// One headline fact of the reveal: a label, a large value and a note.
struct RevealFact {
    QString label;
    QString value;
    QString note;
    bool operator==(const RevealFact&) const = default;
};
// Two to four facts: the words so far, the typical length, the top softener, the phrase.
QList<RevealFact> revealFacts(const InsightsSnapshot& snapshot, const InsightsProfile& profile);

// The reveal's timed steps: each fact in turn, then the kind, then the dot lands. A tap
// brings the next step forward; the sequence keeps its own schedule.
class RevealShow final : public QObject {
    Q_OBJECT
public:
    explicit RevealShow(int factCount) : m_facts(factCount) {}
    int step() const { return m_step; }
    bool landed() const { return m_landed; }
    // Starts the sequence: the first step 0.7 s in, then one every `pause` seconds (1.4 s
    // under reduced motion, else 2.3 s), the landing 1.75 s after the kind.
    void start(bool reduced);
    void tap();
    static double pause(bool reduced) { return reduced ? 1.4 : 2.3; }

Q_SIGNALS:
    void changed();

private:
    void advance();

    int m_facts = 0;
    int m_step = 0;
    bool m_landed = false;
    bool m_reduced = false;
    MainTimer m_wait;
};

// The stepped reveal of the talker profile over the kind's ink; "See why" and "Done" hand
// control back. With previewFinal it opens on its last step, the dot landed.
ui::View RevealView(const InsightsSnapshot& snapshot, const InsightsProfile& profile, std::function<void()> onWhy,
                    std::function<void()> onClose, bool previewFinal);

} // namespace tovik
