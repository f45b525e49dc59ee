#pragma once

#include "core/text/dictation_style.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// A tab of the Style page: one kind of place (its tone), or the cleanup level.
struct StyleTab {
    std::optional<DictationStyle::Context> context; // none: the cleanup tab

    static StyleTab of(DictationStyle::Context c) { return {c}; }
    static StyleTab cleanup() { return {std::nullopt}; }
    bool isCleanup() const { return !context; }
    bool operator==(const StyleTab&) const = default;

    // The four places in order, then cleanup.
    static const QList<StyleTab>& all();
    QString label() const;
};

} // namespace tovik
