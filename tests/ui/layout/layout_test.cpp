#include <gtest/gtest.h>

#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"
#include "ui/view/view.h"

using namespace tovik::ui;

void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// The innermost placed node carrying an identity, in root coordinates.
const Placed* find(const Placed& node, const QString& name)
{
    for (const Placed& c : node.children)
        if (const Placed* hit = find(c, name))
            return hit;
    if (node.id.endsWith(QStringLiteral("#") + name))
        return &node;
    return nullptr;
}

struct Laid {
    Runtime runtime;
    Placed root;
    QRectF operator[](const QString& name) const
    {
        const Placed* p = find(root, name);
        return p ? p->frame : QRectF(-1, -1, -1, -1);
    }
};

std::unique_ptr<Laid> lay(const View& v, QSizeF size)
{
    auto l = std::make_unique<Laid>();
    l->root = layoutRoot(v, QRectF(QPointF(), size), l->runtime, Environment{});
    return l;
}

View box(const QString& name, double w, double h)
{
    return ColorView(Color::white()).frame(w, h).id(name);
}

} // namespace

TEST(Layout, StacksShareSpaceByFlexibility)
{
    struct Case {
        const char* what;
        View view;
        QSizeF window;
        QString name;
        QRectF expected;
    };
    const std::vector<Case> cases = {
        {"hstack centres its content", HStack(VAlign::Center, 10, {box(u"a"_qs, 50, 20), box(u"b"_qs, 30, 40)}),
         {200, 100}, u"a"_qs, {55, 40, 50, 20}},
        {"spacer pushes to the trailing end",
         HStack(VAlign::Top, 0, {box(u"a"_qs, 50, 20), Spacer(), box(u"b"_qs, 30, 20)}), {200, 20}, u"b"_qs,
         {170, 0, 30, 20}},
        {"negative spacing overlaps", VStack(HAlign::Leading, -10, {box(u"a"_qs, 50, 20), box(u"b"_qs, 30, 20)}),
         {50, 30}, u"b"_qs, {0, 10, 30, 20}},
        {"flexible colours split evenly",
         HStack(VAlign::Center, 0, {ColorView(Color::white()).id(u"a"_qs), ColorView(Color::black()).id(u"b"_qs)}),
         {200, 10}, u"b"_qs, {100, 0, 100, 10}},
        {"a max-infinity frame takes the width, content aligned",
         box(u"a"_qs, 40, 10).frame({.maxWidth = kInfinity, .alignment = Alignment::trailing()}).id(u"f"_qs),
         {300, 10}, u"a"_qs, {260, 0, 40, 10}},
        {"a min width grows the frame",
         box(u"a"_qs, 40, 10).frame({.minWidth = 100, .alignment = Alignment::leading()}), {300, 10},
         u"a"_qs, {100, 0, 40, 10}},
        {"equal limits fix a frame however large its content",
         HStack(VAlign::Top, 0,
                {box(u"a"_qs, 600, 800).frame({.minWidth = 200, .maxWidth = 200, .minHeight = 100, .maxHeight = 100,
                                               .alignment = Alignment::topLeading()}),
                 box(u"b"_qs, 10, 10)}),
         {210, 100}, u"b"_qs, {200, 0, 10, 10}},
        {"equal limits still place the content in them",
         box(u"a"_qs, 40, 10).frame({.minWidth = 200, .maxWidth = 200, .minHeight = 100, .maxHeight = 100,
                                     .alignment = Alignment::bottomTrailing()}),
         {200, 100}, u"a"_qs, {160, 90, 40, 10}},
        {"padding per edge, negative included", box(u"a"_qs, 40, 10).padding({5, 10, 0, -4}).id(u"p"_qs), {46, 15},
         u"a"_qs, {10, 5, 40, 10}},
        {"offset moves without changing the layout",
         HStack(VAlign::Top, 0, {box(u"a"_qs, 10, 10).offset(5, 7), box(u"b"_qs, 10, 10)}), {20, 10}, u"b"_qs,
         {10, 0, 10, 10}},
        {"priority wins the space first",
         HStack(VAlign::Center, 0,
                {ColorView(Color::white()).frame({.maxWidth = 150}).id(u"a"_qs),
                 ColorView(Color::white()).frame({.maxWidth = 150}).layoutPriority(1).id(u"b"_qs)}),
         {200, 10}, u"b"_qs, {50, 0, 150, 10}},
        {"spacer min length is kept",
         HStack(VAlign::Center, 0, {box(u"a"_qs, 90, 10), Spacer(30)}), {100, 10}, u"a"_qs,
         {-10, 0, 90, 10}},
        {"overlay aligned to the bottom",
         box(u"a"_qs, 100, 40).overlay(box(u"o"_qs, 100, 1), Alignment::bottom()), {100, 40}, u"o"_qs,
         {0, 39, 100, 1}},
        {"zstack top-leading", ZStack(Alignment::topLeading(), {box(u"a"_qs, 100, 40), box(u"b"_qs, 10, 10)}),
         {100, 40}, u"b"_qs, {0, 0, 10, 10}},
        {"empty views take no spacing",
         HStack(VAlign::Center, 16, {box(u"a"_qs, 10, 10), EmptyView(), box(u"b"_qs, 10, 10)}), {36, 10}, u"b"_qs,
         {26, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        const auto l = lay(c.view, c.window);
        EXPECT_EQ((*l)[c.name], c.expected) << c.what;
    }
}

TEST(Layout, FixedSizeTextIsNeverCut)
{
    const View text = Text(u"a fairly long sentence that would wrap"_qs).font(Font::system(16));
    Runtime rt;
    const QSizeF ideal = rootSize(text, ProposedSize::unspecified(), rt, Environment{});
    const QSizeF narrow = rootSize(text, {60.0, 1000.0}, rt, Environment{});
    const QSizeF fixed = rootSize(text.fixedSize(true, false), {60.0, 1000.0}, rt, Environment{});
    EXPECT_GT(ideal.width(), 200);
    EXPECT_LE(narrow.width(), 60);
    EXPECT_GT(narrow.height(), ideal.height());
    EXPECT_EQ(fixed.width(), ideal.width());
}

// A text is offered its whole width before spacers share what is left, and a frame
// that chose a length its content was not offered passes it on, so text is not cut
// while there is room for it.
TEST(Layout, TextKeepsTheRoomItHas)
{
    const View word = Text(u"Suggestions"_qs).font(Font::system(16)).lineLimit(1);
    Runtime rt;
    const double ideal = rootSize(word, ProposedSize::unspecified(), rt, Environment{}).width();
    ASSERT_GT(ideal, 40);

    // A text beside a spacer in a row a little wider than the text.
    const auto row = lay(HStack(VAlign::Center, 0, {word.id(u"t"_qs), Spacer(), box(u"b"_qs, 20, 10)}), {ideal + 30, 20});
    EXPECT_EQ((*row)[u"t"_qs].width(), ideal);
    EXPECT_EQ((*row)[u"b"_qs].right(), ideal + 30);
    // Two texts and a spacer too narrow for both: the texts share the row, the spacer
    // keeps its minimum.
    const auto two = lay(HStack(VAlign::Center, 0, {word.id(u"a"_qs), Spacer(10), word.id(u"c"_qs)}), {ideal + 10, 20});
    EXPECT_GT((*two)[u"a"_qs].width(), ideal * 0.4);
    EXPECT_GE((*two)[u"c"_qs].left() - (*two)[u"a"_qs].right(), 10);

    // A note of at least 300 points sized to its content: the text fills from the
    // leading edge, the chip sits at the trailing one.
    const View note = HStack(VAlign::Center, 16,
                             {word.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}).id(u"t"_qs),
                              box(u"chip"_qs, 40, 20)})
                          .padding(10)
                          .frame({.minWidth = 300})
                          .fixedSize();
    const auto n = lay(note, {400, 100});
    EXPECT_EQ((*n)[u"t"_qs].left(), 60);
    EXPECT_EQ((*n)[u"t"_qs].width(), 224) << "the text's frame spans the note";
    EXPECT_EQ((*n)[u"chip"_qs].right(), 340);

    // A limit on an unproposed length wraps the text inside it.
    const View capped = Text(u"a fairly long sentence that wraps"_qs).font(Font::system(16)).frame({.maxWidth = 100}).id(u"f"_qs);
    const QSizeF size = rootSize(capped.fixedSize(), ProposedSize::unspecified(), rt, Environment{});
    EXPECT_EQ(size.width(), 100);
    EXPECT_GT(size.height(), rootSize(word, ProposedSize::unspecified(), rt, Environment{}).height() * 1.5);
}

// One view value shown in two places under different environments: each place lays it
// out and places it in its own, though the modifier inside it keeps only the environment
// it made for the last parent environment it saw.
TEST(Layout, SharedViewTakesEachPlacesEnvironment)
{
    const auto leaf = [](const Placed* p) {
        while (p && !p->children.empty())
            p = &p->children.front();
        return p;
    };
    const View label = Text(u"Shared label"_qs).font(Font::system(12)).tracking(0);
    for (const bool measureBetween : {false, true}) {
        SCOPED_TRACE(measureBetween ? "measured in between" : "placed in turn");
        std::vector<View> rows = {label.colorScheme(ColorScheme::Light).lineLimit(1).id(u"light"_qs),
                                  label.colorScheme(ColorScheme::Dark).id(u"dark"_qs)};
        if (measureBetween)
            rows.insert(rows.begin() + 1, label.lineLimit(2).frame({.maxWidth = kInfinity}).id(u"between"_qs));
        const auto laid = lay(VStack(HAlign::Leading, 0, rows), {300, 200});
        const Placed* light = leaf(find(laid->root, u"light"_qs));
        const Placed* dark = leaf(find(laid->root, u"dark"_qs));
        ASSERT_TRUE(light && dark);
        EXPECT_EQ(light->environment().colorScheme, ColorScheme::Light);
        EXPECT_EQ(light->environment().lineLimit, 1);
        EXPECT_EQ(dark->environment().colorScheme, ColorScheme::Dark);
        EXPECT_EQ(dark->environment().lineLimit, std::nullopt);
        EXPECT_EQ(light->environment().font.size(), 12);
        EXPECT_EQ(dark->environment().font.size(), 12);
        EXPECT_EQ(light->frame.size(), dark->frame.size());
    }
}

// A placed node is known by its parent's identity and its index, or its id; state is
// kept under these names, so they must come out the same in every pass.
TEST(Layout, IdentitiesNameIndexesAndIds)
{
    std::vector<View> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(ColorView(Color::white(1)).frame(10, 10));
    rows[11] = rows[11].id(u"last"_qs);
    const auto laid = lay(VStack(HAlign::Leading, 0, {Spacer(), VStack(HAlign::Leading, 0, rows)}), {100, 400});
    const Placed& inner = laid->root.children.at(1);
    EXPECT_EQ(inner.id, u"/1"_qs);
    ASSERT_EQ(inner.children.size(), 12u);
    EXPECT_EQ(inner.children[0].id, u"/1/0"_qs);
    EXPECT_EQ(inner.children[9].id, u"/1/9"_qs);
    EXPECT_EQ(inner.children[10].id, u"/1/10"_qs);
    EXPECT_EQ(inner.children[11].id, u"/1/#last"_qs);
}
