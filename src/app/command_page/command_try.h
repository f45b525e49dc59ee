#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The playground's situation: the sample e-mail is selected, or nothing is and the
// screen would be read.
enum class TryMode { selected, nothing };
// What the user asks of the sample in the playground.
enum class Phrase { reply, summary, translate };

namespace CommandTry {

QString rawValue(TryMode mode);
QString rawValue(Phrase phrase);
// Only an exact raw value builds a case.
std::optional<TryMode> tryMode(const QString& raw);
std::optional<Phrase> phrase(const QString& raw);
const QList<TryMode>& allTryModes();
const QList<Phrase>& allPhrases();

} // namespace CommandTry

} // namespace tovik
