#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The eight pages of the main window, in the sidebar's order; stored by raw value.
enum class MainSection { home, history, insights, cabinet, dictionary, snippets, style, commandMode };

namespace MainSections {

const QList<MainSection>& allCases();
// The sidebar's three groups.
const QList<MainSection>& main();
const QList<MainSection>& library();
const QList<MainSection>& writing();

// "Home", ..., "Command Mode": also the sidebar row's title.
QString rawValue(MainSection section);
std::optional<MainSection> fromRawValue(const QString& text);

} // namespace MainSections

} // namespace tovik
