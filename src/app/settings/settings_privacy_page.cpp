#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "app/design/svg_icon.h"
#include "app/product_data/product_data_settings.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "ui/view/with_setting.h"

#include <QUrl>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

struct Reading {
    const char* title;
    const char* on;
    const char* off;
};

// clang-format off
const Reading kReadings[] = {
    {"Context awareness",
     "Reads the text around your cursor and the window's title, on this computer, to match spacing and capitals. The AI is told the app and the kind of writing, so an email reads like an email.",
     "Off: Tovik doesn't read the text box (except text you select for Command Mode) or the window's title, and the AI isn't told the app. New text starts like a new sentence."},
    {"Notice corrections",
     "Ten seconds after Tovik types, it reads the text box once. If you fixed a word, it keeps only that word and what Tovik typed, on this computer, to suggest it for your Dictionary.",
     "Needs Context awareness: it reads the text box to see what you fixed."},
    {"Read the screen",
     "In Command Mode only, with nothing selected and a request about the screen, Tovik reads the visible text of the window in front of you, never password fields. Unless you share nothing, a copy with personal details replaced goes with its sample.",
     "Needs Context awareness: it reads the window in front of you."},
};
// clang-format on

View retentionPicker(SettingsModel& model)
{
    static const std::vector<SettingsChoice> choices = {
        {QVariant(qint64(0)), QStringLiteral("Forever"), std::nullopt},
        {QVariant(qint64(365)), QStringLiteral("1 year"), std::nullopt},
        {QVariant(qint64(30)), QStringLiteral("30 days"), std::nullopt},
        {QVariant(qint64(7)), QStringLiteral("7 days"), std::nullopt},
        {QVariant(qint64(-1)), QStringLiteral("Don't keep"), std::nullopt},
    };
    SettingsModel* m = &model;
    // A shorter choice may first ask: the pick goes to the model, which stores it when it may.
    return WithSetting(TovikSettings::historyDays, [m](Binding<qint64>) {
        return settings_ui::Picker({.label = QStringLiteral("Keep history"),
                                .choices = choices,
                                .selection = {[] { return QVariant(TovikSettings::historyDays()); },
                                              [m](const QVariant& v) { m->chooseRetention(v.toLongLong()); }}});
    });
}

} // namespace

View SettingsPrivacyPage(SettingsModel& model, std::function<void(const QUrl&)> openURL)
{
    using namespace TovikSettings;
    SettingsModel* m = &model;
    const std::optional<QString>& busy = model.busy();
    // Every row's words follow context awareness: the two below it need it.
    const View reads = WithSetting(contextAwareness, [](Binding<bool> awareness) {
        const bool aware = awareness();
        const auto detail = [aware](const Reading& r) { return SettingsDetail(QString::fromUtf8(aware ? r.on : r.off)); };
        return SettingsSection(
            QStringLiteral("What Tovik reads"),
            {SettingsCard(
                24, {
                        SettingsRow({.title = QStringLiteral("Context awareness"),
                                     .detail = detail(kReadings[0]),
                                     .control = CalmSwitch(awareness, QStringLiteral("Context awareness"))}),
                        SettingsRow({.title = QStringLiteral("Notice corrections"),
                                     .detail = detail(kReadings[1]),
                                     .dimmed = !aware,
                                     .control = WithSetting(noticeCorrections, [aware](Binding<bool> on) {
                                         return SettingsSwitch(on, QStringLiteral("Notice corrections"), aware);
                                     })}),
                        SettingsRow({.title = QStringLiteral("Read the screen"),
                                     .detail = detail(kReadings[2]),
                                     .last = true,
                                     .dimmed = !aware,
                                     .control = WithSetting(readScreen, [aware](Binding<bool> on) {
                                         return SettingsSwitch(on, QStringLiteral("Read the screen"), aware);
                                     })}),
                    })});
    });
    const View kept = SettingsSection(
        QStringLiteral("On this computer"),
        {SettingsCard(
            24, {
                    SettingsRow({.title = QStringLiteral("Keep history"),
                                 .detail = SettingsDetail(QStringLiteral("Older dictations and commands are deleted automatically.")),
                                 .control = retentionPicker(model)}),
                    SettingsRow({.title = QStringLiteral("Keep my audio"),
                                 .detail = SettingsDetail(QStringLiteral(
                                     "Saved on this computer only, to play back in History. A dictation that fails keeps its audio here "
                                     "either way, so Tovik can retry it, until it's recovered or a day has passed.")),
                                 .control = WithSetting(keepAudio, [](Binding<bool> on) {
                                     return CalmSwitch(on, QStringLiteral("Keep my audio"));
                                 })}),
                    SettingsRow({.title = QStringLiteral("Download your data"),
                                 .detail = SettingsDetail(QStringLiteral(
                                     "Everything Tovik keeps about you, from this computer and from our server, in a new folder.")),
                                 .control = SettingsButton(busy == QStringLiteral("export")
                                                               ? (m->exportStage().isEmpty() ? QStringLiteral("Exporting…") : m->exportStage())
                                                               : QStringLiteral("Export"),
                                                           std::nullopt, CalmButtonStyle::Secondary, !busy.has_value(), 208,
                                                           [m] { m->exportData(); })}),
                    SettingsRow({.title = QStringLiteral("Delete all history"),
                                 .detail = SettingsDetail(QStringLiteral(
                                     "Every dictation and its audio, every command, the corrections Tovik noticed and your insights. "
                                     "Seals stay.")),
                                 .last = true,
                                 .control = SettingsButton(QStringLiteral("Delete"), std::nullopt, CalmButtonStyle::Destructive, true,
                                                           208, [m] { m->open(SettingsModal::deleteHistory); })
                                                .accessibilityLabel(QStringLiteral("Delete all history"))}),
                })});
    return VStack(HAlign::Leading, 32,
                  {
                      SettingsProductDataSection(),
                      reads,
                      kept,
                      SettingsTextButton(QStringLiteral("How Tovik handles your data"), false, true, SVGIcon::external(),
                                         [openURL] {
                                             if (openURL)
                                                 openURL(Brand::privacyURL());
                                         }),
                  });
}

} // namespace tovik
