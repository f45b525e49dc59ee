#include "core/lock/single_instance.h"

#include <QHash>

#include "core/brand/brand.h"
#include "core/log/log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <utility>

namespace tovik {

namespace {

bool alive(int32_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace

SingleInstance& SingleInstance::shared()
{
    static SingleInstance instance(QDir(Brand::supportDirectory()).filePath(QStringLiteral("running.lock")), Handover::socketPath());
    return instance;
}

SingleInstance::SingleInstance(QString lockPath, QString socketPath, uid_t peer)
    : m_lock(std::move(lockPath))
    , m_socketPath(std::move(socketPath))
    , m_peer(peer)
{
}

bool SingleInstance::claim(bool showOther, const QStringList& urls, const QStringList& arguments)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        const InstanceLock::Outcome outcome = m_lock.acquire();
        if (std::holds_alternative<InstanceLock::Acquired>(outcome))
            return true;
        if (const auto* unavailable = std::get_if<InstanceLock::Unavailable>(&outcome)) {
            // Without the lock the hand-over socket tells whether a copy already runs: it
            // listens there, and two copies would each paste every dictation.
            if (Handover::listening(m_socketPath)) {
                Log::info(QStringLiteral("Single-instance lock unavailable (") + unavailable->message
                          + QStringLiteral("); a running copy answers on the hand-over socket"));
                handOver(std::nullopt, showOther, urls, arguments);
                return false;
            }
            Log::error(QStringLiteral("Single-instance lock unavailable (") + unavailable->message + QStringLiteral("); running anyway"));
            return true;
        }
        const auto& held = std::get<InstanceLock::Held>(outcome);
        // A running copy that takes messages is handed the launch at once; one that does not
        // (still starting, or ending) gets a moment to go or to listen.
        if (!held.quitting && Handover::listening(m_socketPath)) {
            handOver(held.by, showOther, urls, arguments);
            return false;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // A copy quitting to install an update gets longer to go away.
        if (elapsed < (held.quitting ? 20.0 : 1.0)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        handOver(held.by, showOther, urls, arguments);
        return false;
    }
}

bool SingleInstance::handOverToRunningCopy(bool showOther, const QStringList& urls, const QStringList& arguments)
{
    if (!InstanceLock::isHeld(m_lock.url()))
        return false;
    QFile file(m_lock.url());
    const InstanceLock::Held held =
        InstanceLock::parseHolder(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    if (held.quitting || !Handover::listening(m_socketPath))
        return false;
    handOver(held.by, showOther, urls, arguments);
    return true;
}

void SingleInstance::handOver(std::optional<int32_t> holder, bool showOther, const QStringList& urls,
                              const QStringList& arguments)
{
    const bool found = holder && *holder != ::getpid() && alive(*holder);
    Log::info(QStringLiteral("Tovik is already running (pid %1); handing over and quitting")
                  .arg(found ? QString::number(*holder) : QStringLiteral("?")));
    if (showOther)
        Handover::send(m_socketPath, showWindowMessage());
    for (const QString& url : urls)
        Handover::send(m_socketPath, openURLMessage() + QLatin1Char(' ') + url);
    if (!arguments.isEmpty())
        Handover::send(m_socketPath, argumentsMessage() + QLatin1Char(' ')
                                         + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact)));
}

void SingleInstance::listen(Handlers handlers)
{
    // A stamp that names its word holds for that word's trigger line: a desktop runs the press's
    // and the release's commands at once, and their lines cross. One without a word (an older
    // sender) holds for the line that follows it, and for nothing else.
    auto stamp = std::make_shared<std::optional<double>>();
    auto stamps = std::make_shared<QHash<QString, double>>();
    m_server = std::make_unique<HandoverServer>(
        m_socketPath,
        [handlers = std::move(handlers), stamp, stamps](const QString& line) {
            std::optional<double> pressedAt = std::exchange(*stamp, std::nullopt);
            if (line.startsWith(triggerAtMessage() + QLatin1Char(' '))) {
                const QStringList parts = line.mid(triggerAtMessage().size() + 1).split(QLatin1Char(' '));
                bool number = false;
                const double at = parts.value(0).toDouble(&number);
                if (number && at > 0 && parts.size() == 2)
                    stamps->insert(parts[1], at);
                else if (number && at > 0 && parts.size() == 1)
                    *stamp = at;
                return;
            }
            if (line.startsWith(triggerMessage() + QLatin1Char(' ')))
                if (const auto named = stamps->constFind(line.mid(triggerMessage().size() + 1)); named != stamps->cend()) {
                    pressedAt = *named;
                    stamps->erase(named);
                }
            if (line == showWindowMessage()) {
                if (handlers.showWindow)
                    handlers.showWindow();
            } else if (line == quitMessage()) {
                Log::info(QStringLiteral("A new copy of Tovik is taking over; quitting"));
                if (handlers.quit)
                    handlers.quit();
            } else if (line.startsWith(openURLMessage() + QLatin1Char(' '))) {
                if (handlers.openURL)
                    handlers.openURL(line.mid(openURLMessage().size() + 1));
            } else if (line.startsWith(triggerMessage() + QLatin1Char(' '))) {
                if (handlers.trigger)
                    handlers.trigger(line.mid(triggerMessage().size() + 1), pressedAt);
            } else if (line.startsWith(argumentsMessage() + QLatin1Char(' '))) {
                const QJsonArray array = QJsonDocument::fromJson(line.mid(argumentsMessage().size() + 1).toUtf8()).array();
                QStringList arguments;
                for (const QJsonValue& value : array)
                    if (value.isString())
                        arguments.append(value.toString());
                if (handlers.arguments && !arguments.isEmpty())
                    handlers.arguments(arguments);
            }
        },
        m_peer);
    if (!m_server->isListening())
        Log::error(QStringLiteral("Hand-over socket unavailable (") + m_server->error() + QLatin1Char(')'));
}

void SingleInstance::quitOthers(double within, std::function<void()> then)
{
    if (!InstanceLock::isHeld(m_lock.url())) {
        then();
        return;
    }
    Handover::send(m_socketPath, quitMessage());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(within);
    auto* timer = new QTimer();
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, path = m_lock.url(), then = std::move(then)] {
        if (InstanceLock::isHeld(path) && std::chrono::steady_clock::now() < deadline)
            return;
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start();
}

void SingleInstance::markQuitting()
{
    m_lock.markQuitting();
}

} // namespace tovik
