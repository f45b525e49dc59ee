#pragma once

#include <QString>
#include <optional>

namespace tovik::CommandSelection {

// What the synthetic copy of the selection reported.
struct Copy {
    enum class Kind { text, nothing, notText, unknown };
    Kind kind = Kind::unknown;
    QString text;                           // for `text`
    std::optional<bool> fromEmptySelection; // the copying editor's own mark, for `text`

    static Copy ofText(QString text, std::optional<bool> fromEmptySelection)
    {
        return {Kind::text, std::move(text), fromEmptySelection};
    }
    static Copy of(Kind kind) { return {kind, {}, std::nullopt}; }

    bool operator==(const Copy&) const = default;
};

} // namespace tovik::CommandSelection
