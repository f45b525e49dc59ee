#pragma once

#include "app/posters/poster_file.h"
#include "core/concurrency/life.h"
#include "core/concurrency/task.h"
#include "core/export/data_exporter.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <functional>
#include <optional>

namespace tovik {

namespace platform {
class Clipboard;
}

// What the poster viewers hand images and folders to: the desktop's clipboard, its
// folder dialog and its file manager. Both outlive every viewer.
struct PosterDesk {
    platform::Clipboard* clipboard = nullptr;
    DataExporter::FolderPanel* panel = nullptr;
};

// One room to save: its file name and how to draw it.
struct PosterRoom {
    QString fileName;
    PosterBuild build;
};

// The copy and save-all of a poster viewer: rendering and encoding run on a worker, the
// clipboard and the state change back on the main thread. Work still running when the
// viewer closes (or shows another recap) finishes, writes the clipboard or the folder and
// logs its outcome, but no longer changes this state.
class PosterActions : public QObject {
    Q_OBJECT

public:
    explicit PosterActions(PosterDesk desk = {});

    void setDesk(PosterDesk desk) { m_desk = desk; }
    // The room on screen now, asked when a copy finishes.
    void setShownRoom(std::function<int()> shown) { m_shown = std::move(shown); }

    // Renders the room and puts it on the clipboard as PNG and TIFF. It counts as copied
    // only when that room is still on screen once the clipboard is written.
    void copy(int room, PosterBuild build);
    // Asks for a folder and saves every room into a new folder named `folder` in it.
    void saveAll(const QString& folder, QList<PosterRoom> rooms);
    // Shows the saved folder in the file manager.
    void reveal() const;

    // The room last copied while it was on screen, until clearCopied().
    std::optional<int> copiedRoom() const { return m_copied; }
    void clearCopied();
    bool saving() const { return m_saving; }
    const std::optional<PosterSave>& saved() const { return m_saved; }
    int savedRooms() const { return m_savedRooms; }

    // A new recap or exhibition, or the viewer closed: what is still running reports no more.
    void reset();

    // For tests: waits for the work started so far.
    void waitForWork() const;

Q_SIGNALS:
    void changed();

private:
    void finishSave(int generation, PosterSave outcome, int rooms);

    PosterDesk m_desk;
    std::function<int()> m_shown;
    std::optional<int> m_copied;
    bool m_saving = false;
    std::optional<PosterSave> m_saved;
    int m_savedRooms = 0;
    int m_generation = 0;
    std::shared_ptr<std::atomic<int>> m_running = std::make_shared<std::atomic<int>>(0);
    Life m_life;
};

} // namespace tovik
