#pragma once

#include "platform/keys/layout_source.h"

namespace tovik::platform {

// A layout the test describes: its id and the text each key types.
class FakeLayoutSource final : public LayoutSource {
public:
    std::optional<QString> currentSourceId() override { return m_id; }
    QList<std::pair<quint32, QString>> shortcutKeys() override
    {
        ++m_builds;
        return m_keys;
    }

    void setSourceId(std::optional<QString> id) { m_id = std::move(id); }
    void setKeys(QList<std::pair<quint32, QString>> keys) { m_keys = std::move(keys); }
    int builds() const { return m_builds; }

private:
    std::optional<QString> m_id = QStringLiteral("us");
    QList<std::pair<quint32, QString>> m_keys;
    int m_builds = 0;
};

} // namespace tovik::platform
