#pragma once

#include "platform/keys/layout_source.h"

#include <memory>

namespace tovik::platform {

class X11Display;

// The layout from XKB: the id is the layout (and variant) of the active group as the
// _XKB_RULES_NAMES property of the root window names them.
class XkbLayoutSource final : public LayoutSource {
public:
    explicit XkbLayoutSource(std::shared_ptr<X11Display> display);

    std::optional<QString> currentSourceId() override;
    QList<std::pair<quint32, QString>> shortcutKeys() override;

private:
    std::shared_ptr<X11Display> m_display;
};

} // namespace tovik::platform
