#pragma once

#include "app/components/on_device_model_source.h"
#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <QString>
#include <optional>

namespace tovik {

// "292 MB": megabytes as the hub counts them, a million bytes each.
QString megabytesText(qint64 bytes);
// A checkpoint as a picker lists it: its size, then what it is good for.
QString checkpointDetail(const hub::WhisperCheckpoint& checkpoint);

// What the download row shows for one reading of the model: its sentence, a bar while it
// downloads, and its one button (none while the model is here).
struct ModelDownloadRow {
    enum class Action { download, cancel, resume };
    QString line;
    bool failed = false;            // the line in the warning colour
    std::optional<double> fraction; // 0 to 1, while downloading
    std::optional<Action> action;
    bool operator==(const ModelDownloadRow&) const = default;
};
ModelDownloadRow modelDownloadRow(const OnDeviceModelShown& shown);
QString modelDownloadTitle(ModelDownloadRow::Action action);

// A thin bar filled to a share of its width, read by a screen reader as that percent.
ui::View ModelProgressBar(double fraction, ui::Color track, ui::Color fill);

} // namespace tovik
