#include "app/history_page/save_panel.h"

#include <QDir>
#include <QFileDialog>

namespace tovik {

std::optional<QString> chooseAudioDestination(const QString& proposedName)
{
    const QString path = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save audio"), QDir::home().filePath(proposedName),
                                                      QStringLiteral("WAVE audio (*.wav)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace tovik
