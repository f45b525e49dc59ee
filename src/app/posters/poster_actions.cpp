#include "app/posters/poster_actions.h"

#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "core/log/log.h"
#include "platform/clipboard/clipboard.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace tovik {

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kTiff = QStringLiteral("image/tiff");

struct Encoded {
    std::optional<QByteArray> png;
    std::optional<QByteArray> tiff;
};

// Counts work under way so that tests can wait for it.
struct Running {
    std::shared_ptr<std::atomic<int>> count;
    explicit Running(std::shared_ptr<std::atomic<int>> c) : count(std::move(c)) { ++*count; }
    Running(const Running& other) : count(other.count) { ++*count; }
    ~Running() { --*count; }
};

} // namespace

PosterActions::PosterActions(PosterDesk desk)
    : m_desk(desk)
{
}

void PosterActions::clearCopied()
{
    if (!m_copied)
        return;
    m_copied.reset();
    Q_EMIT changed();
}

void PosterActions::reset()
{
    ++m_generation;
    m_copied.reset();
    m_saving = false;
    m_saved.reset();
    m_savedRooms = 0;
    Q_EMIT changed();
}

void PosterActions::copy(int room, PosterBuild build)
{
    const int generation = m_generation;
    const LifeToken life = m_life;
    platform::Clipboard* clipboard = m_desk.clipboard;
    const Running running(m_running);
    Task<Encoded>::run([build = std::move(build), running] {
        const std::optional<PosterBitmap> bitmap = renderPoster(build());
        if (!bitmap)
            return Encoded{};
        return Encoded{PosterFile::encode(*bitmap, PosterFile::Format::png),
                       PosterFile::encode(*bitmap, PosterFile::Format::tiff)};
    }).then([this, life, generation, clipboard, room, running](const Task<Encoded>& task) {
        Encoded encoded;
        try {
            encoded = task.await();
        } catch (...) {
        }
        MainThread::post([this, life, generation, clipboard, room, encoded, running] {
            if (!encoded.png && !encoded.tiff) {
                Log::error(QStringLiteral("Poster copy: the room gave no image"));
                return;
            }
            if (!clipboard) {
                Log::error(QStringLiteral("Poster copy: no clipboard"));
                return;
            }
            platform::ClipboardItem item;
            if (encoded.png)
                item.append({kPng, *encoded.png});
            if (encoded.tiff)
                item.append({kTiff, *encoded.tiff});
            clipboard->write({item});
            // The viewer may have closed or moved on meanwhile: the image is on the
            // clipboard all the same, but only the room still shown reads as copied.
            if (life.expired() || generation != m_generation)
                return;
            if (m_shown && m_shown() != room)
                return;
            m_copied = room;
            Q_EMIT changed();
        });
    });
}

void PosterActions::saveAll(const QString& folder, QList<PosterRoom> rooms)
{
    if (m_saving || !m_desk.panel)
        return;
    DataExporter::FolderPanel::Request request;
    request.title = folder;
    request.prompt = QStringLiteral("Save Here");
    request.message = QStringLiteral("Your rooms go into a new folder here.");
    const LifeToken life = m_life;
    const int generation = m_generation;
    const Running running(m_running);
    m_desk.panel->chooseFolder(request).then([this, life, generation, folder, rooms = std::move(rooms), running](
                                                 const Task<std::optional<QString>>& chosen) mutable {
        std::optional<QString> parent;
        try {
            parent = chosen.await();
        } catch (...) {
        }
        MainThread::post([this, life, generation, folder, rooms = std::move(rooms), parent, running]() mutable {
            if (!parent || parent->isEmpty())
                return;
            // The folder was chosen: the save runs even when the viewer has gone since.
            if (!life.expired() && generation == m_generation) {
                m_saving = true;
                m_saved.reset();
                Q_EMIT changed();
            }
            const int count = int(rooms.size());
            Task<PosterSave>::run([rooms = std::move(rooms), parent = *parent, folder, running] {
                QList<NamedPoster> posters;
                for (const PosterRoom& room : rooms) {
                    std::optional<PosterBitmap> bitmap = renderPoster(room.build());
                    if (!bitmap)
                        return PosterSave{std::nullopt, PosterFile::unknownWriteError()};
                    posters.append({room.fileName, std::move(*bitmap)});
                }
                return PosterFile::saveAll(posters, parent, folder);
            }).then([this, life, generation, count, running](const Task<PosterSave>& task) {
                PosterSave outcome;
                try {
                    outcome = task.await();
                } catch (const std::exception& e) {
                    outcome.error = QString::fromUtf8(e.what());
                }
                MainThread::post([this, life, generation, count, outcome, running] {
                    if (outcome.ok())
                        Log::info(QStringLiteral("Saved %1 poster rooms").arg(count));
                    else
                        Log::error(QStringLiteral("Saving the poster rooms failed: ") + outcome.error);
                    if (!life.expired())
                        finishSave(generation, outcome, count);
                });
            });
        });
    });
}

void PosterActions::finishSave(int generation, PosterSave outcome, int rooms)
{
    if (generation != m_generation)
        return;
    m_saving = false;
    m_saved = std::move(outcome);
    m_savedRooms = rooms;
    Q_EMIT changed();
}

void PosterActions::reveal() const
{
    if (m_saved && m_saved->folder && m_desk.panel)
        m_desk.panel->reveal(*m_saved->folder);
}

void PosterActions::waitForWork() const
{
    while (*m_running > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

} // namespace tovik
