#pragma once

#include "core/providers/stt_provider.h"

#include <QList>
#include <QString>
#include <functional>

// The program-wide registry of speech engines, and the choice of the engine to use now.
// Safe from any thread.
namespace tovik::Providers {

using STTFactory = std::function<STTProviderPtr()>;

struct STTChoice {
    QString id;
    QString name;

    bool operator==(const STTChoice&) const = default;
};

// The engine used when the user chose none.
inline const QString defaultSTT = QStringLiteral("openai/gpt-transcribe");
// The on-device engine, the fall-back of activeSTT().
inline const QString localSTT = QStringLiteral("apple/speech");
// The cleanup model used when the user chose none.
inline const QString defaultCleanup = QStringLiteral("openai/gpt-6-luna+fast");

// Replaces any engine registered under the id and puts this one last.
void registerSTT(const QString& id, const QString& name, STTFactory make);
// The registered engines in registration order (the order of the engine picker).
QList<STTChoice> sttChoices();
// A new engine made by the id's factory, or null. The factory runs under the registry's
// lock, so it must not call back into the registry.
STTProviderPtr stt(const QString& id);
// The engine to use now: the chosen one ("sttProvider", else defaultSTT) while the backend
// credentials are fresh, or while nobody is signed in and the user's own OpenAI key is at
// hand; otherwise localSTT. Evaluated afresh on every call.
QString activeSTT();

namespace detail {
// Empties the registry, for tests that need to start from nothing.
void resetSTT();
} // namespace detail

} // namespace tovik::Providers
