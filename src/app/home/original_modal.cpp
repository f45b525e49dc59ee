#include "app/home/original_modal.h"

#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "ui/view/selectable_text.h"
#include "ui/draw/shape.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

QString originalText(const DictationRecord& record)
{
    return record.rawText.value_or(QString()).trimmed();
}

View OriginalModal(const DictationRecord& record, std::function<void(const QString&)> onCopy)
{
    const QString text = originalText(record);
    components::PremiumModal modal;
    modal.title = QStringLiteral("Original");
    modal.message = QStringLiteral("What you said, before Tovik cleaned it up.");
    modal.width = 640;
    modal.primary = ModalAction{QStringLiteral("Copy original"), std::nullopt, true, true, [onCopy, text] { onCopy(text); }};
    modal.secondary = ModalAction{QStringLiteral("Close"), std::nullopt, true, true, {}};
    modal.showsClose = true;
    const Shape well = Shape::roundedRect(16);
    modal.content = EnvironmentReader([text, well](const Environment& env) {
        const View body = SelectableText(text)
                              .modifier(CalmBodyText{Calm::text1()})
                              .fixedSize(false, true)
                              .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                              .padding(24);
        // Offscreen the whole transcript is drawn; on screen a long one scrolls in 320 points.
        const View shown = env.isSnapshot ? body : ScrollView(body, true).frame({.maxHeight = 320}).fixedSize(false, true);
        return shown.background(well.fill(Calm::well())).overlay(well.strokeBorder(Calm::hairline(), 1));
    });
    return modal.body();
}

} // namespace tovik
