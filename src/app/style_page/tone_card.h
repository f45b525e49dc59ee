#pragma once

#include "app/style_page/style_samples.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// One paragraph of a sample; lit, the cleanup's changes are tinted and dotted.
ui::View MarkedLine(const QList<StyleSamples::Segment>& segments, bool lit);

// One choice of the Style page: its name, what it does and a small mock-up of the place
// holding its sample. The whole card is one button; the chosen one carries a check.
struct ToneCard {
    StyleSamples::Option option;
    StyleSamples::Kind kind = StyleSamples::Kind::chat;
    bool chosen = false;
    std::function<void()> pick;
    ui::View body() const;
};

// The card's name as a screen reader reads it; a render lights the card by it.
QString toneCardLabel(const StyleSamples::Option& option);

} // namespace tovik
