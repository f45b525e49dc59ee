#include "app/render/what_you_said_sample.h"

#include <QStringList>

namespace tovik::render {

DictationRecord whatYouSaidSample(const QDateTime& now)
{
    DictationRecord r(now, 6.4, true);
    r.appName = QStringLiteral("Slack");
    r.windowTitle = QStringLiteral("#growth");
    r.sttProvider = QStringLiteral("deepgram");
    r.sttModel = QStringLiteral("nova-3-multi");
    r.sttMode = QStringLiteral("streaming");
    r.languages = QStringLiteral("es,en");
    r.rawText = QStringLiteral("um eh ma\u00F1ana tenemos el meeting con el team de norvale a las cinco no a las seis");
    QList<TranscriptWord> words;
    const QStringList pieces = r.rawText->split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        TranscriptWord w;
        w.text = pieces[i];
        w.start = 0.32 * double(i) + (i >= 11 ? 1.1 : 0.0); // a pause after the company's name
        w.end = w.start + 0.26;
        w.confidence = i == 10 ? 0.48 : 0.95;
        words.append(w);
    }
    r.setWords(words);
    r.cleanupPath = QStringLiteral("llm");
    r.cleanupModel = QStringLiteral("gpt-6-luna");
    r.cleanedText = r.insertedText = QStringLiteral("Ma\u00F1ana tenemos el meeting con el team de Norvale a las seis.");
    r.latInserted = 0.62;
    return r;
}

} // namespace tovik::render
