#include "app/home/stage_visuals.h"

#include "app/components/banner_glass.h"
#include "app/components/floating_piece.h"
#include "app/components/mini_pill.h"
#include "app/components/on_art_palette.h"
#include "app/components/page_banners.h"
#include "app/design/typography.h"
#include "app/design/type_scale.h"
#include "core/settings/tovik_settings.h"
#include "core/text/text_settings.h"
#include "ui/text/text_view.h"

#include <array>

namespace tovik::StageVisuals {

using namespace tovik::ui;
using namespace tovik::components;

namespace {

View pieces(std::vector<View> list)
{
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = list[i].id(QString::number(i));
    return ZStack(Alignment::topLeading(), std::move(list));
}

View chip(const StyledText& text, bool italic = false, double size = 15, double height = 40,
          std::optional<design::SVGIcon> icon = std::nullopt)
{
    return GlassChip(text, italic, size, height, std::move(icon));
}

StyledText bold(const QString& text)
{
    return StyledText(text).bold();
}

// The key's cap width (64 points, or more for a long key name).
double capWidth()
{
    return glassKeycapFit(triggerLabel(), 64, 20).width;
}

View keycap()
{
    return GlassKeycap(triggerLabel(), 64, 20);
}

View pill(bool spark)
{
    return MiniPill{spark, std::nullopt}.body();
}

View nextUpdateChip(qint64 words)
{
    return chip(StyledText(QStringLiteral("Next update at ")) + bold(grouped(nextUpdateAt(words))));
}

} // namespace

QStringList dictionaryWords(const QStringList& dictionary)
{
    if (dictionary.size() >= 3)
        return dictionary.mid(0, 4);
    return {QStringLiteral("Kraków"), QStringLiteral("Saoirse"), QStringLiteral("Kubernetes"), QStringLiteral("Nwachukwu")};
}

View profile(qint64 words)
{
    return pieces({
        Floating(40, 40, 0, true, chip(bold(grouped(words)) + StyledText(QStringLiteral(" words in")))),
        Floating(90, 104, 2, true, chip(StyledText(QStringLiteral("One minute, one reveal")))),
        Floating(120, 172, 0, false, pill(false)),
    });
}

View progress(const StageProgress& progress)
{
    const qint64 left = std::max<qint64>(0, 2000 - progress.unlock.words);
    return pieces({
        Floating(48, 64, 0, true, keycap()),
        Floating(132 + capWidth() - 64, 70, 1, true, chip(bold(grouped(left)) + StyledText(QStringLiteral(" to go")))),
        Floating(120, 150, 0, false, pill(false)),
    });
}

View news()
{
    return pieces({
        Floating(40, 40, 0, true, GlassApp(QStringLiteral("Chrome"), 60)),
        Floating(128, 92, 1.6, true, GlassApp(QStringLiteral("Mail"), 52)),
        Floating(200, 34, 3.2, true, GlassApp(QStringLiteral("Notes"), 48)),
        Floating(196, 150, 2.4, true, chip(StyledText(QStringLiteral("new")), false, 13, 30)),
    });
}

View milestone(const StageMilestone& milestone)
{
    // A chip left out keeps its place empty.
    std::vector<View> list;
    if (milestone.facts.minutesSavedAll > 0)
        list.push_back(Floating(40, 34, 0, true,
                                chip(bold(StageMilestone::duration(milestone.share())) +
                                     StyledText(QStringLiteral(" not spent typing")))));
    if (milestone.facts.wpm)
        list.push_back(Floating(96, 92, 2, true,
                                chip(bold(QString::number(*milestone.facts.wpm)) + StyledText(QStringLiteral(" words a minute")))));
    if (milestone.revealed)
        list.push_back(Floating(30, 150, 4, true, nextUpdateChip(milestone.facts.allTimeWords)));
    return pieces(std::move(list));
}

View tip(HomeStage::Tip tip, const HomeFacts& facts)
{
    using HomeStage::Tip;
    switch (tip) {
    case Tip::handsFree: {
        const View twice = ZStack(Alignment::center(), {BannerGlass(std::nullopt, OnArt::glassTint.alpha),
                                                        Text(QStringLiteral("2×"))
                                                            .font(design::Fonts::calmLabelBold())
                                                            .foregroundStyle(OnArt::text)})
                               .frame(40, 40);
        // Two caps side by side while they fit the 280-point art; wider caps step down.
        const double w = capWidth();
        if (48 + 2 * w + 20 + 8 + 40 <= 280)
            return pieces({
                Floating(48, 64, 0, true, keycap()),
                Floating(48 + w + 20, 64, 0.6, true, keycap()),
                Floating(48 + 2 * w + 38, 76, 3, true, twice),
            });
        return pieces({
            Floating(16, 24, 0, true, keycap()),
            Floating(16 + w / 2, 104, 0.6, true, keycap()),
            Floating(16 + w / 2 + w + 8, 116, 3, true, twice),
        });
    }
    case Tip::dictionary: {
        static constexpr std::array<std::pair<double, double>, 4> spots{{{30, 30}, {150, 22}, {60, 96}, {170, 140}}};
        const QStringList words = dictionaryWords(TovikSettings::dictionary());
        std::vector<View> list;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const auto [x, y] = spots[size_t(i)];
            list.push_back(Floating(x, y, 0.8 * double(i), true, chip(StyledText(PageBanners::shorten(words[i], 14)))));
        }
        return pieces(std::move(list));
    }
    case Tip::commandMode:
        return pieces({
            Floating(70, 26, 0, true, GlassApp(QStringLiteral("Mail"), 66)),
            Floating(170, 70, 2, true, GlassApp(QStringLiteral("Slack"), 54)),
            Floating(28, 126, 3.4, true,
                     chip(StyledText(QStringLiteral("\u201Cmake it warmer\u201D")), true, 15, 40, bannerSpark())),
            Floating(150, 186, 0, false, pill(true)),
        });
    case Tip::snippets: {
        const QList<Snippet> snippets = TovikSettings::snippets();
        const QString cue = snippets.isEmpty() ? QStringLiteral("my LinkedIn") : snippets.first().trigger;
        const QString text = snippets.isEmpty() ? QStringLiteral("linkedin.com/in/your-name") : snippets.first().text;
        return pieces({
            Floating(10, 50, 0, true,
                     chip(StyledText(QStringLiteral("\u201C") + PageBanners::shorten(cue, 16) + QStringLiteral("\u201D")), true)),
            Floating(70, 120, 1, true, chip(StyledText(PageBanners::shorten(text, 22)))),
        });
    }
    case Tip::invite:
        return pieces({
            Floating(60, 40, 0, true, GlassApp(QStringLiteral("Messages"), 60)),
            Floating(150, 70, 1.6, true, GlassApp(QStringLiteral("WhatsApp"), 52)),
        });
    case Tip::nextUpdate:
        break;
    }
    return pieces({
        Floating(40, 50, 0, true, nextUpdateChip(facts.allTimeWords)),
        Floating(110, 140, 0, false, pill(false)),
    });
}

} // namespace tovik::StageVisuals
