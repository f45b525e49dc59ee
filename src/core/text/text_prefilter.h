#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// A cheap necessary test that a case-insensitive match could occur, so that the rules
// only run the expressions that can match. A case-insensitive match of a literal implies
// that its case folding occurs in the folded text; separators between words are
// compared after collapsing each run of them into one space.
namespace tovik::prefilter {

// The text, case-folded, with every run of separator characters replaced by one space.
QString foldedCollapsed(QStringView text, bool (*isSeparator)(char32_t));

// A folded text with the set of its character trigrams, for fast rejection.
class FoldedText final {
public:
    explicit FoldedText(QString folded);
    // False only when `needle` (folded and collapsed the same way) cannot occur in the text.
    bool mayContain(QStringView needle) const;

private:
    QString m_text;
    std::vector<std::uint64_t> m_bits;
};

} // namespace tovik::prefilter
