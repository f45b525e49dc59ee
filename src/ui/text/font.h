#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

namespace tovik::ui {

enum class FontWeight : std::uint8_t { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
enum class FontDesign : std::uint8_t { Default, Monospaced, Serif, Rounded };

// A font as the views name it: the system face in a weight and design, or a named
// face (a PostScript name such as "GeistMono-Medium") with the system face as its
// fall-back. Sizes are in points, which the kit draws one to one as logical pixels.
class Font {
public:
    Font() = default;
    static Font system(double size, FontWeight weight = FontWeight::Regular,
                       FontDesign design = FontDesign::Default);
    static Font custom(const QString& postScriptName, double size);

    Font weight(FontWeight w) const;
    Font italic(bool on = true) const;
    Font monospacedDigit(bool on = true) const;
    Font withSize(double size) const;

    double size() const { return m_size; }
    FontWeight fontWeight() const { return m_weight; }
    FontDesign design() const { return m_design; }
    const QString& face() const { return m_face; }
    bool isItalic() const { return m_italic; }
    bool hasMonospacedDigits() const { return m_monoDigits; }

    // The Qt font, resolved once per distinct font and cached.
    QFont qfont() const;

    bool operator==(const Font&) const = default;

private:
    QString m_face;
    double m_size = 13;
    FontWeight m_weight = FontWeight::Regular;
    FontDesign m_design = FontDesign::Default;
    bool m_italic = false;
    bool m_monoDigits = false;
};

namespace fonts {

// Registers every .ttf/.otf file of a folder for this process; returns how many loaded.
int registerFolder(const QString& folder);
// True when a face of that PostScript name ("Satoshi-Regular") can be made.
bool hasFace(const QString& postScriptName);
// The families behind each design: Inter, Geist Mono and EB Garamond when installed.
QString familyFor(FontDesign design);
QFont::Weight qtWeight(FontWeight w);

} // namespace fonts

} // namespace tovik::ui
