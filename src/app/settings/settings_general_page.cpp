#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "app/settings/settings_state.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View changeButton(const QString& what, std::function<void()> action)
{
    return SettingsButton(QStringLiteral("Change"), std::nullopt, CalmButtonStyle::Secondary, true, 208, std::move(action))
        .accessibilityLabel(QStringLiteral("Change ") + what);
}

// "Hold <key> and speak.", the key in bold.
View holdLine(const QString& keyName)
{
    StyledText text(std::vector<TextRun>{
        {.text = QStringLiteral("Hold ")},
        {.text = keyName, .font = Fonts::ui(14, FontWeight::Bold), .color = Paint(Calm::text1())},
        {.text = QStringLiteral(" and speak.")},
    });
    return Text(text).font(Fonts::ui(14, FontWeight::Regular)).foregroundStyle(Calm::text3()).fixedSize(false, true);
}

} // namespace

View SettingsGeneralPage(SettingsState& settings, const OpenModal& open)
{
    SettingsState* s = &settings;
    const QString key = settings.keyName();
    std::optional<View> loginDetail = SettingsDetail(QStringLiteral("So the dictation key always works."));
    if (const std::optional<QString>& error = settings.loginItemError())
        loginDetail = VStack(HAlign::Leading, 4, {*loginDetail, SettingsDetail(*error).foregroundStyle(Calm::danger())});
    return SettingsCard(
        24, {
                SettingsRow({.title = QStringLiteral("Shortcuts"),
                             .detail = holdLine(key),
                             .control = changeButton(QStringLiteral("shortcuts"), [open] { open(SettingsModal::shortcuts); })}),
                SettingsRow({.title = QStringLiteral("Microphone"),
                             .detail = SettingsDetail(settings.micSummary()),
                             .control = changeButton(QStringLiteral("microphone"), [open] { open(SettingsModal::microphone); })}),
                SettingsRow({.title = QStringLiteral("Language"),
                             .detail = SettingsDetail(settings.languageSummary()),
                             .control = changeButton(QStringLiteral("language"), [open] { open(SettingsModal::language); })}),
                SettingsRow({.title = QStringLiteral("Command Mode"),
                             .detail = SettingsDetail(QStringLiteral("Select text, hold ") + key
                                                      + QStringLiteral(" and control, say the change. Ctrl+Z undoes it.")),
                             .control = CalmSwitch({[s] { return s->commandMode(); }, [s](const bool& on) { s->setCommandMode(on); }},
                                                   QStringLiteral("Command Mode"))}),
                SettingsRow({.title = QStringLiteral("Answers appear"),
                             .detail = SettingsDetail(QStringLiteral("Where answers to your questions open.")),
                             .dimmed = !settings.commandMode(),
                             .control = settings_ui::EnumPicker<AnswerSpot>(QStringLiteral("Answers appear"), settings.answerSpot(),
                                                                            [s](AnswerSpot v) { s->setAnswerSpot(v); })}),
                SettingsRow({.title = QStringLiteral("Open at login"),
                             .detail = loginDetail,
                             .last = true,
                             .control = CalmSwitch({[s] { return s->launchAtLogin(); }, [s](const bool& on) { s->setLaunchAtLogin(on); }},
                                                   QStringLiteral("Open at login"))}),
            });
}

} // namespace tovik
