#include "app/settings/settings_model.h"

#include "app/design/svg_icon.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/log/log_scrub.h"
#include "core/settings/tovik_settings.h"

#include <QDir>
#include <QPointer>
#include <stdexcept>

namespace tovik {

using design::SVGIcon;

namespace {

constexpr qint64 kDaySeconds = 86400;
// "Don't keep" forgets a dictation two minutes after it was made.
constexpr qint64 kForgetSeconds = 120;

} // namespace

SettingsModel::SettingsModel(Services services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_meter(std::make_unique<design::MicLevelMonitor>(m_services.meter))
{
    connect(m_meter.get(), &design::MicLevelMonitor::changed, this, &SettingsModel::changed);
    // The effects of a change, whoever made it: a new family's cue players are loaded now,
    // so that its next cue starts at once; what Tovik reads decides the suggestions.
    TovikSettings::observe(
        &m_settingsWatch,
        [this] {
            if (m_services.desktop.prepareSounds)
                m_services.desktop.prepareSounds(TovikSettings::soundFamily(),
                                                 TovikSettings::defaults().boolean(SettingKeys::useOtherAppSounds));
        },
        TovikSettings::soundFamily);
    TovikSettings::observe(
        &m_settingsWatch,
        [this] {
            if (m_services.refreshSuggestions)
                m_services.refreshSuggestions();
        },
        TovikSettings::contextAwareness, TovikSettings::noticeCorrections);
    opened();
}

SettingsModel::~SettingsModel()
{
    m_meter->stop();
}

void SettingsModel::opened()
{
    const Desktop& desktop = m_services.desktop;
    m_launchAtLogin = desktop.loginItemEnabled && desktop.loginItemEnabled();
    m_loginItemError.reset();
    m_devices = desktop.inputs ? desktop.inputs() : QList<AudioInputDevice>{};
    m_modal.reset();
    m_retentionAsk.reset();
    m_meter->stop();
    keysChanged();
}

void SettingsModel::makeGnomeShortcut()
{
    if (!m_services.makeGnomeShortcut)
        return;
    m_gnomeShortcut = m_services.makeGnomeShortcut();
    Q_EMIT changed();
}

void SettingsModel::setLaunchAtLogin(bool value)
{
    const Desktop& desktop = m_services.desktop;
    m_launchAtLogin = value;
    m_loginItemError = desktop.setLoginItem ? desktop.setLoginItem(value) : std::nullopt;
    // The switch shows what the autostart folder really holds, also after a failure.
    if (desktop.loginItemEnabled)
        m_launchAtLogin = desktop.loginItemEnabled();
    Q_EMIT changed();
}

void SettingsModel::refreshDevices()
{
    m_devices = m_services.desktop.inputs ? m_services.desktop.inputs() : QList<AudioInputDevice>{};
    Q_EMIT changed();
}

std::optional<AudioInputDevice> SettingsModel::defaultInput() const
{
    return m_services.desktop.defaultInput ? m_services.desktop.defaultInput() : std::nullopt;
}

void SettingsModel::open(SettingsModal modal)
{
    m_modal = modal;
    Q_EMIT changed();
}

void SettingsModel::close()
{
    m_modal.reset();
    m_retentionAsk.reset();
    m_meter->stop();
    Q_EMIT changed();
}

void SettingsModel::keysChanged()
{
    const bool openAI = m_services.key && m_services.key(APIService::openai).has_value();
    m_developerListed = openAI || (m_services.developerMode && m_services.developerMode());
    Q_EMIT changed();
}

void SettingsModel::toast(const QString& text, const SVGIcon& icon) const
{
    if (m_services.toast)
        m_services.toast({text, icon});
}

QString SettingsModel::scrubbedFailure(const QString& what, const QString& error)
{
    // A backend's or a file system's message may carry an address, a token or a path.
    return what + LogScrub::scrub(error);
}

namespace {

// A folder as the user knows it: the home folder as "~".
QString shownPath(QString text)
{
    const QString home = QDir::homePath();
    if (home.size() > 1)
        text.replace(home + QLatin1Char('/'), QStringLiteral("~/"));
    return text;
}

} // namespace

QString SettingsModel::exportedText(const DataExporter::Outcome& outcome, bool signedIn)
{
    // The user's own folder, on the user's own screen: named so the export can be found.
    const QString folder = outcome.folder.isEmpty() ? QString() : QStringLiteral(" to ") + shownPath(outcome.folder);
    if (outcome.withServer)
        return QStringLiteral("Your data is exported") + folder + QLatin1Char('.');
    if (signedIn)
        return QStringLiteral("Exported from this computer") + folder
               + QStringLiteral(". Our server didn't answer: export again to add its part.");
    return QStringLiteral("Exported from this computer") + folder + QStringLiteral(". Sign in to add our server's part.");
}

QString SettingsModel::exportFailedText(const QString& error)
{
    // The writer's and the history's errors say what failed and where; the log keeps the
    // scrubbed form.
    QString reason = shownPath(error.trimmed());
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    if (reason.isEmpty())
        return QStringLiteral("Couldn't export your data. Try another folder.");
    return QStringLiteral("Couldn't export your data: ") + reason + QStringLiteral(". Try another folder.");
}

void SettingsModel::exportData()
{
    m_busy = QStringLiteral("export");
    Q_EMIT changed();
    exporting();
}

MainTask SettingsModel::exporting()
{
    std::optional<DataExporter::Outcome> outcome;
    std::optional<QString> failure;
    try {
        if (!m_services.exportData)
            throw std::runtime_error("no exporter");
        const std::weak_ptr<const void> life = m_life;
        auto running = onMain(m_services.exportData([this, life](const QString& stage) {
                                  if (life.expired() || m_busy != QStringLiteral("export"))
                                      return;
                                  m_exportStage = stage;
                                  Q_EMIT changed();
                              }),
                              m_life);
        outcome = co_await running;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure) {
        Log::error(scrubbedFailure(QStringLiteral("Export failed: "), *failure));
        toast(exportFailedText(*failure), SVGIcon::close());
    } else if (outcome->kind == DataExporter::Outcome::Kind::exported) {
        toast(exportedText(*outcome, m_services.signedIn && m_services.signedIn()), SVGIcon::check());
    }
    m_busy.reset();
    m_exportStage.clear();
    Q_EMIT changed();
}

void SettingsModel::deleteAccount()
{
    m_busy = QStringLiteral("delete");
    Q_EMIT changed();
    deletingAccount();
}

MainTask SettingsModel::deletingAccount()
{
    std::optional<QString> failure;
    try {
        if (!m_services.deleteAccount)
            throw std::runtime_error("no account");
        auto deleting = onMain(m_services.deleteAccount(), m_life);
        co_await deleting;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure) {
        Log::error(scrubbedFailure(QStringLiteral("Delete account failed: "), *failure));
        toast(QStringLiteral("Couldn't delete your account. Try again, or contact us."), SVGIcon::close());
    } else {
        toast(QStringLiteral("Account deleted"), SVGIcon::check());
    }
    m_busy.reset();
    Q_EMIT changed();
}

void SettingsModel::deleteHistory()
{
    if (!m_services.deleteHistory)
        return;
    const QPointer<SettingsModel> self(this);
    m_services.deleteHistory([self](std::optional<QString> failure) {
        if (!self)
            return;
        if (failure)
            self->toast(QStringLiteral("Couldn't delete your history. Try again in a moment."), SVGIcon::close());
        else
            self->toast(QStringLiteral("History deleted"), SVGIcon::trash());
    });
}

std::optional<QDateTime> SettingsModel::cutOff(qint64 days) const
{
    if (days == 0)
        return std::nullopt;
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    return days > 0 ? now.addSecs(-days * kDaySeconds) : now.addSecs(-kForgetSeconds);
}

void SettingsModel::chooseRetention(qint64 days)
{
    const std::optional<QDateTime> before = cutOff(days);
    qint64 doomed = 0;
    if (before && m_services.countDictationsBefore) {
        try {
            doomed = m_services.countDictationsBefore(*before);
        } catch (...) {
            // Not knowing how many would go, ask anyway.
            doomed = -1;
        }
    }
    if (doomed != 0) {
        m_retentionAsk = RetentionAsk{days, doomed};
        Q_EMIT changed();
        return;
    }
    TovikSettings::setHistoryDays(days);
}

void SettingsModel::confirmRetention()
{
    const std::optional<RetentionAsk> ask = m_retentionAsk;
    m_retentionAsk.reset();
    Q_EMIT changed();
    if (ask)
        TovikSettings::setHistoryDays(ask->days);
}

void SettingsModel::cancelRetention()
{
    m_retentionAsk.reset();
    Q_EMIT changed();
}

} // namespace tovik
