#include "app/main_window/page_placeholder.h"

#include "app/design/calm.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View PagePlaceholder(MainSection section)
{
    return Text(MainSections::rawValue(section))
        .font(Fonts::calmTitle())
        .tracking(-0.56)
        .foregroundStyle(Calm::text1())
        .padding(EdgeInsets{24, 56, 48, 40})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .accessibilityLabel(MainSections::rawValue(section));
}

} // namespace tovik
