#pragma once

#include "app/pipeline/captured_dictation.h"
#include "core/qa/eval_script.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

namespace tovik {

class DictationController;

// The test-recording window's state: it walks the script one prompt at a time, takes the
// dictations the controller hands it instead of typing them, and saves each one with the
// corrected texts as a clip. Main thread only; changed() announces every change.
class EvalCaptureModel final : public QObject {
    Q_OBJECT
public:
    // The controller must outlive the model (the shell owns both, the controller longer);
    // none diverts nothing.
    explicit EvalCaptureModel(DictationController* controller);

    // Points the controller's capture sink at this model; the sink holds it weakly.
    void activate();
    // A finished dictation: it becomes the capture and fills both texts.
    void received(const CapturedDictation& dictation);
    // Stores the capture as a clip and moves on; a failure keeps everything for another try.
    void save();
    // Drops the capture and moves to the next prompt without a clip.
    void next();
    // Drops the capture and steps back one prompt.
    void previous();
    // Drops the capture and stays on the prompt ("Redo").
    void discard();
    // Re-reads which prompts have a clip.
    void refreshRecorded();

    int index() const { return m_index; }
    const EvalPrompt& prompt() const { return m_prompts.at(m_index); }
    const QList<EvalPrompt>& prompts() const { return m_prompts; }
    const std::optional<CapturedDictation>& captured() const { return m_captured; }
    const QString& intended() const { return m_intended; }
    void setIntended(const QString& text);
    const QString& spoken() const { return m_spoken; }
    void setSpoken(const QString& text);
    const QSet<QString>& recordedIDs() const { return m_recordedIDs; }
    const std::optional<QString>& savedMessage() const { return m_savedMessage; }

Q_SIGNALS:
    void changed();

private:
    int firstUnrecorded(int after) const;

    DictationController* m_controller;
    const QList<EvalPrompt>& m_prompts;
    int m_index = 0;
    std::optional<CapturedDictation> m_captured;
    QString m_intended;
    QString m_spoken;
    QSet<QString> m_recordedIDs;
    std::optional<QString> m_savedMessage;
};

} // namespace tovik
