#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "ui/view/view.h"

namespace tovik::components {

class AppIconWorkspace;

// The small square icon at the start of a dictation row: the web application of a
// browser window when its title names one, else the application's own icon, else a
// neutral application sign on a faint rounded square. Main thread only.
struct RowAppIcon {
    std::optional<QString> bundleID;
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    double size = 24;

    ui::View body() const;

    // The icon name of the web application in a browser window ("Gmail"), or none; the
    // rows also show it as the place of a dictation.
    static std::optional<QString> webApp(const std::optional<QString>& bundleID, const std::optional<QString>& windowTitle);
    // The image to show, or none. Renders (snapshot) never ask the installed applications.
    static std::optional<QImage> image(const std::optional<QString>& bundleID, const std::optional<QString>& appName,
                                       const std::optional<QString>& windowTitle, bool snapshot);
    static bool isBrowser(const QString& bundleID);

    // Where installed applications and their icons are found (the desktop files by
    // default). Setting another empties the icons kept from the previous one.
    static void setWorkspace(AppIconWorkspace* workspace);
};

} // namespace tovik::components
