#pragma once

#include "core/product_data/name_tagger.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace tovik {

// Replaces personal details in the texts of one sample by numbered placeholders
// ("[Name 1]", "[Email 2]", "/[Path]" after a web address's host). Numbering holds
// across the texts passed together in one batch call and starts again with the next.
class Pseudonymizer {
public:
    enum class Kind { name, email, phone, card, id, address, handle };
    static QString rawValue(Kind kind); // "Name", "Email", "Phone", "Card", "ID", "Address", "Handle"
    static std::optional<Kind> kindFromRawValue(const QString& text);

    // The texts of one sample, scrubbed with one numbering; absent entries stay absent.
    static QList<std::optional<QString>> scrub(const QList<std::optional<QString>>& texts);
    static QList<std::optional<QString>> scrub(const QList<std::optional<QString>>& texts, const NameTagger& tagger);

    Pseudonymizer();
    explicit Pseudonymizer(const NameTagger& tagger);

    // One text, adding what it finds to the tables.
    QString scrubText(const QString& text);
    // Every known name and name part (over two characters) replaced as a whole word.
    QString knownNames(const QString& text) const;

    static bool luhn(const QString& digits);

private:
    QString replaceSenders(const QString& text);
    QString replacePattern(const QString& text, const class IcuRegex& pattern, Kind kind);
    static QString replaceURLs(const QString& text);
    QString replaceNumbers(const QString& text);
    QString replaceNames(const QString& text);
    QString placeholder(const QString& value, Kind kind);
    QString namePlaceholder(const QString& name);

    const NameTagger* m_tagger;
    QMap<Kind, QHash<QString, int>> m_assigned;
    QHash<QString, int> m_nameParts;
};

} // namespace tovik
