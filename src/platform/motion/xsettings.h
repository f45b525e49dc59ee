#pragma once

#include <QByteArray>
#include <optional>

namespace tovik::platform {

// The integer setting `name` ("Gtk/EnableAnimations") of an XSETTINGS block, as a settings
// manager publishes it on its selection window; none when the block does not hold it as an
// integer or is cut short.
std::optional<int> xsettingsInteger(const QByteArray& block, const QByteArray& name);

} // namespace tovik::platform
