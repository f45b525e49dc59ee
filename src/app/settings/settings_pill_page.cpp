#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View SettingsPillPage()
{
    using settings_ui::SettingPicker;
    const auto row = [](const char* title, const char* detail, View picker, bool last) {
        return SettingsRow({.title = QString::fromUtf8(title),
                            .detail = SettingsDetail(QString::fromUtf8(detail)),
                            .last = last,
                            .control = std::move(picker)});
    };
    return SettingsCard(
        24, {
                row("Intro", "How the mark comes up when you press.",
                    SettingPicker(QStringLiteral("Pill intro"), TovikSettings::pillIntro,
                                  {QStringLiteral("The arch rises out of the dot"), QStringLiteral("Both sides draw up and meet at the top"),
                                   QStringLiteral("The arch draws over the dot from the left"), QStringLiteral("The mark is simply there")}),
                    false),
                row("Waiting", "What it does before you speak.",
                    SettingPicker(QStringLiteral("Pill waiting"), TovikSettings::pillWait,
                                  {QStringLiteral("A soft glow breathes around the mark"), QStringLiteral("The mark swells a little and rests"),
                                   QStringLiteral("The mark becomes a line of dots")}),
                    false),
                row("Finish", "How it ends a dictation that worked.",
                    SettingPicker(QStringLiteral("Pill finish"), TovikSettings::pillFinish,
                                  {QStringLiteral("The dots fold into the mark as your text lands"),
                                   QStringLiteral("A faster fold, no pause on the mark"), QStringLiteral("It fades as your text lands")}),
                    false),
                row("Colour", "The mark, the dots and the bars.", SettingPicker(QStringLiteral("Pill colour"), TovikSettings::pillInk), true),
            });
}

} // namespace tovik
