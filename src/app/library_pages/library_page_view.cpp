#include "app/library_pages/library_page_view.h"

#include "app/design/calm_controls.h"
#include "ui/view/view.h"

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

} // namespace tovik::LibraryPageView
