#include "app/library_pages/library_page_view.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/typography.h"
#include "ui/text/text_view.h"
#include "ui/view/view.h"

#include <QLocale>

namespace tovik::LibraryPageView {

using namespace tovik::ui;
using namespace tovik::design;

View titleButtons(std::function<void()> import, const QString& addTitle, std::function<void()> add)
{
    return HStack(VAlign::Center, 12,
                  {
                      CalmButton({.title = QStringLiteral("Import"),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = std::move(import)}),
                      CalmButton({.title = addTitle, .action = std::move(add)}),
                  });
}

View moreLine(qsizetype hidden)
{
    return Text(QStringLiteral("and %1 more").arg(QLocale().toString(hidden)))
        .font(Fonts::calmCaption())
        .foregroundStyle(Calm::text3());
}

} // namespace tovik::LibraryPageView
