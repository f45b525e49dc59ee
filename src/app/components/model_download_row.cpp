#include "app/components/model_download_row.h"

#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using State = OnDeviceModelShown::State;

namespace {

constexpr qint64 kMegabyte = 1'000'000;

int percentOf(qint64 received, qint64 total)
{
    return int(std::clamp<qint64>(received * 100 / std::max<qint64>(total, 1), 0, 100));
}

} // namespace

QString megabytesText(qint64 bytes)
{
    return QString::number((std::max<qint64>(bytes, 0) + kMegabyte / 2) / kMegabyte) + QStringLiteral(" MB");
}

QString checkpointDetail(const hub::WhisperCheckpoint& checkpoint)
{
    return megabytesText(checkpoint.downloadBytes) + QStringLiteral(". ") + checkpoint.note;
}

ModelDownloadRow modelDownloadRow(const OnDeviceModelShown& shown)
{
    switch (shown.state) {
    case State::present:
        return {.line = QStringLiteral("Ready on this computer")};
    case State::downloading: {
        // The checkpoint's listed size stands in until the hub has given every file's.
        const qint64 total = shown.progress.total > 0 ? shown.progress.total : shown.chosen.downloadBytes;
        const qint64 received = std::clamp<qint64>(shown.progress.received, 0, total);
        const int percent = percentOf(received, total);
        // Received megabytes are counted down, so the line never says all is here before it is.
        return {.line = QStringLiteral("Downloading… %1 % (%2 of %3)")
                            .arg(percent)
                            .arg(received / kMegabyte)
                            .arg(megabytesText(total)),
                .fraction = total > 0 ? double(received) / double(total) : 0.0,
                .action = ModelDownloadRow::Action::cancel};
    }
    case State::failed:
        return {.line = QStringLiteral("Download failed: ") + shown.failure,
                .failed = true,
                .action = ModelDownloadRow::Action::resume};
    case State::absent:
        break;
    }
    // A cancelled download keeps what it fetched and goes on from there.
    return {.line = QStringLiteral("Not downloaded — dictation uses the basic on-device engine until it is"),
            .action = shown.progress.received > 0 ? ModelDownloadRow::Action::resume : ModelDownloadRow::Action::download};
}

QString modelDownloadTitle(ModelDownloadRow::Action action)
{
    switch (action) {
    case ModelDownloadRow::Action::download:
        return QStringLiteral("Download");
    case ModelDownloadRow::Action::cancel:
        return QStringLiteral("Cancel");
    case ModelDownloadRow::Action::resume:
        return QStringLiteral("Resume");
    }
    return {};
}

View ModelProgressBar(double fraction, Color track, Color fill)
{
    const double share = std::clamp(fraction, 0.0, 1.0);
    const int percent = int(share * 100);
    return GeometryReader([share, fill](const GeometryProxy& geometry) {
               return Shape::capsule()
                   .fill(fill)
                   .frame(geometry.size.width() * share, 6)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading()});
           })
        .frame({.maxWidth = kInfinity, .minHeight = 6, .maxHeight = 6})
        .background(Shape::capsule().fill(track))
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Download progress"))
        .accessibilityRole(AccessibilityRole::Meter)
        .accessibilityValue(QString::number(percent) + QStringLiteral(" percent"))
        .accessibilityRange(percent, 0, 100, 1);
}

} // namespace tovik
