#pragma once

#include "core/insights/insights_range.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace tovik {

// The insights page's model: the tab shown and its form for this run, and the
// range, which lives in the settings under "insightsRange" so that it outlasts the run.
// Main thread only; changed() announces every change, the range's included.
class InsightsUI final : public QObject {
    Q_OBJECT
public:
    enum class Tab { activity, style };

    // The ranges the page offers: week, month, year (never day).
    static const QList<InsightsRange>& ranges();
    // "Style" or "Your voice", exactly, name the style tab; anything else the activity tab.
    static Tab tab(const std::optional<QString>& name);
    static QString rawValue(Tab tab); // "Activity", "Style"

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    bool inDepth() const { return m_inDepth; }
    void setInDepth(bool on);

    // Read afresh from the settings each time: a range the page does not offer, an
    // unknown name or none is the week; an older "All time" is the year.
    InsightsRange range() const;
    void setRange(InsightsRange range);

Q_SIGNALS:
    void changed();

private:
    Tab m_tab = Tab::activity;
    bool m_inDepth = false;
};

} // namespace tovik
