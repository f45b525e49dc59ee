#pragma once

#include <QSet>
#include <QString>

// The word lists of our name tagger, all lower case.
namespace tovik::GivenNames {

const QSet<QString>& all();
// Words before a name ("dr", "mrs", "señora"), without their full stop.
const QSet<QString>& titles();
// Small words inside a family name ("de", "van", "von").
const QSet<QString>& particles();

} // namespace tovik::GivenNames
