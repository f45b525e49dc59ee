#pragma once

#include "ui/view/view.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

namespace platform {
class Clipboard;
}

// A way the desktop offers to pass a file on (a mail program, ...).
struct ShareTarget {
    QString name;
    // Hands the poster file on; returns the failure's text, or nothing.
    std::function<std::optional<QString>(const QString& pngPath)> send;
};

// Asks the user where to save; none when they cancel.
using ChoosePosterFile = std::function<std::optional<QString>(const QString& proposedName)>;

struct ShareSheetSpec {
    QImage image;     // the rendered poster
    QString fileName; // offered when saving, with ".png"
    std::function<void()> onClose;
    platform::Clipboard* clipboard = nullptr;
    ChoosePosterFile chooseFile;    // none: the desktop's save dialog
    QList<ShareTarget> targets;     // the desktop's share targets; may be empty
};

namespace ShareActions {
// Puts the poster on the clipboard as one PNG item.
bool copy(platform::Clipboard& clipboard, const QImage& image);
// What a save came to: cancelled (nothing), written, or failed with its text.
struct Saved {
    enum class Outcome { cancelled, written, failed };
    Outcome outcome = Outcome::cancelled;
    QString detail; // the path written, or the failure
};
Saved save(const QImage& image, const QString& fileName, const ChoosePosterFile& choose);
// Hands the poster to a target through a file in the temporary folder.
std::optional<QString> send(const ShareTarget& target, const QImage& image, const QString& fileName);
// The save dialog: PNG only, the proposed name in the user's pictures folder.
std::optional<QString> chooseWithDialog(const QString& proposedName);
// What this desktop offers: a mail program through xdg-email inside a desktop session;
// none on a bare X11 server.
QList<ShareTarget> desktopTargets();
} // namespace ShareActions

// The panel that shows a rendered share poster and passes it on: share targets (where the
// desktop has any), "Copy image" and "Save…"; "Done" and Escape close it.
ui::View ShareSheet(ShareSheetSpec spec);

} // namespace tovik
