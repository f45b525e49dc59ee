#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "app/settings/settings_state.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View SettingsPillPage(SettingsState& settings)
{
    SettingsState* s = &settings;
    using settings_ui::EnumPicker;
    const auto row = [](const char* title, const char* detail, View picker, bool last) {
        return SettingsRow({.title = QString::fromUtf8(title),
                            .detail = SettingsDetail(QString::fromUtf8(detail)),
                            .last = last,
                            .control = std::move(picker)});
    };
    return SettingsCard(
        24, {
                row("Intro", "How the mark comes up when you press.",
                    EnumPicker<PillIntro>(QStringLiteral("Pill intro"), settings.pillIntro(), [s](PillIntro v) { s->setPillIntro(v); },
                                          {QStringLiteral("The arch rises out of the dot"), QStringLiteral("Both sides draw up and meet at the top"),
                                           QStringLiteral("The arch draws over the dot from the left"), QStringLiteral("The mark is simply there")}),
                    false),
                row("Waiting", "What it does before you speak.",
                    EnumPicker<PillWait>(QStringLiteral("Pill waiting"), settings.pillWait(), [s](PillWait v) { s->setPillWait(v); },
                                         {QStringLiteral("A soft glow breathes around the mark"), QStringLiteral("The mark swells a little and rests"),
                                          QStringLiteral("The mark becomes a line of dots")}),
                    false),
                row("Finish", "How it ends a dictation that worked.",
                    EnumPicker<PillFinish>(QStringLiteral("Pill finish"), settings.pillFinish(), [s](PillFinish v) { s->setPillFinish(v); },
                                           {QStringLiteral("The dots fold into the mark as your text lands"),
                                            QStringLiteral("A faster fold, no pause on the mark"), QStringLiteral("It fades as your text lands")}),
                    false),
                row("Colour", "The mark, the dots and the bars.",
                    EnumPicker<PillInk>(QStringLiteral("Pill colour"), settings.pillInk(), [s](PillInk v) { s->setPillInk(v); }), true),
            });
}

} // namespace tovik
