#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace tovik {

class DictationStore;

// The history page's state over the store. For now it holds what the window's top bar
// edits, the search text; the page's list, filters and reloads come with the page.
// Main thread only; changed() announces every change.
class HistoryModel final : public QObject {
    Q_OBJECT
public:
    explicit HistoryModel(std::shared_ptr<DictationStore> store);

    const QString& search() const { return m_search; }
    void setSearch(const QString& text);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<DictationStore> m_store;
    QString m_search;
};

} // namespace tovik
