#pragma once

#include "core/text/dictation_style.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovik {

// The application in front at dictation time. On Linux the bundle identifier is the
// window's desktop-file id or WM_CLASS name.
struct AppContext {
    // The kind of place the text goes to; it decides the formatting the model is asked for.
    using Style = DictationStyle::AppStyle;

    std::optional<QString> bundleID;
    std::optional<QString> appName;
    // Filled only when the user allows context awareness.
    std::optional<QString> windowTitle;

    // Worked out from the fields on every call: the identifier lists first, then the title.
    Style style() const;

    static QString rawValue(Style style);                      // "chat"
    static std::optional<Style> styleFromRaw(const QString& raw); // none for any other text
    // What the model's user message says about the style.
    static QString hint(Style style);
    // Chat and code drop the final period of a one-line text.
    static bool isCasual(Style style);

    // The context as the model may see it: none while context awareness is off.
    static std::optional<AppContext> forAI(const std::optional<AppContext>& context);

    bool operator==(const AppContext&) const = default;
};

// Keys "bundleID", "appName", "windowTitle"; absent fields are left out and read back absent.
QJsonObject toJson(const AppContext& context);
// None when a present key does not hold a string.
std::optional<AppContext> appContextFromJson(const QJsonObject& object);

} // namespace tovik
