#include "app/history_page/history_pane.h"

#include "app/components/confirm_modal.h"
#include "app/components/hover_menu.h"
#include "app/components/modal_presentation.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/history_page/command_detail.h"
#include "app/history_page/history_controls.h"
#include "app/history_page/history_model.h"
#include "app/history_page/history_scenario.h"
#include "app/history_page/history_row.h"
#include "app/history_page/history_texts.h"
#include "app/history_page/model_scope.h"
#include "core/text/linux_reading.h"
#include "ui/layout/custom_layout.h"
#include "app/history_page/fixed_row_list.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using components::HoverMenuItem;

namespace {

constexpr double kListWidth = 408;

QString trimmedQuery(const QString& search)
{
    qsizetype from = 0;
    qsizetype to = search.size();
    while (from < to && (search[from] == u' ' || search[from] == u'\t'))
        ++from;
    while (to > from && (search[to - 1] == u' ' || search[to - 1] == u'\t'))
        --to;
    return search.mid(from, to - from);
}

const SVGIcon& blankIcon()
{
    static const SVGIcon none{QString(), QRectF(0, 0, 20, 20), false};
    return none;
}

std::vector<HoverMenuItem> appItems(HistoryModel& model)
{
    std::vector<HoverMenuItem> items = {HoverMenuItem::item(QStringLiteral("All apps"), model.app() ? blankIcon() : SVGIcon::check(),
                                                            false, [&model] { model.setApp(std::nullopt); })};
    for (const auto& [name, count] : model.appCounts()) {
        (void)count;
        items.push_back(HoverMenuItem::item(name, model.app() == name ? SVGIcon::check() : blankIcon(), false,
                                            [&model, name] { model.setApp(name); }));
    }
    return items;
}

std::vector<HoverMenuItem> rangeItems(HistoryModel& model)
{
    std::vector<HoverMenuItem> items;
    for (HistoryRange range : HistoryRanges::allCases())
        items.push_back(HoverMenuItem::item(HistoryRanges::title(range, model.now()),
                                            model.range() == range ? SVGIcon::check() : blankIcon(), false,
                                            [&model, range] { model.setRange(range); }));
    return items;
}

View filterBar(HistoryModel& model)
{
    // The counts are of the whole answer: a first page alone shows none.
    const std::optional<HistoryModel::Counts> counts = model.counts();
    const View countLine = counts ? ViewThatFits({
        Text(HistoryTexts::count(counts->dictations, counts->commands, true)).lineLimit(1).fixedSize(),
        Text(HistoryTexts::count(counts->dictations, counts->commands, false)).lineLimit(1),
    }, true, false) : Text(QString()).lineLimit(1);
    return HStack(VAlign::Center, 16,
                  {
                      HistoryFilterMenu({model.app().value_or(QStringLiteral("All apps")), QStringLiteral("App"), appItems(model)})
                          .layoutPriority(2),
                      HistoryFilterMenu({HistoryRanges::title(model.range(), model.now()), QStringLiteral("Date"),
                                         rangeItems(model)})
                          .fixedSize()
                          .layoutPriority(2),
                      Spacer(8),
                      countLine.font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                  });
}

View emptyText(const QString& text)
{
    return Text(text)
        .modifier(CalmBodyText{Calm::text3()})
        .fixedSize(false, true)
        .padding(Edge::Horizontal, 16)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

// Entries a page moves over with Page Up and Page Down: about what the list shows in the
// window at its smallest.
constexpr int kPageEntries = 6;
// The row the keys went to, kept built while it may hold the focus: none, an entry row,
// or the last entry as the rest of the answer comes (End pressed over the first page);
// and whether it has yet to take the focus.
constexpr int kEndClaim = -2;
struct KeyClaim {
    int row = -1;
    bool pending = false;
    bool operator==(const KeyClaim&) const = default;
};

View list(HistoryModel& model, const std::shared_ptr<const HistoryListing>& shared, const QString& query,
          const QString& triggerKeyName)
{
    View content;
    if (shared->visible.isEmpty() && !model.complete()) {
        content = ColorView(Color::clear()); // the filters hide the first page: no verdict yet
    } else if (shared->visible.isEmpty()) {
        content = emptyText(HistoryTexts::empty(query, !model.items().isEmpty(), triggerKeyName));
    } else {
        content = WithState<KeyClaim>({}, [&model, shared, query](Binding<KeyClaim> claim) {
            // The rows are built as they scroll into view; they read the listing they were made from.
            const std::optional<HistoryItemID> selection = model.selection();
            // Every row has a fixed height, so the list knows its whole length before it has
            // built more than the rows in view.
            auto rows = std::make_shared<FixedRows>();
            rows->count = int(shared->rows.size());
            rows->id = [shared](int i) { return shared->ids[size_t(i)]; };
            rows->tops = shared->tops;
            // Home, End and the page keys go over the whole list, to rows not built yet: the
            // row asked for is built wherever it lies and takes the focus.
            const int lastEntry = HistoryDays::keyTarget(*shared, -1, Qt::Key_End, 1);
            const KeyClaim asked = claim.get();
            const int claimed = asked.row == kEndClaim ? lastEntry : asked.row;
            rows->keep = claimed;
            const bool complete = model.complete();
            rows->row = [shared, selection, query, &model, claim, claimed, pending = asked.pending, complete](int index) {
                const HistoryListing::Row& row = shared->rows[size_t(index)];
                if (row.header)
                    return Text(row.label)
                        .font(Fonts::calmCaptionMedium())
                        .foregroundStyle(Calm::text3())
                        .lineLimit(1)
                        .padding(EdgeInsets{0, 16, 4, 16})
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()})
                        .accessibilityAddTraits(Trait::Header);
                const HistoryItem& item = shared->visible[row.item];
                const HistoryItemID id = itemID(item);
                View entry = HistoryRow({&item, query, selection == id, [&model, id] { model.setSelection(id); }})
                                 .padding(Edge::Top, 4) // the gap between entries, inside the entry's height
                                 .onKeyPress([shared, index, claim, &model](const KeyPress& k) {
                                     if (k.modifiers != Qt::NoModifier)
                                         return false;
                                     const int to = HistoryDays::keyTarget(*shared, index, k.key, kPageEntries);
                                     if (to < 0)
                                         return k.key == Qt::Key_Home || k.key == Qt::Key_End || k.key == Qt::Key_PageUp
                                                || k.key == Qt::Key_PageDown; // already there
                                     claim.set({k.key == Qt::Key_End && !model.complete() ? kEndClaim : to, true});
                                     return true;
                                 });
                // Every row carries the claim, so that a row's identity stays when it stops asking.
                std::function<void()> served;
                if (index == claimed && pending)
                    served = [claim, complete] {
                        // An End pressed over the first page follows the list as the rest comes.
                        KeyClaim now = claim.get();
                        if (complete || now.row != kEndClaim)
                            now.pending = false;
                        claim.set(now);
                    };
                return entry.claimFocus(std::move(served));
            };
            // One Tab stop, moved through with the arrows; read as a list of its entries.
            return FixedRowList(std::move(rows))
                .focusGroup(FocusGroupKind::Vertical)
                .accessibilityElement(AccessibilityChildren::Contain)
                .accessibilityRole(AccessibilityRole::List)
                .accessibilityLabel(QStringLiteral("History"));
        }).frame(kListWidth - 80, shared->tops->back());
    }
    return PageScroll(content.padding(EdgeInsets{24, 56, 24, 24}));
}

View detailColumn(const HistoryPaneSpec& spec, const QString& query, const Binding<std::optional<DictationRecord>>& deleting)
{
    const std::optional<HistoryRecord> selected = spec.model->selected();
    if (!selected)
        return ColorView(Color::clear());
    if (const auto* command = std::get_if<CommandRecord>(&*selected))
        return CommandDetailView(*command, spec.paste).id(itemID(*selected).key());
    DictationDetailSpec d{std::get<DictationRecord>(*selected), query, spec.paste, spec.onReport, {}, spec.playback,
                          spec.chooseSaveFile};
    if (spec.onDelete)
        d.onDelete = [deleting](const DictationRecord& record) { deleting.set(record); };
    return DictationDetail(d).id(itemID(*selected).key());
}

} // namespace

View HistoryPane(const HistoryPaneSpec& spec)
{
    return EnvironmentReader([spec](const Environment& env) {
        const HistoryScenario& preset = historyScenario(env);
        return WithState<std::optional<DictationRecord>>(preset.deleting, [spec](Binding<std::optional<DictationRecord>> deleting) {
            HistoryModel& model = *spec.model;
            // The list column and the detail read what the model's reads bring: each is laid
            // out again alone when a read answers, in the frame it has.
            const View column = ModelScope(model, &HistoryModel::listed, [&model, spec] {
                const std::shared_ptr<const HistoryListing> listing = model.listing();
                // The rows highlight the search they were found for, until a newer one's come.
                const QString query = trimmedQuery(model.shownSearch());
                const View header = VStack(HAlign::Leading, 16,
                                           {
                                               Text(QStringLiteral("History"))
                                                   .font(Fonts::calmTitle())
                                                   .tracking(-0.56)
                                                   .foregroundStyle(Calm::text1())
                                                   .frame({.minHeight = 34, .alignment = Alignment::leading()})
                                                   .accessibilityAddTraits(Trait::Header),
                                               filterBar(model),
                                           })
                                        .padding(EdgeInsets{0, 56, 0, 24});
                return VStack(HAlign::Leading, 0, {header, list(model, listing, query, spec.triggerKeyName)})
                    .padding(Edge::Top, 24)
                    .frame({.minWidth = kListWidth, .maxWidth = kListWidth, .maxHeight = kInfinity,
                            .alignment = Alignment::topLeading()});
            });
            const View detail = ModelScope(model, &HistoryModel::listed, [&model, spec, deleting] {
                return detailColumn(spec, trimmedQuery(model.shownSearch()), deleting)
                    .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity,
                            .alignment = Alignment::topLeading()});
            });
            const View page = HStack(VAlign::Top, 0,
                                     {
                                         column,
                                         ColorView(Calm::line()).frame(1, std::nullopt).padding(Edge::Vertical, 32),
                                         detail,
                                     });
            const auto onDelete = spec.onDelete;
            return components::premiumModal<DictationRecord>(
                page, deleting, false, [onDelete](const DictationRecord& record) {
                    return components::ConfirmModal{
                        .title = QStringLiteral("Delete this dictation?"),
                        .message = LinuxReading::of(
                            LinuxReading::of(QStringLiteral("Its text and its audio leave this Mac. Your counts update and your seals stay."))),
                        .confirm = QStringLiteral("Delete"),
                        .cancel = QStringLiteral("Cancel"),
                        .destructive = true,
                        .width = 480,
                        .onConfirm = [onDelete, record] { if (onDelete) onDelete(record); },
                    }
                        .body();
                });
        });
    });
}

} // namespace tovik
