#include "app/qa/eval_capture_model.h"

#include "app/pipeline/dictation_controller.h"
#include "core/audio/pcm.h"
#include "core/concurrency/clock.h"
#include "core/error.h"
#include "core/qa/eval_store.h"

#include <QDir>
#include <QPointer>

namespace tovik {

EvalCaptureModel::EvalCaptureModel(DictationController* controller)
    : m_controller(controller)
    , m_prompts(EvalScript::prompts())
{
    refreshRecorded();
    const int first = firstUnrecorded(-1);
    m_index = first < 0 ? 0 : first;
}

void EvalCaptureModel::activate()
{
    if (!m_controller)
        return;
    m_controller->captureSink = [model = QPointer<EvalCaptureModel>(this)](const CapturedDictation& dictation) {
        if (model)
            model->received(dictation);
    };
}

void EvalCaptureModel::received(const CapturedDictation& dictation)
{
    m_captured = dictation;
    m_savedMessage.reset();
    const EvalPrompt& current = prompt();
    m_spoken = current.spoken().value_or(QString());
    if (!current.freeForm())
        m_intended = current.intended;
    else if (dictation.cleaned)
        m_intended = dictation.cleaned->text;
    else if (dictation.transcript)
        m_intended = dictation.transcript->text;
    else
        m_intended.clear();
    Q_EMIT changed();
}

void EvalCaptureModel::save()
{
    if (!m_captured)
        return;
    const EvalPrompt& current = prompt();
    const QDateTime now = Clock::current().now().toUTC();
    // File names cannot hold ":" everywhere the set may be copied to.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss'Z'"));

    EvalClip clip;
    // A second save within the same second keeps the first clip: the new one takes a suffix.
    const QDir clips(EvalStore::directory());
    clip.id = current.id + QLatin1Char('-') + stamp;
    for (int n = 2; clips.exists(clip.id + QStringLiteral(".json")) || clips.exists(clip.id + QStringLiteral(".wav")); ++n)
        clip.id = current.id + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n);
    clip.promptID = current.id;
    clip.category = current.category;
    clip.language = current.language;
    if (!current.freeForm())
        clip.spoken = m_spoken.trimmed();
    clip.intended = m_intended.trimmed();
    clip.audioFile = clip.id + QStringLiteral(".wav");
    clip.recordedAt = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
    clip.duration = double(m_captured->pcm.size() / PCM::bytesPerSample) / PCM::sampleRate;
    if (m_captured->transcript) {
        clip.liveTranscript = m_captured->transcript->text;
        clip.liveProvider = m_captured->transcript->provider;
    }
    clip.appBundleID = m_captured->context.bundleID;
    clip.notes = m_captured->error;

    try {
        EvalStore::save(m_captured->pcm, clip);
    } catch (const Error& error) {
        m_savedMessage = QStringLiteral("Save failed: ") + error.description();
        Q_EMIT changed();
        return;
    }
    m_savedMessage = QStringLiteral("Saved ") + current.id;
    refreshRecorded();
    next();
}

void EvalCaptureModel::next()
{
    m_captured.reset();
    const int found = firstUnrecorded(m_index);
    if (found >= 0)
        m_index = found;
    else if (m_index + 1 < m_prompts.size())
        ++m_index;
    Q_EMIT changed();
}

void EvalCaptureModel::previous()
{
    m_captured.reset();
    if (m_index >= 1)
        --m_index;
    Q_EMIT changed();
}

void EvalCaptureModel::discard()
{
    m_captured.reset();
    Q_EMIT changed();
}

void EvalCaptureModel::refreshRecorded()
{
    m_recordedIDs.clear();
    for (const EvalClip& clip : EvalStore::all()) {
        if (clip.promptID)
            m_recordedIDs.insert(*clip.promptID);
    }
    Q_EMIT changed();
}

void EvalCaptureModel::setIntended(const QString& text)
{
    m_intended = text;
    Q_EMIT changed();
}

void EvalCaptureModel::setSpoken(const QString& text)
{
    m_spoken = text;
    Q_EMIT changed();
}

int EvalCaptureModel::firstUnrecorded(int after) const
{
    for (int i = after + 1; i < m_prompts.size(); ++i) {
        if (!m_recordedIDs.contains(m_prompts.at(i).id))
            return i;
    }
    return -1;
}

} // namespace tovik
