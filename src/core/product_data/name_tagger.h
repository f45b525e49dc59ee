#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace tovik {

// Finds personal names in a text. The words of a multi-word name come as one range.
class NameTagger {
public:
    using Range = std::pair<qsizetype, qsizetype>; // UTF-16 [start, end)

    virtual ~NameTagger() = default;
    // The personal names, in reading order, without overlaps.
    virtual QList<Range> personalNames(const QString& text) const = 0;
};

// Our own tagger: a capitalised word from a list of given names (or any capitalised word
// after a title such as "Dr."), joined with the capitalised words and name particles
// that follow it.
class ListNameTagger final : public NameTagger {
public:
    QList<Range> personalNames(const QString& text) const override;

    static const ListNameTagger& shared();
    // The lower-case given names it knows.
    static bool isGivenName(const QString& lowerWord);
};

} // namespace tovik
