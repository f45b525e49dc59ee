#pragma once

#include "app/style_page/style_tab.h"

namespace tovik {

// What a render pins on the Style page, the page's part of the render scenario. The
// default is the live page; a pinned page starts in the state below and stores no pick.
struct StyleScenario {
    bool pinned = false;
    StyleTab tab = StyleTab::of(DictationStyle::Context::personal);
    bool apps = false;
    bool operator==(const StyleScenario&) const = default;
};

} // namespace tovik
