#pragma once

#include <QString>

namespace tovik::render {

// The one made-up user a render set shows when it needs the user's own name: the person
// running the set never appears in its pictures. Sets whose sample data name another
// user (the home set's, the posters') keep theirs.
inline QString sampleFullName()
{
    return QStringLiteral("Tamsel Varga");
}

inline QString sampleEmail()
{
    return QStringLiteral("tamsel@example.com");
}

} // namespace tovik::render
