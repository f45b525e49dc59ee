#include "app/gallery/gallery_look.h"

#include "app/posters/poster_text.h"

#include <algorithm>

namespace tovik::G {

const ui::Color& mint()
{
    static const ui::Color c = ui::Color::rgb(127, 235, 201);
    return c;
}

const ui::Color& bright()
{
    static const ui::Color c = ui::Color::rgb(69, 240, 188);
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
