#pragma once

#include "core/insights/home_facts.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

class MainModel;

// The teal head card of the Style tab: how far the talker profile is, the button that
// reveals it once ready, and afterwards the type, its facts, the map and the next update.
namespace TalkerProfileCard {

enum class State { learning, ready, revealed };
State state(const InsightsSnapshot& s, bool revealed);

QString name(const InsightsSnapshot& s, State state);
QString meaning(const InsightsSnapshot& s, State state);
QList<std::pair<QString, QString>> spec(const InsightsSnapshot& s, InsightsProfile::Kind kind);
double progress(const InsightsSnapshot& s, State state);
QString leftCaption(const InsightsSnapshot& s, State state);
QString rightCaption(const InsightsSnapshot& s, const HomeFacts& home, State state);
// "Next update in 1,860 words, at 4,000".
QString nextUpdateLine(qint64 words);

ui::View view(MainModel& model);

} // namespace TalkerProfileCard

} // namespace tovik
