#include "core/pipeline/voice_backfill.h"

#include "core/audio/pcm.h"
#include "core/concurrency/task.h"
#include "core/log/log.h"
#include "core/pipeline/voice_analysis.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/store/kept_audio.h"
#include "core/store/record_codings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace tovik::VoiceBackfill {

Counts run(DictationStore& store, const std::function<bool(const QString&)>& fileExists)
{
    const auto exists = fileExists ? fileExists : [](const QString& path) { return QFileInfo(path).isFile(); };
    const QList<DictationRecord> records = store.db().read([](Connection& c) {
        const auto& coding = dictationCoding();
        auto statement = c.cached(coding.selectSql() + R"( WHERE "voiceJSON" IS NULL AND "speechDetected" = 1)");
        QList<DictationRecord> found;
        while (statement.step())
            found.append(coding.decode(statement));
        return found;
    });
    Counts counts;
    for (const DictationRecord& record : records) {
        if (!record.id)
            continue;
        std::optional<VoiceStats> stats;
        // Only a file of our own audio folders is read, whatever the history says.
        const QString own = record.audioPath ? KeptAudio::resolvedOwnFile(*record.audioPath) : QString();
        if (!own.isEmpty() && exists(own)) {
            QFile file(own);
            if (file.open(QIODevice::ReadOnly)) {
                const auto decoded = PCM::pcmFromWAV(file.readAll());
                if (decoded && decoded->sampleRate == PCM::sampleRate)
                    stats = VoiceAnalysis::analyze(decoded->pcm);
            }
            if (stats)
                counts.fromAudio += 1;
        }
        if (!stats) {
            stats = VoiceAnalysis::fromWordTimings(record.words(), record.audioDuration);
            if (stats)
                counts.fromWords += 1;
        }
        const auto json = stats ? toJson(*stats) : std::nullopt;
        if (!json) {
            counts.skipped += 1;
            continue;
        }
        const QString text = QString::fromUtf8(QJsonDocument(*json).toJson(QJsonDocument::Compact));
        const qint64 id = *record.id;
        store.db().write([&](Connection& c) {
            auto statement = c.cached(R"(UPDATE dictation SET voiceJSON = ? WHERE id = ? AND voiceJSON IS NULL)");
            statement.bindAll({text, id});
            statement.step();
        });
    }
    return counts;
}

void backfillOnce(std::shared_ptr<DictationStore> store)
{
    if (!store || TovikSettings::defaults().boolean(VoiceAnalysis::backfillFlag))
        return;
    Task<void>::run([store] {
        try {
            const Counts counts = run(*store);
            // Logged before the flag is set: whoever waits on the flag finds the line written.
            Log::info(QStringLiteral("Voice backfill: ") + QString::number(counts.fromAudio) + QStringLiteral(" from audio, ")
                      + QString::number(counts.fromWords) + QStringLiteral(" from word timings, ")
                      + QString::number(counts.skipped) + QStringLiteral(" left empty"));
            TovikSettings::defaults().setBool(VoiceAnalysis::backfillFlag, true);
        } catch (const std::exception& error) {
            const auto* typed = dynamic_cast<const Error*>(&error);
            Log::error(QStringLiteral("Voice backfill failed: ")
                       + (typed ? typed->description() : QString::fromUtf8(error.what())));
        }
    });
}

} // namespace tovik::VoiceBackfill
