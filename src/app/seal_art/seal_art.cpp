#include "app/seal_art/seal_art.h"

#include <QHash>
#include <cmath>

#include "app/design/svg_icon.h"
#include "core/insights/calendar.h"
#include "ui/draw/shape.h"

namespace tovik::seal_art {

using ui::Color;

namespace {

Color hex(const char* rgb) { return Color::hex(QString::fromLatin1(rgb)); }

QHash<QString, Spec> buildSpecs()
{
    const auto s = [](Shape shape, Material material, const char* motif, double width) {
        Spec spec;
        spec.shape = shape;
        spec.material = material;
        spec.motif = QString::fromLatin1(motif);
        spec.motifWidth = width;
        return spec;
    };
    QHash<QString, Spec> t;
    t.insert(QStringLiteral("first-words"), s(Shape::coin, Material::bronze, "M19 36 A13 13 0 0 1 45 36 M32 40 L32 40.01", 3.0));
    Spec thousand = s(Shape::coin, Material::silver, "M23 39 V25 L32 34 L41 25 V39", 2.6);
    thousand.laurel = true;
    t.insert(QStringLiteral("thousand"), thousand);
    t.insert(QStringLiteral("no-hands"), s(Shape::coin, Material::jade, "M17 33 C21 24 25 24 28 33 S35 42 39 33 S45 24 47 30", 2.6));
    Spec streak3 = s(Shape::medal, Material::bronze, "M26 26 V38 M32 26 V38 M38 26 V38", 2.6);
    streak3.ribbon = Ribbon::mint;
    t.insert(QStringLiteral("streak-3"), streak3);
    Spec streak7 = s(Shape::medal, Material::silver, "M20.5 26 L25 38 L29.5 26 M35.5 26 V38 M41.5 26 V38", 2.6);
    streak7.ribbon = Ribbon::teal;
    t.insert(QStringLiteral("streak-7"), streak7);
    Spec streak30 = s(Shape::medal, Material::gold,
                      "M18 26 L23 38 M23 26 L18 38 M29.5 26 L34.5 38 M34.5 26 L29.5 38 M41 26 L46 38 M46 26 L41 38", 2.2);
    streak30.ribbon = Ribbon::royal;
    streak30.laurel = true;
    t.insert(QStringLiteral("streak-30"), streak30);
    const auto stamp = [&](const char* motif, double width, const char* field, const char* ink) {
        Spec spec = s(Shape::stamp, Material::silver, motif, width);
        spec.field = hex(field);
        spec.fieldInk = hex(ink);
        return spec;
    };
    t.insert(QStringLiteral("monologue"),
             stamp("M20 32 V32.01 M24 28 V36 M28 23 V41 M32 26 V38 M36 21 V43 M40 26 V38 M44 30 V34", 2.2, "#0E4A44", "#FFFFFF"));
    t.insert(QStringLiteral("hundredth"),
             stamp("M21 27.5 L24 25 V39 M28 32 A3.3 6.6 0 1 0 34.6 32 A3.3 6.6 0 1 0 28 32 M37 32 A3.3 6.6 0 1 0 43.6 32 "
                   "A3.3 6.6 0 1 0 37 32",
                   2.0, "#E9DDC3", "#3A2E1C"));
    t.insert(QStringLiteral("everywhere"),
             stamp("M19 21 H33 V30 H19 Z M25 27.5 H39 V36.5 H25 Z M31 34 H45 V43 H31 Z", 1.6, "#34465C", "#FFFFFF"));
    t.insert(QStringLiteral("clean-take"),
             stamp("M21 27 V32.5 A3.5 3.5 0 0 0 28 32.5 V27 M31 37 V27 M31 30 A3 3 0 0 1 37 30 V37 M37 30 A3 3 0 0 1 43 30 "
                   "V37 M18 31.5 H46",
                   1.8, "#B8664F", "#FFFFFF"));
    Spec tongues = s(Shape::hex, Material::porcelain, "", 0);
    tongues.motif2 = QStringLiteral("M15 19 H31 V30 H22 L18 34 V30 H15 Z");
    tongues.motif2Color = hex("#0E4A44");
    tongues.extra = QStringLiteral("M33 28 H49 V39 H46 V43.5 L41.5 39 H33 Z");
    tongues.extraColor = hex("#C8735A");
    t.insert(QStringLiteral("both-tongues"), tongues);
    Spec owl = s(Shape::hex, Material::night, "M45 20.5 L45 20.51 M49.5 28 L49.5 28.01 M43 14 L43 14.01", 2.4);
    owl.motif2 = QStringLiteral("M37 19 A14 14 0 1 0 45 41 A11 11 0 1 1 37 19 Z");
    owl.motif2Color = hex("#F6E7B2");
    t.insert(QStringLiteral("night-owl"), owl);
    Spec bird = s(Shape::hex, Material::dawn, "M32 17 V21 M20 22 L22.8 24.8 M44 22 L41.2 24.8 M15 33 H19 M45 33 H49 M15 44 H49", 1.8);
    bird.motif2 = QStringLiteral("M19 40 A13 13 0 0 1 45 40 Z");
    bird.motif2Color = Color::white();
    t.insert(QStringLiteral("early-bird"), bird);
    Spec carpe = s(Shape::burst16, Material::obsidian,
                   "M24 19 H40 M24 45 H40 M26 19 C26 29 32 30 32 32 C32 34 26 35 26 45 M38 19 C38 29 32 30 32 32 C32 34 38 35 38 45",
                   1.8);
    carpe.motif2 = QStringLiteral("M28.5 42 Q32 37 35.5 42 Z");
    carpe.motif2Color = hex("#E6C57E");
    t.insert(QStringLiteral("carpe-diem"), carpe);
    Spec sesame = s(Shape::burst10, Material::plum, "", 0);
    sesame.motif2 = QStringLiteral("M32 20.5 A6 6 0 1 0 32.01 20.5 Z M29 29 L35 29 L34 43 L30 43 Z");
    sesame.motif2Color = hex("#F0D9A0");
    t.insert(QStringLiteral("open-sesame"), sesame);
    t.insert(QStringLiteral("to-be"), s(Shape::burst16, Material::plum,
                                        "M26.6 26.4 A5.6 5.6 0 1 1 35.2 31.1 C33.2 32.4 32 33.6 32 36.2 M32 41.6 L32 41.61", 2.6));
    Spec elementary = s(Shape::burst10, Material::obsidian, "", 2.4);
    elementary.motif = design::SVGIcon::circle(29.5, 29.5, 7.5) + QStringLiteral(" M35 35 L41.5 41.5");
    t.insert(QStringLiteral("elementary"), elementary);
    Spec houston = s(Shape::burst16, Material::obsidian, "M29.6 40 L32 45 L34.4 40", 1.6);
    houston.motif2 = QStringLiteral("M32 16.5 C36.6 20.5 38.2 27 37 35.5 H27 C25.8 27 27.4 20.5 32 16.5 Z M27.2 29.5 L22.8 37.5 "
                                    "L27.6 36.4 Z M36.8 29.5 L41.2 37.5 L36.4 36.4 Z");
    houston.motif2Color = hex("#E6C57E");
    houston.extra = design::SVGIcon::circle(32, 26.5, 2.4);
    houston.extraColor = hex("#1B1E20");
    t.insert(QStringLiteral("houston"), houston);
    return t;
}

std::vector<ui::GradientStop> band(const Color& base, const Color& stripe, std::initializer_list<std::pair<double, double>> stripes)
{
    std::vector<ui::GradientStop> out{{base, 0}};
    for (const auto& [from, to] : stripes) {
        out.push_back({base, from});
        out.push_back({stripe, from});
        out.push_back({stripe, to});
        out.push_back({base, to});
    }
    out.push_back({base, 1});
    return out;
}

} // namespace

const Spec& spec(const QString& id)
{
    static const QHash<QString, Spec> specs = buildSpecs();
    static const Spec fallback;
    const auto it = specs.constFind(id);
    return it == specs.constEnd() ? fallback : *it;
}

QString scallop(int n, double r)
{
    const auto pt = [r](double a) {
        return QString::asprintf("%.2f %.2f", 32 + r * std::cos(a), 32 + r * std::sin(a));
    };
    QString path = QStringLiteral("M") + pt(-M_PI / 2);
    const double rho = 0.62 * M_PI * r / std::max(n, 1);
    for (int i = 1; i <= n; ++i)
        path += QString::asprintf(" A%.2f %.2f 0 0 1 ", rho, rho) + pt(2 * M_PI * i / n - M_PI / 2);
    return path + QStringLiteral(" Z");
}

QString star(int n, double outer, double inner)
{
    QStringList points;
    for (int k = 0; k < 2 * n; ++k) {
        const double radius = k % 2 == 0 ? outer : inner;
        const double a = k * M_PI / n - M_PI / 2;
        points.append(QString::asprintf("%.2f %.2f", 32 + radius * std::cos(a), 32 + radius * std::sin(a)));
    }
    return QStringLiteral("M") + points.join(QStringLiteral(" L")) + QStringLiteral(" Z");
}

QPainterPath outline(Shape shape)
{
    switch (shape) {
    case Shape::coin:
        return ui::parseSvgPath(design::SVGIcon::circle(32, 32, 28));
    case Shape::medal:
        return ui::parseSvgPath(design::SVGIcon::circle(32, 27, 22));
    case Shape::stamp:
        return ui::parseSvgPath(scallop(20, 28.5));
    case Shape::hex:
        return ui::parseSvgPath(QStringLiteral("M61 32 L46.5 57.1 L17.5 57.1 L3 32 L17.5 6.9 L46.5 6.9 Z"));
    case Shape::burst16:
        return ui::parseSvgPath(star(16, 30.5, 25.5));
    case Shape::burst10:
        return ui::parseSvgPath(star(10, 30.5, 22.5));
    }
    return {};
}

std::vector<ui::GradientStop> stops(Material material)
{
    switch (material) {
    case Material::bronze: return {{hex("#E8B784"), 0}, {hex("#B07A49"), 0.55}, {hex("#6E4426"), 1}};
    case Material::silver: return {{hex("#F4F7F8"), 0}, {hex("#C2CACE"), 0.55}, {hex("#7C868B"), 1}};
    case Material::gold: return {{hex("#FBE6A8"), 0}, {hex("#D9AE52"), 0.5}, {hex("#8E6624"), 1}};
    case Material::jade: return {{hex("#6FF2C9"), 0}, {hex("#22C99A"), 0.55}, {hex("#0A6B52"), 1}};
    case Material::porcelain: return {{hex("#FCF9F2"), 0}, {hex("#D3CAB7"), 1}};
    case Material::night: return {{hex("#2F5E8C"), 0}, {hex("#0C1D31"), 1}};
    case Material::dawn: return {{hex("#FBD594"), 0}, {hex("#EE9A6A"), 0.6}, {hex("#C45F4A"), 1}};
    case Material::obsidian: return {{hex("#40464A"), 0}, {hex("#0B0C0D"), 1}};
    case Material::plum: return {{hex("#5A4A6E"), 0}, {hex("#1D1626"), 1}};
    }
    return {};
}

Color glyph(Material material)
{
    switch (material) {
    case Material::bronze: return hex("#FFF2E2");
    case Material::silver: return hex("#2B2F32");
    case Material::gold: return hex("#4A3410");
    case Material::jade: return Color::white();
    case Material::porcelain: return hex("#0E4A44");
    case Material::night: return hex("#F6E7B2");
    case Material::dawn: return Color::white();
    case Material::obsidian: return hex("#E6C57E");
    case Material::plum: return hex("#F0D9A0");
    }
    return Color::white();
}

bool dark(Material material)
{
    return material == Material::night || material == Material::obsidian || material == Material::plum;
}

std::vector<ui::GradientStop> stops(Ribbon ribbon)
{
    switch (ribbon) {
    case Ribbon::mint: return band(hex("#16A57E"), hex("#E9FFF6"), {{0.42, 0.58}});
    case Ribbon::teal: return band(hex("#0E4A44"), hex("#45F0BC"), {{0.3, 0.4}, {0.6, 0.7}});
    case Ribbon::royal: return band(hex("#0A3631"), hex("#E9C878"), {{0.25, 0.35}, {0.65, 0.75}});
    }
    return {};
}

QString line(const Badge& badge)
{
    static const QHash<QString, QString> lines = {
        {QStringLiteral("first-words"), QStringLiteral("Where it all starts.")},
        {QStringLiteral("thousand"), QStringLiteral("A thousand words, said out loud.")},
        {QStringLiteral("no-hands"), QStringLiteral("Talked without holding a key.")},
        {QStringLiteral("streak-3"), QStringLiteral("Three days in a row.")},
        {QStringLiteral("streak-7"), QStringLiteral("A whole week, out loud.")},
        {QStringLiteral("streak-30"), QStringLiteral("Thirty days in a row.")},
        {QStringLiteral("monologue"), QStringLiteral("Five minutes without stopping.")},
        {QStringLiteral("hundredth"), QStringLiteral("One hundred dictations.")},
        {QStringLiteral("everywhere"), QStringLiteral("One voice, many windows.")},
        {QStringLiteral("clean-take"), QStringLiteral("A long one, not a single filler.")},
        {QStringLiteral("both-tongues"), QStringLiteral("English and Spanish, one breath.")},
        {QStringLiteral("night-owl"), QStringLiteral("Words after midnight.")},
        {QStringLiteral("early-bird"), QStringLiteral("Words before seven.")},
    };
    return lines.value(badge.id, badge.note);
}

std::optional<QString> more(const Badge& badge)
{
    static const QHash<QString, QString> second = {
        {QStringLiteral("streak-3"), QStringLiteral("A habit, beginning.")},
        {QStringLiteral("streak-7"), QStringLiteral("Seven days in a row.")},
        {QStringLiteral("streak-30"), QStringLiteral("And the streak held.")},
    };
    const auto it = second.constFind(badge.id);
    return it == second.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QString roman(int n)
{
    static const std::pair<int, const char*> table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                        {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                        {5, "V"},    {4, "IV"},   {1, "I"}};
    QString out;
    for (const auto& [value, numeral] : table)
        while (n >= value) {
            out += QString::fromLatin1(numeral);
            n -= value;
        }
    return out;
}

QString ring(const BadgeState& state)
{
    if (state.earnedAt) {
        const QString unit = state.badge.title.toUpper() + QStringLiteral(" · TOVIK · ") +
                             roman(Calendar().fields(*state.earnedAt).year) + QStringLiteral(" · SAID ALOUD · ");
        return unit.repeated(2);
    }
    if (state.badge.secret())
        return QStringLiteral("UNSAID · NO HINTS · ").repeated(3);
    return (state.badge.title.toUpper() + QStringLiteral(" · NOT YET · ")).repeated(3);
}

} // namespace tovik::seal_art
