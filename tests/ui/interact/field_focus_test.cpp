#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/layout/stack.h"
#include "ui/render/fast_paths.h"
#include "ui/view/lazy.h"

using namespace tovik::ui;

namespace {

void drawFrames(ViewHost& host)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        host.renderNow();
    }
}

} // namespace

// The field's surroundings follow its native editor's focus, a change of it lays out that
// field alone (not the view beside it), and writing the binding moves the keyboard in and out.
TEST(FieldFocus, FollowsTheEditorRedrawsTheFieldAloneAndMovesTheKeyboard)
{
    const FastPathScope local(FastPath::partialRepaint, true);
    QString text;
    std::vector<bool> drawn;
    std::optional<Binding<bool>> binding;
    int besideBuilt = 0;
    ViewHost host([&] {
        return VStack({Lazy([&](const LayoutContext&) {
                           ++besideBuilt;
                           return ColorView(Color::black()).frame(150, 20);
                       }),
                       WithFieldFocus([&](const FieldFocus& focus, const LayoutContext&) {
                           drawn.push_back(focus.isFocused);
                           binding = focus.binding;
                           return TextField({{[&] { return text; }, [&](const QString& t) { text = t; }}, u"Name"_qs,
                                             TextFieldKind::SingleLine, focus.binding})
                               .frame(150, 24)
                               .background(ColorView(focus.isFocused ? Color::white() : Color::black()));
                       }),
                       Spacer()});
    });
    host.resize(200, 100);
    host.show();
    QApplication::setActiveWindow(&host);
    drawFrames(host);
    const auto editors = host.findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1);
    ASSERT_FALSE(drawn.empty());
    EXPECT_FALSE(drawn.back());

    // A click into the editor: the field lights, and the window's own frame (no frame drawn by
    // hand, which would lay out all of it) lays out only the field again.
    QCoreApplication::processEvents();
    const int before = besideBuilt;
    editors.front()->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(drawn.back());
    EXPECT_EQ(besideBuilt, before);

    // The view lets go (Escape in a search field): the keys are the window's again.
    ASSERT_TRUE(binding);
    binding->set(false);
    drawFrames(host);
    EXPECT_FALSE(drawn.back());
    EXPECT_EQ(QApplication::focusWidget(), &host);
    // And takes it (Ctrl+F).
    binding->set(true);
    drawFrames(host);
    EXPECT_TRUE(drawn.back());
    EXPECT_EQ(QApplication::focusWidget(), editors.front());
    host.hide();
}
