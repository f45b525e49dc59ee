#include "app/pipeline/sounds.h"

#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/concurrency/main_thread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

static void initSoundResources()
{
    Q_INIT_RESOURCE(sounds);
}

namespace tovik {

namespace {

const QString& otherAppKey = SettingKeys::useOtherAppSounds;

// Without a device, Qt's PulseAudio backend plays on the first output it lists, not on the
// default one (a virtual microphone's sink listed first got every cue); so the default
// output is named, and asked again at each play in case the user changed it.
class EffectPlayer final : public CuePlayer {
public:
    explicit EffectPlayer(const QUrl& url)
        : m_effect(QMediaDevices::defaultAudioOutput())
    {
        m_effect.setSource(url);
    }
    void play() override
    {
        m_effect.stop();
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output != m_effect.audioDevice())
            m_effect.setAudioDevice(output);
        m_effect.play();
    }
    void stop() override { m_effect.stop(); }
    bool isPlaying() const override { return m_effect.isPlaying(); }

private:
    QSoundEffect m_effect;
};

struct Cache {
    std::map<QString, std::unique_ptr<CuePlayer>> players; // an empty entry: cannot be loaded
    Sounds::PlayerFactory factory;
    bool watchingQuit = false;
    bool ended = false; // the event loop has ended: no player is made any more
};

Cache& cache()
{
    // Never destroyed: a static's destructor would run after the application object is gone.
    static Cache* const shared = new Cache;
    return *shared;
}

// The players go when the event loop ends, while the sound system can still close their
// streams. A stream left open to the end of the process meets the audio engine's own
// teardown, which races its thread and aborts the process (a cue played just before a
// SIGTERM did).
void releaseAtQuit()
{
    Cache& shared = cache();
    QCoreApplication* app = QCoreApplication::instance();
    if (shared.watchingQuit || !app)
        return;
    shared.watchingQuit = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
        cache().ended = true;
        cache().players.clear();
    });
}

std::unique_ptr<CuePlayer> makeEffect(const QUrl& url)
{
    const QString path = url.scheme() == QStringLiteral("qrc") ? QStringLiteral(":") + url.path() : url.toLocalFile();
    if (!QFile::exists(path))
        return nullptr;
    return std::make_unique<EffectPlayer>(url);
}

// The other application's file for a cue, when it has one.
std::optional<QString> otherAppFile(Sounds::Kind kind)
{
    switch (kind) {
    case Sounds::Kind::start:
        return QStringLiteral("dictation-start.wav");
    case Sounds::Kind::stop:
        return QStringLiteral("dictation-stop.wav");
    case Sounds::Kind::lock:
        return QStringLiteral("popo-lock.wav");
    case Sounds::Kind::error:
        return QStringLiteral("notifv2/error.wav");
    default:
        return std::nullopt;
    }
}

bool useOtherApp()
{
    return TovikSettings::defaults().boolean(otherAppKey);
}

} // namespace

QString Sounds::rawValue(Kind kind)
{
    static const char* const names[] = {"start", "stop", "lock", "cancel", "error", "pop"};
    return QString::fromLatin1(names[int(kind)]);
}

QList<Sounds::Kind> Sounds::allKinds()
{
    return {Kind::start, Kind::stop, Kind::lock, Kind::cancel, Kind::error, Kind::pop};
}

QString Sounds::otherAppFolder()
{
    return QStringLiteral("/Applications/Other Dictation.app/Contents/Resources/assets/sounds/");
}

Sounds::Sounds()
{
    initSoundResources();
    const SoundFamily family = TovikSettings::soundFamily();
    const bool otherApp = useOtherApp();
    for (Kind kind : allKinds())
        player(kind, family, otherApp);
    QString line = QStringLiteral("Sounds: ") + tovik::rawValue(family);
    if (otherApp && QFileInfo(otherAppFolder()).isDir())
        line += QStringLiteral(" + other application (local, opt-in)");
    Log::info(line);
}

void Sounds::play(Kind kind)
{
    MainThread::assertCurrent("Sounds::play");
    const SoundFamily family = TovikSettings::soundFamily();
    if (!TovikSettings::soundsEnabled())
        return;
    if (CuePlayer* cue = player(kind, family, useOtherApp()))
        cue->play();
}

void Sounds::stop(Kind kind)
{
    const QString name = rawValue(kind);
    for (auto& [key, cue] : cache().players)
        if (cue && (key.endsWith(QStringLiteral("/") + name) || key.endsWith(QStringLiteral(":") + name)) && cue->isPlaying())
            cue->stop();
}

CuePlayer* Sounds::player(Kind kind, SoundFamily family, bool otherApp)
{
    initSoundResources();
    QString key;
    std::optional<QUrl> location;
    const auto other = otherAppFile(kind);
    if (otherApp && other && QFileInfo::exists(otherAppFolder() + *other)) {
        key = QStringLiteral("other:") + rawValue(kind);
        location = QUrl::fromLocalFile(otherAppFolder() + *other);
    } else {
        key = tovik::rawValue(family) + QStringLiteral("/") + rawValue(kind);
        location = url(kind, tovik::rawValue(family));
    }
    auto& players = cache().players;
    if (const auto found = players.find(key); found != players.end())
        return found->second.get();
    if (cache().ended)
        return nullptr;
    releaseAtQuit();
    std::unique_ptr<CuePlayer> made;
    if (location)
        made = cache().factory ? cache().factory(*location) : makeEffect(*location);
    if (!made)
        Log::error(QStringLiteral("Missing sound ") + key);
    CuePlayer* raw = made.get();
    players.emplace(key, std::move(made));
    return raw;
}

std::optional<QUrl> Sounds::url(Kind kind, const QString& folder)
{
    initSoundResources();
    const QString path = QStringLiteral("/sounds/") + folder + QStringLiteral("/") + rawValue(kind) + QStringLiteral(".wav");
    if (QFile::exists(QStringLiteral(":") + path)) {
        QUrl url;
        url.setScheme(QStringLiteral("qrc"));
        url.setPath(path);
        return url;
    }
    // Outside the built program's resources (a development tree), the files beside it.
    const QString local = QDir::current().filePath(QStringLiteral("resources/sounds/") + folder + QStringLiteral("/")
                                                   + rawValue(kind) + QStringLiteral(".wav"));
    if (QFile::exists(local))
        return QUrl::fromLocalFile(local);
    return std::nullopt;
}

void Sounds::setPlayerFactory(PlayerFactory factory)
{
    cache().players.clear();
    cache().ended = false;
    cache().factory = std::move(factory);
}

} // namespace tovik
