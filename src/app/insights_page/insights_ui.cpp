#include "app/insights_page/insights_ui.h"

#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {
const QString kRangeKey = QStringLiteral("insightsRange");
}

const QList<InsightsRange>& InsightsUI::ranges()
{
    static const QList<InsightsRange> offered{InsightsRange::week, InsightsRange::month, InsightsRange::year};
    return offered;
}

InsightsUI::Tab InsightsUI::tab(const std::optional<QString>& name)
{
    if (name == QStringLiteral("Style") || name == QStringLiteral("Your voice"))
        return Tab::style;
    return Tab::activity;
}

QString InsightsUI::rawValue(Tab tab)
{
    return tab == Tab::style ? QStringLiteral("Style") : QStringLiteral("Activity");
}

void InsightsUI::setTab(Tab tab)
{
    m_tab = tab;
    Q_EMIT changed();
}

void InsightsUI::setInDepth(bool on)
{
    m_inDepth = on;
    Q_EMIT changed();
}

InsightsRange InsightsUI::range() const
{
    const InsightsRange range = InsightsRanges::fromSaved(TovikSettings::defaults().string(kRangeKey));
    return ranges().contains(range) ? range : InsightsRange::week;
}

void InsightsUI::setRange(InsightsRange range)
{
    TovikSettings::defaults().setString(kRangeKey, InsightsRanges::rawValue(range));
    Q_EMIT changed();
}

} // namespace tovik
