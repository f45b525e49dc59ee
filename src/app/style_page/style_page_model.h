#pragma once

#include "app/style_page/style_scenario.h"
#include "app/style_page/style_tab.h"

#include <QObject>
#include <QString>
#include <optional>

namespace tovik {

// The Style page's state: the tab, the apps modal and the picks, which are stored at
// once in the settings where the next dictation's cleanup reads them. Owned by the main window. Main thread only.
class StylePageModel final : public QObject {
    Q_OBJECT
public:
    explicit StylePageModel(StyleScenario scenario = {});

    const StyleScenario& scenario() const { return m_scenario; }
    // A new part of the render scenario: a pinned one puts the page in its state.
    void setScenario(StyleScenario scenario);
    const StyleTab& tab() const { return m_tab; }
    void setTab(const StyleTab& tab);
    bool appsOpen() const { return m_appsOpen; }
    void setAppsOpen(bool open);

    bool isChosen(const QString& id) const;
    void choose(const QString& id);

Q_SIGNALS:
    void changed();

private:
    StyleScenario m_scenario;
    StyleTab m_tab;
    bool m_appsOpen = false;
};

} // namespace tovik
