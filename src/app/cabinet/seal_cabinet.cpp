#include "app/cabinet/seal_cabinet.h"

#include "app/cabinet/seal_detail.h"
#include "app/cabinet/seal_tile.h"
#include "app/cabinet/cabinet_palette.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"
#include "ui/view/scroll_to.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

const QList<SealCabinet::Family>& SealCabinet::families()
{
    using K = Badge::Kind;
    static const QList<Family> list = {
        {QStringLiteral("Firsts"), QStringLiteral("Bronze coins"), {K::firsts}},
        {QStringLiteral("Streaks"), QStringLiteral("Enamel medals"), {K::streaks}},
        {QStringLiteral("Craft"), QStringLiteral("Silver stamps"), {K::craft}},
        {QStringLiteral("Languages and hours"), QStringLiteral("Porcelain and night"), {K::languages, K::hours}},
        {QStringLiteral("Secret"), QStringLiteral("Obsidian and gold"), {K::secret}},
    };
    return list;
}

std::optional<BadgeState> SealCabinet::current(const QList<BadgeState>& states, const std::optional<QString>& selected)
{
    if (selected)
        for (const BadgeState& state : states)
            if (state.id() == *selected)
                return state;
    const BadgeState* latest = nullptr;
    for (const BadgeState& state : states)
        if (state.earnedAt && (!latest || *state.earnedAt > *latest->earnedAt))
            latest = &state;
    if (latest)
        return *latest;
    if (states.isEmpty())
        return std::nullopt;
    return states.first();
}

namespace {

View tray(const SealCabinet::Family& family, const QList<BadgeState>& members, const QString& currentId,
          const Binding<std::optional<QString>>& selected)
{
    return Lazy([=](const LayoutContext&) {
        std::vector<View> tiles;
        for (const BadgeState& state : members) {
            const QString id = state.id();
            tiles.push_back(SealTile(state, id == currentId,
                                     [selected = animated(selected, Animation::easeOut(0.15)), id] { selected.set(id); })
                                .id(id));
        }
        const View label = VStack(HAlign::Leading, 2,
                                  {Text(family.name).font(Fonts::calmCaptionBold()).foregroundStyle(Calm::text1()).fixedSize(false, true),
                                   Text(family.material).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).fixedSize(false, true)})
                               .frame({.minWidth = 104, .maxWidth = 104, .alignment = Alignment::leading()});
        const View flow = CustomLayout(std::make_shared<TileFlow>(8), std::move(tiles))
                              .frame({.minWidth = 100, .maxWidth = kInfinity, .alignment = Alignment::leading()});
        return HStack(VAlign::Center, 20, {label, flow})
            .padding(EdgeInsets{14, 20, 14, 20})
            .background(Shape::roundedRect(16).fill(Calm::raised()))
            .overlay(Shape::roundedRect(16).strokeBorder(Calm::hairline(), StrokeStyle{.lineWidth = 1}))
            .overlay(Shape::roundedRect(16)
                         .strokeBorder(CabinetPalette::caseLight, StrokeStyle{.lineWidth = 1})
                         .padding(Edge::Top, 1)
                         .mask(ColorView(CabinetPalette::caseLightMask).frame(std::nullopt, 3).frame({.maxHeight = kInfinity, .alignment = Alignment::top()}))
                         .allowsHitTesting(false));
    });
}

} // namespace

View SealCabinet::body() const
{
    if (states.isEmpty())
        return EmptyView();
    const SealCabinet grid = *this;
    // The grid's measured width (0 until measured, which counts as stacked) decides whether
    // a pick scrolls: only stacked does the detail lie under the trays, possibly out of sight.
    return WithState<double>(0, [grid](Binding<double> width) {
        return ScrollViewReader([grid, width](const ScrollProxy& proxy) {
            const std::optional<QString> picked = grid.selected();
            return grid.arrangement()
                .readFrame([width](const QRectF& frame) { width.set(frame.width()); })
                .onChange(picked ? QVariant(*picked) : QVariant(), [width, proxy](const QVariant&) {
                    if (SealsLayout::widths(width()).stacked)
                        proxy.scrollTo(QStringLiteral("seal-detail"), Animation::easeOut(0.25));
                });
        });
    });
}

View SealCabinet::arrangement() const
{
    const std::optional<BadgeState> shown = current(states, selected());
    std::vector<View> trays;
    for (const Family& family : families()) {
        QList<BadgeState> members;
        for (const BadgeState& state : states)
            if (family.kinds.contains(state.badge.kind))
                members.append(state);
        if (!members.isEmpty())
            trays.push_back(tray(family, members, shown ? shown->id() : QString(), selected).id(family.name));
    }
    std::vector<View> panes{VStack(HAlign::Leading, 16, std::move(trays))};
    if (shown) {
        const auto receipt = facts.receipts.constFind(shown->id());
        panes.push_back(SealDetail{*shown, receipt == facts.receipts.constEnd() ? std::nullopt
                                                                               : std::optional<CabinetFacts::Receipt>(*receipt)}
                            .body()
                            .id(QStringLiteral("seal-detail")));
    }
    return CustomLayout(std::make_shared<SealsLayout>(), std::move(panes));
}

} // namespace tovik
