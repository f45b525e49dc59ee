#pragma once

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
    // A render's forced state: the page starts in it and stores no pick while it is set.
    struct QA {
        StyleTab tab = StyleTab::of(DictationStyle::Context::personal);
        std::optional<QString> hover;
        bool apps = false;
    };

    explicit StylePageModel(std::optional<QA> qa = std::nullopt);

    const std::optional<QA>& qa() const { return m_qa; }
    const StyleTab& tab() const { return m_tab; }
    void setTab(const StyleTab& tab);
    bool appsOpen() const { return m_appsOpen; }
    void setAppsOpen(bool open);

    bool isChosen(const QString& id) const;
    void choose(const QString& id);

Q_SIGNALS:
    void changed();

private:
    std::optional<QA> m_qa;
    StyleTab m_tab;
    bool m_appsOpen = false;
};

} // namespace tovik
