#pragma once

#include "core/net/stt_error.h"
#include "core/providers/stt_provider.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace tovik::fakes {

// A batch speech engine whose answers the test sets: a text, or a failure. It counts its
// calls; the script may be changed while the engine is in use (under its lock).
class ScriptedEngine final : public STTProvider {
public:
    struct Script {
        explicit Script(std::optional<QString> text = std::nullopt)
            : text(std::move(text))
        {
        }
        std::mutex lock;
        std::optional<QString> text;
        std::optional<STTError> error;
        int calls = 0;
        QByteArray received; // the audio of the last call
    };

    // How the engine and its transcripts are named.
    struct Names {
        QString id;
        QString displayName;
        QString provider;
        QString model;
    };

    ScriptedEngine(std::shared_ptr<Script> script, Names names)
        : m_script(std::move(script))
        , m_names(std::move(names))
    {
    }
    QString id() const override { return m_names.id; }
    QString displayName() const override { return m_names.displayName; }
    bool supportsStreaming() const override { return false; }
    std::shared_ptr<STTStream> openStream(const STTOptions&) const override { throw STTError::cancelled(); }
    Transcript transcribe(const QByteArray& pcm, const STTOptions&) const override
    {
        std::lock_guard guard(m_script->lock);
        m_script->calls += 1;
        m_script->received = pcm;
        if (m_script->error)
            throw *m_script->error;
        Transcript transcript = Transcript::empty(m_names.provider, m_names.model, STTMode::batch);
        transcript.text = m_script->text.value_or(QString());
        return transcript;
    }

private:
    std::shared_ptr<Script> m_script;
    Names m_names;
};

} // namespace tovik::fakes
