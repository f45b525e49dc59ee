#include "app/practice/first_run.h"

#include "app/components/modal_card.h"
#include "app/components/modal_presentation.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

using namespace tovik::ui;

namespace {
const QString kPendingKey = QStringLiteral("firstRunModalPending");
}

void FirstRun::setOpen(bool open)
{
    m_open = open;
    Q_EMIT changed();
}

View FirstRunModal()
{
    components::PremiumModal card;
    card.title = QStringLiteral("How would you like\nto use Tovik first?");
    card.width = 480;
    return card.body();
}

View FirstRunModifier(View content, FirstRun& first)
{
    const Binding<bool> shown{[&first] { return first.open(); },
                              [&first](const bool& open) {
                                  first.setOpen(open);
                                  if (!open)
                                      TovikSettings::defaults().setBool(kPendingKey, false);
                              }};
    return components::premiumModal(std::move(content), shown, false, [] { return FirstRunModal(); })
        .onAppear([&first] {
            if (TovikSettings::defaults().boolean(kPendingKey))
                first.setOpen(true);
        });
}

} // namespace tovik
