#include "app/components/page_banners.h"

#include <QTextBoundaryFinder>

#include "app/components/banner_glass.h"
#include "app/components/floating_piece.h"
#include "app/components/mini_pill.h"
#include "app/components/on_art_palette.h"
#include "app/design/svg_icon.h"
#include "core/settings/setting_enums.h"
#include "core/settings/tovik_settings.h"

namespace tovik::components {

using namespace tovik::ui;
using design::SVGIcon;

namespace PageBanners {

namespace {

// Where each grapheme of a text starts, and the text's end.
std::vector<qsizetype> graphemeBounds(const QString& text)
{
    std::vector<qsizetype> bounds;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = 0; p != -1; p = f.toNextBoundary())
        bounds.push_back(p);
    return bounds;
}

View pieces(std::vector<View> list)
{
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = list[i].id(QString::number(i));
    return ZStack(Alignment::topLeading(), std::move(list));
}

View chip(const QString& text, bool italic)
{
    return GlassChip(StyledText(text), italic, 15, 40, std::nullopt);
}

} // namespace

QString shorten(const QString& text, int limit)
{
    const std::vector<qsizetype> bounds = graphemeBounds(text);
    const int count = int(bounds.size()) - 1;
    if (count <= limit)
        return text;
    return text.left(bounds[size_t(limit - 1)]) + QStringLiteral("…");
}

QString keyName()
{
    return displayName(TovikSettings::triggerKey());
}

GalleryBanner commandMode(std::function<void()> onClose)
{
    const QString key = keyName();
    GalleryBanner b;
    b.art = {QStringLiteral("orvane"), {0.72, 0.3}};
    b.headline = QStringLiteral("Say what to do. It happens *where you are*.");
    b.line = QStringLiteral("Select text, hold ") + key + QStringLiteral(" and control, and ask. Or ask about the window you’re in.");
    b.closeLabel = QStringLiteral("Dismiss");
    b.onClose = std::move(onClose);
    const double extra = glassKeycapFit(key, 64, 20).width - 64;
    b.visual = pieces({
        Floating(20, 40, 0, true, GlassKeycap(key, 64, 20)),
        Floating(96 + extra, 40, 0.6, true, GlassKeycap(QStringLiteral("control"), 110, 17)),
        Floating(230 + extra, 30, 2, true, GlassApp(QStringLiteral("Mail"), 52)),
        Floating(250 + extra, 112, 3, true, GlassApp(QStringLiteral("Slack"), 46)),
        Floating(150, 134, 0, false, MiniPill{true, std::nullopt}.body()),
    });
    return b;
}

GalleryBanner snippets(const std::vector<std::pair<QString, QString>>& pairs, std::optional<BannerButtonSpec> primary,
                       std::function<void()> onClose)
{
    GalleryBanner b;
    b.art = {QStringLiteral("orvane"), {0.06, 0.7}};
    b.headline = QStringLiteral("Say a cue. Get the *whole* thing.");
    b.line = QStringLiteral("Save the text you type all the time, then say its cue and Tovik drops it in.");
    b.primary = std::move(primary);
    b.closeLabel = QStringLiteral("Dismiss");
    b.onClose = std::move(onClose);
    std::vector<View> list;
    for (size_t i = 0; i < std::min<size_t>(pairs.size(), 2); ++i) {
        const double bx = i == 0 ? 10 : 40;
        const double by = i == 0 ? 40 : 112;
        const double d = 2.0 * double(i);
        list.push_back(Floating(bx, by, d, true, chip(QStringLiteral("“") + shorten(pairs[i].first, 16) + QStringLiteral("”"), true)));
        list.push_back(Floating(bx + 168, by + 12, 0, false, design::CalmIcon(SVGIcon::arrowRight(), 16, 1.8).foregroundStyle(OnArt::quiet)));
        list.push_back(Floating(bx + 198, by, d + 0.4, true, chip(shorten(pairs[i].second, 18), false)));
    }
    b.visual = pieces(std::move(list));
    return b;
}

GalleryBanner dictionary(const QStringList& words, std::optional<View> buttons, std::function<void()> onClose)
{
    static constexpr std::array<std::pair<double, double>, 5> spots{{{30, 30}, {150, 22}, {250, 70}, {60, 96}, {170, 140}}};
    GalleryBanner b;
    b.art = {QStringLiteral("violet"), {0.2, 0.6}};
    b.headline = QStringLiteral("Tovik spells the way *you* do.");
    b.line = QStringLiteral("Names, brands and the words only you use come out right in every app.");
    b.actions = std::move(buttons);
    b.closeLabel = QStringLiteral("Dismiss");
    b.onClose = std::move(onClose);
    std::vector<View> list;
    for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 5); ++i) {
        const auto [x, y] = spots[size_t(i)];
        list.push_back(Floating(x, y, 0.8 * double(i), true, chip(shorten(words[i], 14), false)));
    }
    b.visual = pieces(std::move(list));
    return b;
}

} // namespace PageBanners

} // namespace tovik::components
