#pragma once

#include "app/library_pages/latest_load.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "core/seals/cabinet_facts.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class DictationStore;

// Keeps the cabinet's facts fresh for the main window: each refresh with new seal states,
// a new word total or a new day computes them off the main thread from the newest
// 50,000 dictations, and only the newest request's result is published. A failed read
// keeps the facts shown (and is logged) rather than emptying the cabinet. Main thread only.
class CabinetModel final : public QObject {
    Q_OBJECT
public:
    static constexpr int readLimit = 50000;
    // Reads the newest dictations, newest first, with what the facts read; may throw.
    using Reader = std::function<QList<DictationRecord>(int limit)>;

    explicit CabinetModel(std::shared_ptr<DictationStore> store);
    explicit CabinetModel(Reader read);
    ~CabinetModel() override;

    const CabinetFacts& facts() const { return m_facts; }
    bool loaded() const { return m_loaded; }
    // Returns at once; does nothing when the states, the words and the day are those of
    // the last request.
    void refresh(const QList<BadgeState>& states, qint64 words);

    // The page's own state while it is shown: the tab, and the seal the user picked.
    static const QStringList& tabs(); // "Seals", "Shelf", "Timeline"
    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    const std::optional<QString>& selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& id);
    // A new page starts on its first tab (or the render's) with nothing picked.
    void startPage(const std::optional<QString>& tab, const std::optional<QString>& seal);
    // A request to open a tab: one of the tabs, else "Seals".
    void takeTabRequest(const QString& request);

    // The facts of a render, computed on the calling thread; the published ones stay.
    static CabinetFacts computeNow(const Reader& read, const QList<BadgeState>& states);

Q_SIGNALS:
    void changed();

private:
    struct Basis {
        QList<BadgeState> states;
        qint64 words = 0;
        int day = 0;
        bool operator==(const Basis&) const = default;
    };
    void start(const Basis& basis);
    void armDayChange();

    Reader m_read;
    QString m_tab = QStringLiteral("Seals");
    std::optional<QString> m_selected;
    CabinetFacts m_facts;
    bool m_loaded = false;
    std::optional<Basis> m_basis;
    LatestLoad m_latest;
    MainTimer m_nextDay;
    Life m_life;
};

} // namespace tovik
