#include "ui/text/font.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <array>
#include <optional>

Q_GUI_EXPORT int qt_defaultDpiY();

namespace tovik::ui {

namespace {

QString squash(QString s)
{
    s.remove(u' ');
    s.remove(u'-');
    return s.toLower();
}

QMutex& fontMutex()
{
    static QMutex m;
    return m;
}

// Family and style of a PostScript name, looked up in the font database.
std::optional<std::pair<QString, QString>> findFace(const QString& postScriptName)
{
    const qsizetype dash = postScriptName.indexOf(u'-');
    const QString family = squash(dash < 0 ? postScriptName : postScriptName.left(dash));
    const QString style = squash(dash < 0 ? QStringLiteral("Regular") : postScriptName.mid(dash + 1));
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families) {
        if (squash(f) != family)
            continue;
        const QStringList styles = QFontDatabase::styles(f);
        for (const QString& st : styles)
            if (squash(st) == style)
                return std::make_pair(f, st);
    }
    return std::nullopt;
}

QString firstInstalled(std::initializer_list<const char16_t*> candidates, const QString& fallback)
{
    const QStringList families = QFontDatabase::families();
    for (const char16_t* c : candidates) {
        const QString name = QString::fromUtf16(c);
        for (const QString& f : families)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return f;
    }
    return fallback;
}

} // namespace

namespace fonts {

int registerFolder(const QString& folder)
{
    int loaded = 0;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
    for (const QString& f : files)
        if (QFontDatabase::addApplicationFont(QDir(folder).filePath(f)) >= 0)
            ++loaded;
    return loaded;
}

bool hasFace(const QString& postScriptName)
{
    return findFace(postScriptName).has_value();
}

QString familyFor(FontDesign design)
{
    switch (design) {
    case FontDesign::Monospaced:
        return firstInstalled({u"Geist Mono", u"DejaVu Sans Mono", u"Liberation Mono"},
                              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    case FontDesign::Serif:
        return firstInstalled({u"EB Garamond", u"Georgia", u"DejaVu Serif"}, QStringLiteral("serif"));
    case FontDesign::Default:
    case FontDesign::Rounded:
        break;
    }
    return firstInstalled({u"Inter", u"DejaVu Sans"}, QStringLiteral("sans-serif"));
}

QFont::Weight qtWeight(FontWeight w)
{
    static constexpr std::array<QFont::Weight, 9> table = {
        QFont::ExtraLight, QFont::Thin, QFont::Light,     QFont::Normal, QFont::Medium,
        QFont::DemiBold,   QFont::Bold, QFont::ExtraBold, QFont::Black};
    return table[size_t(w)];
}

} // namespace fonts

Font Font::system(double size, FontWeight weight, FontDesign design)
{
    Font f;
    f.m_size = size;
    f.m_weight = weight;
    f.m_design = design;
    return f;
}

Font Font::custom(const QString& postScriptName, double size)
{
    Font f;
    f.m_face = postScriptName;
    f.m_size = size;
    return f;
}

Font Font::weight(FontWeight w) const
{
    Font f = *this;
    f.m_weight = w;
    return f;
}

Font Font::italic(bool on) const
{
    Font f = *this;
    f.m_italic = on;
    return f;
}

Font Font::monospacedDigit(bool on) const
{
    Font f = *this;
    f.m_monoDigits = on;
    return f;
}

Font Font::withSize(double size) const
{
    Font f = *this;
    f.m_size = size;
    return f;
}

namespace {

// What a Qt font is made from: every field of ours but the digits' widths, which the layout
// sets apart. Hashed as it is: a key formatted into text cost more than the lookup it served.
struct QFontKey {
    QString face;
    double size;
    FontWeight weight;
    FontDesign design;
    bool italic;
    bool operator==(const QFontKey&) const = default;
};

size_t qHash(const QFontKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.face, k.size, int(k.weight), int(k.design), k.italic);
}

} // namespace

QFont Font::qfont() const
{
    const QFontKey key{m_face, m_size, m_weight, m_design, m_italic};
    QMutexLocker lock(&fontMutex());
    static QHash<QFontKey, QFont> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QFont f;
    std::optional<std::pair<QString, QString>> face;
    if (!m_face.isEmpty())
        face = findFace(m_face);
    if (face) {
        f = QFontDatabase::font(face->first, face->second, 12);
        f.setItalic(m_italic || f.italic());
    } else {
        f = QFont(fonts::familyFor(m_design));
        f.setWeight(fonts::qtWeight(m_weight));
        f.setItalic(m_italic);
    }
    // A point of ours is one logical pixel: Qt turns point sizes into pixels at the
    // default resolution, which every surface of the kit shares.
    f.setPointSizeF(m_size * 72.0 / qt_defaultDpiY());
    // Unhinted outlines measure the same at every scale, on screen and offscreen.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    cache.insert(key, f);
    return f;
}

} // namespace tovik::ui
