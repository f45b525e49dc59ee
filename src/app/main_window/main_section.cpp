#include "app/main_window/main_section.h"

#include <utility>

namespace tovik::MainSections {

namespace {

const QList<std::pair<MainSection, QString>>& table()
{
    static const QList<std::pair<MainSection, QString>> rows = {
        {MainSection::home, QStringLiteral("Home")},
        {MainSection::history, QStringLiteral("History")},
        {MainSection::insights, QStringLiteral("Insights")},
        {MainSection::cabinet, QStringLiteral("Cabinet")},
        {MainSection::dictionary, QStringLiteral("Dictionary")},
        {MainSection::snippets, QStringLiteral("Snippets")},
        {MainSection::style, QStringLiteral("Style")},
        {MainSection::commandMode, QStringLiteral("Command Mode")},
    };
    return rows;
}

} // namespace

const QList<MainSection>& allCases()
{
    static const QList<MainSection> cases = [] {
        QList<MainSection> all;
        for (const auto& row : table())
            all.append(row.first);
        return all;
    }();
    return cases;
}

const QList<MainSection>& main()
{
    static const QList<MainSection> group = {MainSection::home, MainSection::history, MainSection::insights,
                                             MainSection::cabinet};
    return group;
}

const QList<MainSection>& library()
{
    static const QList<MainSection> group = {MainSection::dictionary, MainSection::snippets};
    return group;
}

const QList<MainSection>& writing()
{
    static const QList<MainSection> group = {MainSection::style, MainSection::commandMode};
    return group;
}

QString rawValue(MainSection section)
{
    for (const auto& row : table())
        if (row.first == section)
            return row.second;
    return {};
}

std::optional<MainSection> fromRawValue(const QString& text)
{
    for (const auto& row : table())
        if (row.second == text)
            return row.first;
    return std::nullopt;
}

} // namespace tovik::MainSections
