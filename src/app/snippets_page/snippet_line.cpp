#include "app/snippets_page/snippet_line.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

std::vector<View> SnippetLine(const Snippet& snippet)
{
    return {
        Text(snippet.trigger).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()).lineLimit(1).fixedSize(),
        CalmIcon(SVGIcon::arrowRight(), 14, 1.8).foregroundStyle(Calm::text3()),
        Text(QString(snippet.text).replace(u'\n', u' ')).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).lineLimit(1),
    };
}

} // namespace tovik
