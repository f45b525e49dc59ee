#include "app/settings/on_device_speech_section.h"

#include "app/components/model_download_row.h"
#include "app/components/on_device_model_source.h"
#include "app/design/calm.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "app/design/typography.h"
#include "app/design/type_scale.h"
#include "app/settings/settings_picker.h"
#include "app/settings/settings_scenario.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/observing.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double kControlWidth = 208;

// A row's line in the warning colour (a detail line sets its own colour inside).
View warningLine(const QString& text)
{
    return Text(text).font(Fonts::calmLabel()).foregroundStyle(Calm::danger()).modifier(CalmLineHeight{1.45, 14}).fixedSize(false, true);
}

View modelRow(const OnDeviceModelShown& shown, OnDeviceModelSource* source)
{
    std::vector<SettingsChoice> choices;
    for (const hub::WhisperCheckpoint& checkpoint : hub::whisperCheckpoints())
        choices.push_back({QVariant(checkpoint.repo), checkpoint.name, checkpointDetail(checkpoint)});
    const QString chosen = shown.chosen.repo;
    Binding<QVariant> selection{[chosen] { return QVariant(chosen); },
                                [source](const QVariant& repo) {
                                    if (source)
                                        source->choose(repo.toString());
                                }};
    return SettingsRow({.title = QStringLiteral("Model"),
                        .detail = SettingsDetail(checkpointDetail(shown.chosen)),
                        .control = settings_ui::Picker({.label = QStringLiteral("Model"),
                                                        .choices = std::move(choices),
                                                        .selection = selection,
                                                        .width = kControlWidth,
                                                        .listWidth = 380})});
}

View statusRow(const OnDeviceModelShown& shown, OnDeviceModelSource* source)
{
    const ModelDownloadRow row = modelDownloadRow(shown);
    View control = EmptyView();
    if (row.action) {
        const ModelDownloadRow::Action action = *row.action;
        control = SettingsButton(modelDownloadTitle(action), std::nullopt,
                                 action == ModelDownloadRow::Action::cancel ? CalmButtonStyle::Secondary : CalmButtonStyle::Primary,
                                 true, kControlWidth, [source, action] {
                                     if (!source)
                                         return;
                                     if (action == ModelDownloadRow::Action::cancel)
                                         source->cancelDownload();
                                     else
                                         source->startDownload();
                                 });
    }
    const View line = row.failed ? warningLine(row.line) : SettingsDetail(row.line);
    if (!row.fraction)
        return SettingsRow({.title = QStringLiteral("On this computer"), .detail = line, .control = control});
    // The bar runs under the whole row, outside the row's one element, so that a screen
    // reader finds it as a meter of its own.
    return VStack(HAlign::Leading, 0,
                  {SettingsRow({.title = QStringLiteral("On this computer"), .detail = line, .last = true, .control = control}),
                   ModelProgressBar(*row.fraction, Calm::track(), Calm::mint()).padding(EdgeInsets{0, 0, 20, 0})})
        .overlay(ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::bottom());
}

View folderRow(const OnDeviceModelShown& shown, OnDeviceModelSource* source)
{
    std::vector<View> detail;
    if (shown.userFolder)
        detail.push_back(SettingsValue(*shown.userFolder));
    else
        detail.push_back(SettingsDetail(QStringLiteral("For a computer without the internet: a folder that holds the model's files.")));
    if (shown.folderFailure)
        detail.push_back(warningLine(*shown.folderFailure));
    std::vector<View> buttons{SettingsButton(QStringLiteral("Use a folder…"), std::nullopt, CalmButtonStyle::Secondary, true,
                                             kControlWidth, [source] {
                                                 if (source)
                                                     source->pickFolder();
                                             })};
    if (shown.userFolder)
        buttons.push_back(SettingsTextButton(QStringLiteral("Stop using this folder"), false, false, std::nullopt, [source] {
            if (source)
                source->useHubCopy();
        }));
    return SettingsRow({.title = QStringLiteral("Model folder"),
                        .detail = VStack(HAlign::Leading, 4, std::move(detail)),
                        .last = true,
                        .control = VStack(HAlign::Center, 4, std::move(buttons))});
}

View section(const OnDeviceModelShown& shown, OnDeviceModelSource* source)
{
    return SettingsSection(QStringLiteral("On-device speech"),
                           {SettingsCard(24, {modelRow(shown, source), statusRow(shown, source), folderRow(shown, source)})});
}

} // namespace

View OnDeviceSpeechSection(OnDeviceModelSource* source)
{
    return EnvironmentReader([source](const Environment& env) -> View {
        if (const std::optional<OnDeviceModelShown>& pinned = settingsScenario(env).onDeviceModel)
            return section(*pinned, source);
        if (!source)
            return EmptyView();
        return Observing(source, &OnDeviceModelSource::changed, [source] { return section(source->shown(), source); });
    });
}

} // namespace tovik
