#include "core/pipeline/retry_queue.h"

#include "core/audio/pcm.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/task.h"
#include "core/keys/private_file.h"
#include "core/log/log.h"
#include "core/pipeline/audio_archive.h"
#include "core/pipeline/batch_audio.h"
#include "core/pipeline/dictation_cleanup.h"
#include "core/pipeline/speech_options.h"
#include "core/providers/stt_recovery.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/text/fix_rules.h"
#include "core/text/text_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace tovik {

namespace {

const QString dateForm = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");

// Reads exactly the form above, in UTC. Qt's pattern parser would read it as local time,
// where an hour skipped by a daylight-saving change does not exist, and the sidecar
// would never be read again.
std::optional<QDateTime> dateFromText(const QString& text)
{
    if (text.size() != 20 || text[10] != QLatin1Char('T') || text[19] != QLatin1Char('Z'))
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString sidecarFor(const QString& audioPath)
{
    return audioPath.chopped(4) + QStringLiteral(".json");
}

bool writeSidecar(const QString& path, const RetryQueue::Pending& pending)
{
    return writePrivateFile(path, QJsonDocument(RetryQueue::toJson(pending)).toJson(QJsonDocument::Compact));
}

// A sidecar may only name a plain file of its own folder: a crafted or damaged one must
// not make the queue read or delete anything elsewhere.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QStringLiteral("..")) && name != QStringLiteral(".");
}

std::mutex& heldMutex()
{
    static std::mutex mutex;
    return mutex;
}

QSet<QString>& heldTakes()
{
    static QSet<QString> paths;
    return paths;
}

} // namespace

struct RetryQueue::State {
    SerialQueue queue{QStringLiteral("tovik.retry")};
    bool running = false; // touched on `queue` only
    bool started = false;
    std::mutex lock;
    QSet<QString> refused; // sidecars already logged as naming a foreign file
    std::function<void()> tick;
};

void RetryQueue::fire(const std::weak_ptr<State>& weak)
{
    const auto state = weak.lock();
    if (!state || !state->tick)
        return;
    state->tick();
    state->queue.asyncAfter(30, [weak] { fire(weak); });
}

RetryQueue::RetryQueue()
    : m_state(std::make_shared<State>())
{
}

RetryQueue::~RetryQueue()
{
    // A timer that fires later finds no pass to run.
    m_state->queue.sync([state = m_state.get()] { state->tick = {}; });
}

QString RetryQueue::folder()
{
    return AudioArchive::directory(QStringLiteral("failed-audio"));
}

QStringList RetryQueue::files()
{
    const QDir dir(folder());
    QStringList names = dir.entryList({QStringLiteral("*.wav"), QStringLiteral("*.json")}, QDir::Files | QDir::CaseSensitive);
    std::stable_sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}

QString RetryQueue::stamp(const QDateTime& at)
{
    return at.toUTC().toString(dateForm).replace(QLatin1Char(':'), QLatin1Char('-'));
}

QJsonObject RetryQueue::toJson(const Pending& pending)
{
    QJsonObject object{
        {QStringLiteral("audioFile"), pending.audioFile},
        {QStringLiteral("createdAt"), pending.createdAt.toUTC().toString(dateForm)},
        {QStringLiteral("attempts"), pending.attempts},
    };
    const std::pair<QString, const std::optional<QString>&> optionals[] = {
        {QStringLiteral("providerID"), pending.providerID},
        {QStringLiteral("bundleID"), pending.bundleID},
        {QStringLiteral("appName"), pending.appName},
        {QStringLiteral("windowTitle"), pending.windowTitle},
    };
    for (const auto& [key, value] : optionals)
        if (value)
            object.insert(key, *value);
    return object;
}

std::optional<RetryQueue::Pending> RetryQueue::pendingFromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue audio = object.value(QStringLiteral("audioFile"));
    const QJsonValue created = object.value(QStringLiteral("createdAt"));
    const QJsonValue attempts = object.value(QStringLiteral("attempts"));
    if (!audio.isString() || !created.isString() || !attempts.isDouble() || attempts.toDouble() != double(attempts.toInt()))
        return std::nullopt;
    const std::optional<QDateTime> date = dateFromText(created.toString());
    if (!date)
        return std::nullopt;
    Pending pending;
    pending.audioFile = audio.toString();
    pending.createdAt = *date;
    pending.attempts = attempts.toInt();
    const std::pair<QString, std::optional<QString>*> optionals[] = {
        {QStringLiteral("providerID"), &pending.providerID},
        {QStringLiteral("bundleID"), &pending.bundleID},
        {QStringLiteral("appName"), &pending.appName},
        {QStringLiteral("windowTitle"), &pending.windowTitle},
    };
    for (const auto& [key, value] : optionals) {
        const QJsonValue found = object.value(key);
        if (found.isString())
            *value = found.toString();
        else if (!found.isUndefined() && !found.isNull())
            return std::nullopt;
    }
    return pending;
}

void RetryQueue::start()
{
    if (m_state->started)
        return;
    m_state->started = true;
    // The queue's timer: 15 s to the first pass, then every 30 s, while the queue exists.
    m_state->tick = [this] { retryAll(); };
    std::weak_ptr<State> weak = m_state;
    m_state->queue.asyncAfter(15, [weak] { fire(weak); });
}

namespace {

// Writes a failed dictation's WAV (a new file of the owner's only, never written through
// whatever has the name already) and its sidecar; false when the WAV could not be written.
bool writeFailed(const QString& audioPath, const QDateTime& now, const QByteArray& pcm, const AppContext& context,
                 const std::optional<QString>& providerID)
{
    if (!writeNewPrivateFile(audioPath, PCM::wav(pcm, PCM::sampleRate)))
        return false;
    RetryQueue::Pending pending;
    pending.audioFile = QFileInfo(audioPath).fileName();
    pending.createdAt = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
    pending.providerID = providerID;
    pending.bundleID = context.bundleID;
    pending.appName = context.appName;
    pending.windowTitle = context.windowTitle;
    writeSidecar(sidecarFor(audioPath), pending);
    return true;
}

} // namespace

std::optional<QString> RetryQueue::enqueue(const QByteArray& pcm, const AppContext& context,
                                           const std::optional<QString>& providerID)
{
    const QDateTime now = Clock::current().now().toUTC();
    const QString audioPath = QDir(folder()).filePath(stamp(now) + QStringLiteral("-failed.wav"));
    if (!writeFailed(audioPath, now, pcm, context, providerID))
        return std::nullopt;
    return audioPath;
}

RetryQueue::HeldTake::HeldTake(QString audioPath)
    : m_audioPath(std::move(audioPath))
{
    std::lock_guard lock(heldMutex());
    heldTakes().insert(m_audioPath);
}

RetryQueue::HeldTake::~HeldTake()
{
    if (m_audioPath.isEmpty())
        return;
    QFile::remove(sidecarFor(m_audioPath));
    QFile::remove(m_audioPath);
    std::lock_guard lock(heldMutex());
    heldTakes().remove(m_audioPath);
}

QString RetryQueue::HeldTake::handOver()
{
    {
        std::lock_guard lock(heldMutex());
        heldTakes().remove(m_audioPath);
    }
    return std::exchange(m_audioPath, QString());
}

std::unique_ptr<RetryQueue::HeldTake> RetryQueue::hold(const QByteArray& pcm, const AppContext& context,
                                                       const std::optional<QString>& providerID)
{
    // Held before the sidecar exists, so that no pass of this process can pick it up.
    const QDateTime now = Clock::current().now().toUTC();
    const QString audioPath = QDir(folder()).filePath(stamp(now) + QStringLiteral("-failed.wav"));
    auto take = std::make_unique<HeldTake>(audioPath);
    if (!writeFailed(audioPath, now, pcm, context, providerID)) {
        take->handOver(); // whatever has the name is not this take's
        return nullptr;
    }
    return take;
}

bool RetryQueue::isHeld(const QString& audioPath)
{
    std::lock_guard lock(heldMutex());
    return heldTakes().contains(audioPath);
}

void RetryQueue::removeAll()
{
    for (const QString& path : files())
        QFile::remove(path);
}

void RetryQueue::retryAll()
{
    std::weak_ptr<State> weakState = m_state;
    m_state->queue.async([weakState, recovered = onRecovered, cleanFn = clean] {
        const auto state = weakState.lock();
        if (!state || state->running)
            return;
        const QDir dir(folder());
        const QStringList sidecars = dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::CaseSensitive);
        if (sidecars.isEmpty())
            return;
        state->running = true;
        QStringList paths;
        for (const QString& name : sidecars)
            paths.append(dir.filePath(name));
        std::weak_ptr<State> weak = state;
        Task<void>::run([weak, paths, recovered, cleanFn] {
            for (const QString& path : paths) {
                const auto alive = weak.lock();
                if (!alive)
                    return;
                retry(*alive, path, recovered, cleanFn);
            }
        }).then([weak](const Task<void>&) {
            if (const auto alive = weak.lock())
                alive->queue.async([alive] { alive->running = false; });
        });
    });
}

bool RetryQueue::isRetrying() const
{
    return m_state->queue.sync([state = m_state.get()] { return state->running; });
}

void RetryQueue::retry(State& state, const QString& sidecarPath, const Recovered& recovered, const Clean& clean)
{
    QFile file(sidecarPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::optional<Pending> pending = pendingFromJson(file.readAll());
    file.close();
    if (!pending)
        return;
    if (!isPlainName(pending->audioFile)) {
        std::lock_guard guard(state.lock);
        if (!state.refused.contains(sidecarPath)) {
            state.refused.insert(sidecarPath);
            Log::error(QStringLiteral("Failed dictation ") + QFileInfo(sidecarPath).fileName()
                       + QStringLiteral(" names an audio file outside its folder; skipped"));
        }
        return;
    }
    const QString audioPath = QDir(folder()).filePath(pending->audioFile);
    if (isHeld(audioPath))
        return; // still on its way to the history
    const double age = double(pending->createdAt.msecsTo(Clock::current().now())) / 1000.0;
    const QString gaveUp = QStringLiteral("gave up after ") + QString::number(pending->attempts) + QStringLiteral(" attempt(s)");
    if (pending->attempts >= maxAttempts || age >= maxAge) {
        discard(sidecarPath, audioPath, gaveUp);
        return;
    }
    QFile audio(audioPath);
    std::optional<PCM::Decoded> decoded;
    if (audio.open(QIODevice::ReadOnly))
        decoded = PCM::pcmFromWAV(audio.readAll());
    if (!decoded) {
        discard(sidecarPath, audioPath, gaveUp);
        return;
    }
    const QString engine = pending->providerID.value_or(Providers::activeSTT());
    const QByteArray sent = BatchAudio::forEngine(decoded->pcm, engine);
    const STTOptions options = dictationSpeechOptions();
    const STTRecovery::Outcome outcome = STTRecovery::transcribe(sent, engine, options);
    auto countFailure = [&] {
        pending->attempts += 1;
        writeSidecar(sidecarPath, *pending);
    };
    if (!outcome.transcript) {
        countFailure();
        Log::info(QStringLiteral("Retry ") + QString::number(pending->attempts) + QStringLiteral(" failed: ")
                  + outcome.errorText().value_or(QStringLiteral("no engine")));
        return;
    }
    Cleaner::Input input;
    input.transcript = *outcome.transcript;
    if (TovikSettings::contextAwareness())
        input.context = AppContext{pending->bundleID, pending->appName, pending->windowTitle};
    input.sentenceStart = true;
    input.dictionary = TovikSettings::vocabulary();
    Cleaner::Result result;
    if (clean) {
        result = clean(input);
    } else {
        const QString id = TovikSettings::cleanupProviderID().value_or(Providers::defaultCleanup);
        Cleaner cleaner(dictationCleanup(id));
        result = cleaner.clean(input);
    }
    if (result.text.isEmpty()) {
        countFailure();
        return;
    }
    discard(sidecarPath, audioPath,
            QStringLiteral("recovered after ") + QString::number(pending->attempts) + QStringLiteral(" attempt(s)"));
    if (recovered)
        recovered(FixRules::apply(TovikSettings::fixRules(), result.text));
}

void RetryQueue::discard(const QString& sidecarPath, const QString& audioPath, const QString& reason)
{
    QFile::remove(sidecarPath);
    QFile::remove(audioPath);
    Log::info(QStringLiteral("Failed dictation ") + reason + QStringLiteral("; its audio is deleted"));
}

} // namespace tovik
