#pragma once

#include "app/command_page/command_try.h"
#include "core/command/command_personalization.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// What command mode would answer to the fixed sample e-mail with a given personalization,
// put together from canned texts: no model, no network, no settings. The page's
// playground shows it, and lights the personalization controls the answer depends on.
namespace Playground {

struct Answer {
    QString text;
    bool emoji = false;
    std::optional<QString> sign;
    QString where_;
    QString meta;
    bool operator==(const Answer&) const = default;
};

// Which personalization controls change the answer to a phrase.
struct Uses {
    bool tone = false;
    bool length = false;
    bool language = false;
    bool emoji = false;
    bool about = false;
    bool operator==(const Uses&) const = default;

    static Uses of(Phrase phrase);
};

using Tone = CommandPersonalization::Tone;
// A short and a long reply for each tone, by language code ("en", "es").
const QMap<QString, QMap<Tone, std::pair<QString, QString>>>& replies();
// The sentence a detailed reply adds, with its leading space, by language code.
const QMap<QString, QString>& more();
// Three summaries of the e-mail, shortest first, by language code.
const QMap<QString, QList<QString>>& summaries();
// The e-mail itself in Spanish.
const QString& translation();

// The sample the answers respond to.
const QString& sampleHeader();
const QString& sampleText();

Answer answer(Phrase phrase, TryMode mode, const CommandPersonalization& prefs);

} // namespace Playground

} // namespace tovik
