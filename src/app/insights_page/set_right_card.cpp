#include "app/insights_page/set_right_card.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "app/main_window/main_model.h"
#include "core/concurrency/clock.h"
#include "core/settings/tovik_settings.h"
#include "core/text/dictionary_book.h"
#include "core/text/fix_rule_edits.h"
#include "core/text/fix_rules.h"
#include "core/text/text_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <QPointer>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace SetRightCard {

namespace {

bool hasLetterOrDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// Why the rule store turned a rule down.
QString unusableReason(const QString& heard, const QString& wrote)
{
    if (!hasLetterOrDigit(FixRules::key(heard)))
        return QStringLiteral("“") + heard + QStringLiteral("” has no letters or digits to fix.");
    if (wrote.trimmed().isEmpty())
        return QStringLiteral("There is nothing to write for “") + heard + QStringLiteral("”.");
    return QStringLiteral("“") + heard + QStringLiteral("” is already written that way.");
}

const QString kFixedMark = QStringLiteral("|");

} // namespace

Outcome fix(const QString& heard, const QString& wrote)
{
    DictionaryBook::Collections book = TovikSettings::dictionaryBook();
    if (const std::optional<QString> blocked = FixRules::fixRuleBlocked(book, heard, wrote))
        return {false, *blocked};
    if (!FixRules::addFixRule(book, heard, wrote, Clock::current().now()))
        return {false, unusableReason(heard, wrote)};
    TovikSettings::setDictionaryBook(book);
    return {true, QStringLiteral("“") + heard + QStringLiteral("” to ") + wrote + QStringLiteral(", every time")};
}

Outcome add(const QString& wrote)
{
    DictionaryBook::Collections book = TovikSettings::dictionaryBook();
    if (!DictionaryBook::canAdd(wrote, book.dictionary))
        return {false, DictionaryBook::fullLine()};
    DictionaryBook::add(book, wrote, false);
    TovikSettings::setDictionaryBook(book);
    return {true, QStringLiteral("Added “") + wrote + QStringLiteral("” to your Dictionary")};
}

bool ruled(const InsightsSetRight& row)
{
    const QString wanted = FixRules::key(row.heard) + kFixedMark + row.wrote.toLower();
    for (const FixRule& rule : TovikSettings::fixRules())
        if (FixRules::key(rule.heard) + kFixedMark + rule.write.toLower() == wanted)
            return true;
    return false;
}

bool inDictionary(const InsightsSetRight& row)
{
    const QString wanted = row.wrote.toLower();
    for (const QString& word : TovikSettings::dictionary())
        if (word.toLower() == wanted)
            return true;
    return false;
}

QList<InsightsSetRight> rows(const InsightsDeep& d)
{
    QList<InsightsSetRight> shown;
    for (const InsightsSetRight& row : d.setRight)
        if (row.count > 2 && shown.size() < 4)
            shown.append(row);
    return shown;
}

View view(MainModel& model, const QList<InsightsSetRight>& rows)
{
    const QPointer<MainModel> weak(&model);
    const auto act = [weak](const Outcome& outcome) {
        if (!weak)
            return;
        if (outcome.message)
            weak->showToast({*outcome.message, outcome.stored ? SVGIcon::check() : SVGIcon::info()}, 2.4);
        if (outcome.stored)
            weak->announce();
    };
    std::vector<View> content{PanelTitle(QStringLiteral("Words Tovik set right")).padding(Edge::Bottom, 8)};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const InsightsSetRight row = rows[i];
        TextRun wrote{row.wrote};
        wrote.color = Paint(Calm::text1());
        TextRun heard{QStringLiteral(" heard as “") + row.heard + QStringLiteral("”")};
        heard.color = Paint(Calm::text3());
        std::vector<View> buttons;
        if (ruled(row)) {
            buttons.push_back(SmallButton(QStringLiteral("Fixed"), false, [] {}));
        } else {
            buttons.push_back(SmallButton(QStringLiteral("Fix it"), true, [act, row] { act(fix(row.heard, row.wrote)); }));
            if (inDictionary(row))
                buttons.push_back(SmallButton(QStringLiteral("In your Dictionary"), false, [] {}));
            else
                buttons.push_back(SmallButton(QStringLiteral("Add to Dictionary"), true, [act, row] { act(add(row.wrote)); }));
        }
        std::vector<View> line{
            Text(StyledText({wrote, heard}))
                .font(Fonts::calmBody())
                .lineLimit(1)
                .modifier(Css{16, 1.1})
                .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
            Text(Fmt::grouped(row.count) + QStringLiteral("×"))
                .font(Fonts::calmBody())
                .foregroundStyle(Calm::text2())
                .modifier(Css{16, 1.1}),
        };
        line.push_back(HStack(VAlign::Center, 8, std::move(buttons)));
        content.push_back(HStack(VAlign::Center, 16, std::move(line))
                              .padding(Edge::Vertical, 12)
                              .overlay(Shape::rect().fill(InsightsLook::rowRule()).frame(std::nullopt, 1), Alignment::bottom())
                              .id(QString::number(i)));
    }
    return InsightCard(24, 0, std::move(content));
}

} // namespace SetRightCard

namespace {

struct SmallLook {
    View body(const ButtonConfiguration& button) const
    {
        const Color fill = !button.isEnabled ? Color::clear() : button.isHovered ? Calm::actionHover() : Calm::secondary();
        ButtonConfiguration looked = button;
        looked.label = button.label.background(Shape::roundedRect(8).fill(fill)).animation(Calm::quick(), button.isHovered);
        return PressStyle{}.body(looked);
    }
};

} // namespace

View SmallButton(const QString& title, bool enabled, std::function<void()> action)
{
    const View label = Text(title)
                           .font(Fonts::calmCaptionMedium())
                           .foregroundStyle(enabled ? Calm::text1() : Calm::text3())
                           .modifier(Css{12, 1.1})
                           .padding(Edge::Horizontal, 12)
                           .padding(Edge::Vertical, 6)
                           .contentShape(Shape::rect());
    return Button(std::move(action), label).buttonStyle(SmallLook{}).disabled(!enabled).accessibilityLabel(title);
}

} // namespace tovik
