#pragma once

#include "app/library_pages/import_file.h"
#include "app/library_pages/latest_load.h"
#include "core/text/dictionary_import.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace tovik {

// A list page's import of a file, whatever its entries are: the sheet open or not, its
// step (1 choose a file, 2 review the plan, 3 done), the plan of the file chosen last, its
// name and why a file gave no plan. The page says what a file's bytes become and how it
// names an empty file; every change is announced through the page. Main thread only.
template <class Plan>
class ImportFlow {
public:
    // The file's bytes and name made into a plan, off the main thread.
    using Planned = std::variant<Plan, DictionaryImport::Failure>;
    using Planner = std::function<Planned(const QByteArray&, const QString& name)>;

    ImportFlow(QString name, QString emptyLine, std::function<void()> announce)
        : m_name(std::move(name)), m_emptyLine(std::move(emptyLine)), m_announce(std::move(announce))
    {
    }

    bool importing() const { return m_importing; }
    int step() const { return m_step; }
    const std::optional<Plan>& plan() const { return m_plan; }
    const QString& name() const { return m_name; }
    const std::optional<QString>& error() const { return m_error; }

    // A render's forced state.
    void preset(const std::optional<int>& step, const std::optional<Plan>& plan, const std::optional<QString>& error)
    {
        m_importing = step.has_value();
        m_step = step.value_or(1);
        m_plan = plan;
        m_error = error;
    }

    void setImporting(bool on)
    {
        m_importing = on;
        m_announce();
    }
    void open()
    {
        m_step = 1;
        m_plan.reset();
        m_error.reset();
        setImporting(true);
    }
    void chooseAnother()
    {
        m_step = 1;
        m_plan.reset();
        m_announce();
    }
    // The plan was applied: the sheet closes, at the done step when `done`. The page's
    // reload that follows announces it.
    void close(bool done)
    {
        if (done)
            m_step = 3;
        m_importing = false;
    }

    // Reads and plans the file off the main thread; the last file chosen wins.
    void load(const QString& path, Planner planner)
    {
        const QString name = QUrl::fromLocalFile(path).fileName();
        m_loads.start<Outcome>(
            [path, name, planner = std::move(planner)]() -> Outcome {
                auto read = readImportFile(path);
                if (const auto* failure = std::get_if<ImportFailure>(&read))
                    return *failure;
                auto planned = planner(std::get<QByteArray>(read), name);
                if (const auto* failure = std::get_if<DictionaryImport::Failure>(&planned))
                    return importFailure(*failure);
                return std::get<Plan>(std::move(planned));
            },
            // The loads end with the flow, so the flow is there when one is published.
            [this, name](const Outcome& outcome) { finish(name, outcome); });
    }

private:
    using Outcome = std::variant<Plan, ImportFailure>;

    void finish(const QString& name, const Outcome& outcome)
    {
        // By ImportFailure, in its order.
        const QStringList messages = {
            QStringLiteral("Tovik couldn't open that file."),
            QStringLiteral("That file is over 3 MB. Try a shorter list."),
            QStringLiteral("Tovik couldn't read that file. Save it as text (UTF 8) and try again."),
            m_emptyLine,
        };
        m_name = name;
        if (const auto* failure = std::get_if<ImportFailure>(&outcome)) {
            m_error = messages.at(int(*failure));
        } else {
            m_error.reset();
            m_plan = std::get<Plan>(outcome);
            m_step = 2;
        }
        m_announce();
    }

    bool m_importing = false;
    int m_step = 1;
    std::optional<Plan> m_plan;
    QString m_name;
    QString m_emptyLine;
    std::optional<QString> m_error;
    std::function<void()> m_announce;
    LatestLoad m_loads;
};

} // namespace tovik
