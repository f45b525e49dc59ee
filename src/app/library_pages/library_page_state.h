#pragma once

#include "app/design/svg_icon.h"
#include "app/main_window/window_requests.h"

#include <QObject>
#include <QString>

namespace tovik {

class MainModel;

// What a library page holds whatever its entries are: the window's model it reads, the
// tab, the search, the order and the banner closed. The typed rest is LibraryPageModel's;
// this part is apart because a class template cannot declare a signal. Main thread only.
class LibraryPageState : public QObject {
    Q_OBJECT
public:
    MainModel& main() const { return m_main; }
    const QString& tab() const { return m_tab; }
    bool searching() const { return m_searching; }
    void setSearching(bool on);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool alphabetical() const { return m_alphabetical; }
    void toggleAlphabetical();
    bool bannerClosed() const { return m_bannerClosed; }

Q_SIGNALS:
    void changed();

protected:
    LibraryPageState(MainModel& main, QString tab);

    void announce() { Q_EMIT changed(); }
    void toast(const QString& text, const design::SVGIcon& icon);
    // True, and the request taken off the route, when the window opened the page for it.
    bool takeRequest(LibraryRequest request);
    // The banner's "closed for good" flag, stored apart for each page under `key`.
    static bool storedBannerClosed(const QString& key);
    static void storeBannerClosed(const QString& key);

    MainModel& m_main;
    QString m_tab;
    bool m_searching = false;
    QString m_query;
    bool m_alphabetical = false;
    bool m_bannerClosed = false;
};

} // namespace tovik
