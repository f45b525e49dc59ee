#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tovik {

// A compiled ICU regular expression: the syntax and matching the text rules were
// written for (Unicode properties, look-behind, \b, case folding). Immutable once
// built, so one compiled expression can be shared between threads.
class IcuRegex final {
public:
    enum Option { None = 0, CaseInsensitive = 1 };

    // Absent when the pattern does not compile.
    static std::optional<IcuRegex> compile(const QString& pattern, int options = None);

    // The pattern text that matches `text` literally.
    static QString escape(QStringView text);

    struct Match {
        qsizetype start = 0;
        qsizetype end = 0;
        // Capture groups 1..n as [start, end); start is -1 for a group that took no part.
        std::vector<std::pair<qsizetype, qsizetype>> groups;
    };

    bool search(QStringView text) const;
    // Every match, left to right without overlap. The callback answers false to stop.
    void forEachMatch(QStringView text, const std::function<bool(const Match&)>& visit,
                      bool withGroups = false) const;
    // Every match replaced by `literal`, taken as it is (no $ or \ expansion).
    QString replaceAll(QStringView text, QStringView literal) const;
    // The first match replaced by `literal`.
    QString replaceFirst(QStringView text, QStringView literal) const;
    int groupCount() const;

private:
    explicit IcuRegex(std::shared_ptr<const icu::RegexPattern> pattern);
    std::shared_ptr<const icu::RegexPattern> m_pattern;
};

} // namespace tovik
