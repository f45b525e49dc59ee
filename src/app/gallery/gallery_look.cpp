#include "app/gallery/gallery_look.h"

#include "app/design/calm.h"
#include "app/posters/poster_text.h"

#include <algorithm>

namespace tovik::G {

const ui::Color& mint()
{
    static const ui::Color c = design::Calm::mintOnTeal();
    return c;
}

const ui::Color& bright()
{
    static const ui::Color c = design::Calm::mintBright();
    return c;
}

QString roman(qsizetype index)
{
    return PosterText::roman(std::clamp<qsizetype>(index, 0, 9) + 1);
}

QString spelled(qsizetype n)
{
    return PosterText::spelled(n);
}

} // namespace tovik::G
