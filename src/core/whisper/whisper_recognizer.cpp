#include "core/whisper/whisper_recognizer.h"

#include "core/audio/pcm.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/idle_release.h"
#include "core/log/log.h"
#include "core/memory/cold_pages.h"
#include "core/memory/freed_heap.h"
#include "core/pipeline/vad.h"
#include "core/providers/legacy_speech.h"
#include "core/whisper/log_mel.h"
#include "core/whisper/speech_span.h"
#include "core/whisper/whisper_error.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace tovik::whisper {

namespace {

// The WAV files a recognition is handed are the program's own recordings; a bound keeps a
// wrong path from reading a disk into memory. An hour of 16 kHz audio.
constexpr qint64 maxAudioBytes = 3600LL * PCM::sampleRate * 2 + 4096;
// New audio a live recognition gathers before it looks for a pause again. Often: the look
// that finds the last pause starts the decode the release then waits on, and looking every
// 0.25 s started it 0.1 s later on average (the look itself is a fraction of a millisecond).
constexpr std::size_t lookEvery = sampleRate / 10;
// New audio in the stretch under way before its text is guessed again while the user goes
// on: the guess is the draft the stretch's decode after the release checks in one pass
// instead of a step per token.
constexpr std::size_t guessEvery = sampleRate;

// TOVIK_WHISPER_GUESSES=0 makes no guesses while the key is held, to measure what they cost
// and save.
bool guessing()
{
    static const bool on = qEnvironmentVariable("TOVIK_WHISPER_GUESSES") != u"0";
    return on;
}

// How far below the loudest frame of the stretch before it the rest of a take may stay and
// still be decoded.
constexpr float quieterThanSpeech = 25.0f;

float loudest(std::span<const float> samples)
{
    const std::vector<float> levels = VAD::frameLevels(samples, sampleRate);
    return levels.empty() ? -100.0f : *std::max_element(levels.begin(), levels.end());
}

// Quiet at the end of the stretch, in seconds, past which the user is taken to have paused.
constexpr double speakingGap = 0.1;

RecognitionError failure(int code, const QString& description)
{
    return RecognitionError({WhisperRecognizer::errorDomain(), code, description});
}

QString localeOf(const QString& code)
{
    return code == u"en" ? QStringLiteral("en-US") : code;
}

DecodeOptions optionsFor(const QString& localeID)
{
    DecodeOptions options;
    options.language = LegacySpeech::languageCode(localeID).toLower();
    return options;
}

std::vector<float> floatsOf(std::span<const std::int16_t> samples)
{
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = float(samples[i]) / 32768.0f;
    return out;
}

} // namespace

struct WhisperRecognizer::State : std::enable_shared_from_this<State> {
    Locate locate;
    Load load;
    Languages languages;
    double idleSeconds = 0;
    double mappedSeconds = 0;

    std::mutex loading; // one load at a time; held across the load itself
    mutable std::mutex mutex;
    std::shared_ptr<const WhisperEngine> engine;
    // The checkpoint it was loaded from, as it was then (stamp()).
    QString engineStamp;
    // Whether the engine's weights are mapped into the process (from a use to `mappedSeconds`
    // after the last one).
    bool resident = false;
    int users = 0;
    // A prepareInBackground() under way.
    bool preparing = false;
    // The process is ending: no preparation or decode starts, and those under way give up.
    std::atomic<bool> ending = false;
    // Decodes under way (the preparation's, a live recognition's, a file's), and told when
    // one ends: the process's end waits for them, as no library's exit handlers may run
    // under one.
    int decodes = 0;
    std::condition_variable decodeEnded;
    double lastUse = 0;
    Timer unmap;
    Timer release;
    mutable std::map<QString, QStringList> languagesByPath;
    // The checkpoint that failed to load, as it was then: it is not tried again (the engine
    // before it takes the dictations) until its weights change.
    std::optional<QString> broken;

    static QString stamp(const ModelFolder& folder)
    {
        const QFileInfo weights(folder.path + QStringLiteral("/model.safetensors"));
        return folder.path + u'|' + QString::number(weights.size()) + u'|'
            + QString::number(weights.lastModified().toMSecsSinceEpoch());
    }

    std::optional<ModelFolder> usable() const
    {
        std::optional<ModelFolder> folder = locate();
        if (!folder)
            return std::nullopt;
        std::lock_guard lock(mutex);
        if (broken && *broken == stamp(*folder))
            return std::nullopt;
        return folder;
    }

    // The engine of the checkpoint to use now, loaded when it is not in memory, with its
    // weights mapped in. Throws RecognitionError.
    std::shared_ptr<const WhisperEngine> acquire()
    {
        const std::optional<ModelFolder> folder = usable();
        if (!folder)
            throw failure(1, QStringLiteral("No on-device speech model is on this computer"));
        std::lock_guard load(loading);
        const QString wanted = stamp(*folder);
        std::shared_ptr<const WhisperEngine> kept;
        bool wasMapped = true;
        {
            std::lock_guard lock(mutex);
            if (engine && engineStamp == wanted) {
                ++users;
                kept = engine;
                wasMapped = std::exchange(resident, true);
            }
        }
        if (kept) {
            // Counted as a user first, so that an idle release meanwhile leaves them mapped.
            if (!wasMapped)
                kept->mapWeights();
            return kept;
        }
        std::shared_ptr<const WhisperEngine> made;
        try {
            made = this->load(*folder);
        } catch (const Error& error) {
            Log::error(QStringLiteral("On-device speech: the model could not be loaded: ") + error.description());
            std::lock_guard lock(mutex);
            broken = stamp(*folder);
            throw failure(2, error.description());
        }
        // Read in one sweep rather than page by page as the decode meets them.
        made->mapWeights();
        std::lock_guard lock(mutex);
        engine = made;
        engineStamp = wanted;
        resident = true;
        ++users;
        return engine;
    }

    // Until every decode under way has ended (they give up once `ending` is set).
    void waitForDecodes()
    {
        std::unique_lock lock(mutex);
        decodeEnded.wait(lock, [this] { return decodes == 0; });
    }

    void giveBack()
    {
        std::lock_guard lock(mutex);
        --users;
        lastUse = Clock::current().uptime();
        scheduleRelease();
    }

    // Called with the mutex held.
    void scheduleRelease()
    {
        unmap.cancel();
        unmap = releaseWhenIdle(mappedSeconds, weak_from_this(), &State::unmapIfIdle);
        release.cancel();
        release = releaseWhenIdle(idleSeconds, weak_from_this(), &State::releaseIfIdle);
    }

    void unmapIfIdle(const Clock& clock)
    {
        {
            std::lock_guard lock(mutex);
            if (users > 0 || clock.uptime() < lastUse + mappedSeconds)
                return;
        }
        if (unmapUnused())
            FreedHeap::giveBack(); // what the decodes freed, in their threads' arenas
    }

    // The weights' pages out of the process while no recognition uses them. The engine
    // stays: its pages stay in the page cache, and the next press maps them in again (a
    // fraction of what loading the checkpoint costs). Whether it unmapped them.
    bool unmapUnused()
    {
        std::lock_guard lock(mutex);
        if (users > 0 || !engine || !resident)
            return false;
        resident = false;
        engine->unmapWeights();
        return true;
    }

    void releaseIfIdle(const Clock& clock)
    {
        {
            std::lock_guard lock(mutex);
            if (users > 0 || clock.uptime() < lastUse + idleSeconds)
                return;
        }
        // A checkpoint that is gone or was replaced is not kept: its mapping would hold a
        // deleted file's disk space, and the next press loads the one to use now.
        const std::optional<ModelFolder> folder = usable();
        const QString wanted = folder ? stamp(*folder) : QString();
        std::shared_ptr<const WhisperEngine> dropped;
        {
            std::lock_guard lock(mutex);
            if (users == 0 && engine && engineStamp != wanted) {
                dropped = std::exchange(engine, nullptr);
                engineStamp.clear();
                resident = false;
            }
        }
        bool kept = false;
        {
            std::lock_guard lock(mutex);
            kept = users == 0 && engine;
        }
        if (dropped) {
            dropped.reset();
            FreedHeap::giveBack();
        } else if (kept) {
            unmapUnused();
            FreedHeap::giveBack(); // what the last decodes held
        } else {
            return;
        }
        // The code the decodes ran, the program's own and its libraries', waits in the page
        // cache for the next press as well.
        ColdPages::giveBack();
    }

    QStringList localeList() const
    {
        const std::optional<ModelFolder> folder = usable();
        if (!folder)
            return {};
        std::lock_guard lock(mutex);
        auto found = languagesByPath.find(folder->path);
        if (found == languagesByPath.end()) {
            QStringList codes;
            try {
                codes = languages(*folder);
            } catch (const Error& error) {
                Log::error(QStringLiteral("On-device speech: the model's languages could not be read: ")
                           + error.description());
            }
            QStringList locales;
            for (const QString& code : codes)
                locales.append(localeOf(code));
            found = languagesByPath.emplace(folder->path, locales).first;
        }
        return found->second;
    }
};

namespace {

// Holds the engine for as long as a recognition uses it.
class EngineUse {
public:
    explicit EngineUse(std::shared_ptr<WhisperRecognizer::State> state)
        : m_state(std::move(state))
        , m_engine(m_state->acquire())
    {
    }
    ~EngineUse() { m_state->giveBack(); }
    EngineUse(const EngineUse&) = delete;
    EngineUse& operator=(const EngineUse&) = delete;

    const WhisperEngine& operator*() const { return *m_engine; }
    WhisperRecognizer::State& state() const { return *m_state; }

private:
    std::shared_ptr<WhisperRecognizer::State> m_state;
    std::shared_ptr<const WhisperEngine> m_engine;
};

// One decode under way, counted for the process's end; none starts once it is ending
// (Abandoned is thrown), and the options' goOn gives up then too.
class DecodeTurn {
public:
    DecodeTurn(WhisperRecognizer::State& state, DecodeOptions& options)
        : m_state(state)
    {
        {
            std::lock_guard lock(state.mutex);
            if (state.ending)
                throw Abandoned{};
            ++state.decodes;
        }
        options.goOn = [&state, asked = std::move(options.goOn)] { return !state.ending && (!asked || asked()); };
    }
    ~DecodeTurn()
    {
        std::lock_guard lock(m_state.mutex);
        --m_state.decodes;
        m_state.decodeEnded.notify_all();
    }
    DecodeTurn(const DecodeTurn&) = delete;
    DecodeTurn& operator=(const DecodeTurn&) = delete;

private:
    WhisperRecognizer::State& m_state;
};

// Audio arrives as it is spoken; each stretch that ends in a pause is transcribed at once
// (the stream's worker runs feed(), so the capture never waits), and finish() pays only
// for what follows the last pause.
class WhisperLive final : public LiveRecognition {
public:
    WhisperLive(std::shared_ptr<WhisperRecognizer::State> state, QString localeID)
        : m_use(std::move(state))
        , m_options(optionsFor(localeID))
    {
    }

    void feed(std::span<const std::int16_t> samples) override
    {
        const std::vector<float> more = floatsOf(samples);
        m_pending.insert(m_pending.end(), more.begin(), more.end());
        m_unlooked += more.size();
        if (m_unlooked < lookEvery)
            return;
        m_unlooked = 0;
        while (const std::optional<std::size_t> end = segmentEnd(m_pending)) {
            if (*end == 0)
                break;
            commit(std::span<const float>(m_pending).first(*end));
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(*end));
        }
        if (guessing() && m_pending.size() >= m_guessed + guessEvery && stillSpeaking())
            guess();
    }

    QString partialText() const override { return m_texts.join(u' '); }

    RecognitionResult finish() override
    {
        if (heardAfterTheLastStretch())
            commit(m_pending);
        m_pending.clear();
        return RecognitionResult{true, m_texts.join(u' ').trimmed(), {}};
    }

    void ending() override { m_ending = true; }

private:
    void commit(std::span<const float> samples)
    {
        DecodeOptions options = m_options;
        options.draft = std::exchange(m_draft, {});
        m_guessed = 0;
        try {
            const DecodeTurn turn(m_use.state(), options);
            const QString text = transcribeTake(*m_use, samples, options);
            if (!text.isEmpty()) {
                m_texts.append(text);
                m_stretchPeak = loudest(samples);
            }
        } catch (const Abandoned&) {
            throw failure(4, QStringLiteral("The program is ending"));
        } catch (const Error& error) {
            throw failure(3, error.description());
        }
    }

    // Whether what follows the last stretch may hold speech: a word after a pause in the same
    // take is seldom far quieter than the words before it, a breath or a click is (the rest
    // the release decoded for nothing was 28 dB below them, and the model heard nothing in it).
    bool heardAfterTheLastStretch() const
    {
        return !m_stretchPeak || loudest(m_pending) >= *m_stretchPeak - quieterThanSpeech;
    }

    // Whether the stretch ends in speech: at a pause its decode may be due at the next look,
    // and a guess then would only hold it up.
    bool stillSpeaking() const
    {
        const QList<VAD::Segment> found = VAD::segments(m_pending, sampleRate);
        return !found.isEmpty() && double(m_pending.size()) / sampleRate - found.last().end < speakingGap;
    }

    // The text of the stretch so far, as the draft of its decode to come.
    void guess()
    {
        if (m_ending)
            return;
        m_guessed = m_pending.size();
        DecodeOptions options = m_options;
        options.window = DecodeOptions::Window::guess;
        options.draft = m_draft;
        options.goOn = [this] { return !m_ending; };
        try {
            const DecodeTurn turn(m_use.state(), options);
            std::vector<int> tokens;
            transcribeTake(*m_use, m_pending, options, &tokens);
            m_draft = std::move(tokens);
        } catch (const Abandoned&) {
        } catch (const Error& error) {
            Log::error(QStringLiteral("On-device speech: the text so far could not be guessed: ") + error.description());
        }
    }

    EngineUse m_use;
    DecodeOptions m_options;
    std::vector<float> m_pending;
    std::size_t m_unlooked = 0;
    QStringList m_texts;
    // The stretch's length when its text was last guessed, and that guess.
    std::size_t m_guessed = 0;
    std::vector<int> m_draft;
    std::atomic<bool> m_ending = false;
    // The loudest frame of the stretch last transcribed (dB).
    std::optional<float> m_stretchPeak;
};

} // namespace

WhisperRecognizer::WhisperRecognizer(Locate locate, Load load, Languages languages, double idleSeconds,
                                     double mappedSeconds)
    : m_state(std::make_shared<State>())
{
    m_state->locate = std::move(locate);
    m_state->load = std::move(load);
    m_state->languages = std::move(languages);
    m_state->idleSeconds = idleSeconds;
    m_state->mappedSeconds = std::min(mappedSeconds, idleSeconds);
}

WhisperRecognizer::~WhisperRecognizer()
{
    {
        std::lock_guard lock(m_preparerMutex);
        if (m_preparer.joinable())
            m_preparer.join();
    }
    std::lock_guard lock(m_state->mutex);
    m_state->unmap.cancel();
    m_state->release.cancel();
}

bool WhisperRecognizer::hasModel() const
{
    return m_state->usable().has_value();
}

bool WhisperRecognizer::loaded() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->engine != nullptr;
}

bool WhisperRecognizer::resident() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->engine != nullptr && m_state->resident;
}

QStringList WhisperRecognizer::supportedLocales() const
{
    return m_state->localeList();
}

bool WhisperRecognizer::supportsOnDeviceRecognition(const QString& localeID) const
{
    const QString language = LegacySpeech::languageCode(localeID).toLower();
    for (const QString& locale : supportedLocales())
        if (LegacySpeech::languageCode(locale).toLower() == language)
            return true;
    return false;
}

void WhisperRecognizer::prepare(const QString&)
{
    EngineUse use(m_state);
}

void WhisperRecognizer::prepareInBackground(const QString&)
{
    // The checkpoint in use now: one loaded before the user chose another is not it.
    const std::optional<ModelFolder> folder = m_state->usable();
    {
        std::lock_guard lock(m_state->mutex);
        if ((m_state->engine && folder && m_state->engineStamp == State::stamp(*folder)) || m_state->preparing
            || m_state->ending)
            return;
        m_state->preparing = true;
    }
    std::lock_guard lock(m_preparerMutex);
    if (m_preparer.joinable())
        m_preparer.join(); // the last one has ended: it cleared `preparing` as its last step
    m_preparer = std::thread([state = m_state] {
        try {
            {
                // One decode of a second of quiet: the first press then meets none of the
                // first decode's own costs (the kernels' code made and their threads started),
                // 60-100 ms more than a warm dictation's wait without it.
                EngineUse use(state);
                DecodeOptions options;
                const DecodeTurn turn(*state, options);
                (*use).decode(std::vector<float>(sampleRate, 0.0f), options);
            }
            // Ready, and no bigger for it until a press: the weights, and the code the load and
            // the decode ran, wait in the page cache.
            if (state->unmapUnused())
                ColdPages::giveBack();
        } catch (const Abandoned&) {
            // The process is ending.
        } catch (const RecognitionError& error) {
            Log::info(QStringLiteral("On-device speech: not prepared: ") + error.failure().description);
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("On-device speech: not prepared: ") + QString::fromUtf8(error.what()));
        }
        std::lock_guard lock(state->mutex);
        state->preparing = false;
    });
}

void WhisperRecognizer::endBackgroundWork()
{
    {
        // Under the mutex: a decode either sees it before it starts or is counted.
        std::lock_guard lock(m_state->mutex);
        m_state->ending = true;
    }
    {
        std::lock_guard lock(m_preparerMutex);
        if (m_preparer.joinable())
            m_preparer.join();
    }
    m_state->waitForDecodes();
}

void WhisperRecognizer::recognize(const RecognitionRequest& request, Handler handler)
{
    QFile file(request.audioFile);
    const QFileInfo info(request.audioFile);
    if (!info.isFile() || info.size() > maxAudioBytes || !file.open(QIODevice::ReadOnly)) {
        handler(std::nullopt, RecognitionFailure{errorDomain(), 10, QStringLiteral("The audio file could not be read")});
        return;
    }
    const auto audio = PCM::pcmFromWAV(file.read(maxAudioBytes));
    if (!audio) {
        handler(std::nullopt, RecognitionFailure{errorDomain(), 11, QStringLiteral("The audio file is not a WAV file")});
        return;
    }
    if (audio->sampleRate != PCM::sampleRate) {
        handler(std::nullopt, RecognitionFailure{errorDomain(), 12,
                                                 QStringLiteral("The audio is not at 16000 samples per second")});
        return;
    }
    try {
        EngineUse use(m_state);
        DecodeOptions options = optionsFor(request.localeID);
        options.prompt = (*use).prompt(request.contextualStrings.mid(0, 100));
        const std::vector<float> samples = floatsOf(PCM::samples(audio->pcm));
        QString text;
        {
            const DecodeTurn turn(*m_state, options);
            text = transcribeTake(*use, samples, options);
        }
        handler(RecognitionResult{true, text, {}}, std::nullopt);
    } catch (const Abandoned&) {
        handler(std::nullopt, RecognitionFailure{errorDomain(), 4, QStringLiteral("The program is ending")});
    } catch (const RecognitionError& error) {
        handler(std::nullopt, error.failure());
    } catch (const Error& error) {
        handler(std::nullopt, RecognitionFailure{errorDomain(), 3, error.description()});
    }
}

std::unique_ptr<LiveRecognition> WhisperRecognizer::startLive(const QString& localeID, const QString&)
{
    return std::make_unique<WhisperLive>(m_state, localeID);
}

} // namespace tovik::whisper
