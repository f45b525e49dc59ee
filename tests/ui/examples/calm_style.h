#pragma once

// The text styles of the page scaffold example, written the way application code adds
// its own: a text style is a modifier. The design system's controls (press style,
// switch, cards, rows) live in src/app/design and are tested there.

#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace example {

using namespace tovik::ui;

inline const Color text1 = Color::hex(QStringLiteral("#F1F3F3"));
inline const Color text3 = Color::hex(QStringLiteral("#9AA2A5"));
inline Font calmTitle() { return Font::system(28, FontWeight::Bold); }
inline Font calmBody() { return Font::system(16); }

// Text styles.
struct PageTitle {
    View body(View text) const { return text.font(calmTitle()).tracking(-0.56).foregroundStyle(text1).lineLimit(1); }
};
struct PageSubtitle {
    View body(View text) const { return text.font(calmBody()).foregroundStyle(text3).lineLimit(1); }
};

} // namespace example
