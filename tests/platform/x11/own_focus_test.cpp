// The focused text field of the program's own window, read in process as the paste reads
// any other application's through the accessibility bus.

#include "platform/accessibility/ax_names.h"
#include "platform/linux/own_focus_element.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

namespace N = platform::AXNames;

bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

template <typename T>
std::optional<T> read(const platform::AXElementRef& element, const QString& name)
{
    const auto value = element->attribute(name);
    if (!value)
        return std::nullopt;
    const T* typed = std::get_if<T>(&*value);
    return typed ? std::optional<T>(*typed) : std::nullopt;
}

TEST(OwnFocus, TheFocusedEditorOfTheActiveWindowReadsAsATextFieldAndAPasswordAsSecure)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QPlainTextEdit(QStringLiteral("Send me the deck by Friday."));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setText(QStringLiteral("secret"));
    auto* button = new QPushButton(QStringLiteral("Go"));
    layout->addWidget(box);
    layout->addWidget(password);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; })) << "the window did not become active";

    box->setFocus();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(8);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    ASSERT_TRUE(waitUntil([&] { return platform::ownFocusedElement() != nullptr; }));
    const platform::AXElementRef element = platform::ownFocusedElement();
    EXPECT_EQ(read<QString>(element, N::role), N::textArea);
    EXPECT_EQ(read<bool>(element, N::editable), true);
    EXPECT_EQ(read<QString>(element, N::value), box->toPlainText());
    EXPECT_EQ(read<qint64>(element, N::numberOfCharacters), box->toPlainText().size());
    EXPECT_EQ(read<platform::TextRange>(element, N::selectedTextRange), (platform::TextRange{8, 8}));
    EXPECT_EQ(read<QString>(element, N::selectedText), QStringLiteral("the deck"));
    EXPECT_TRUE(element->equals(*platform::ownFocusedElement()));

    password->setFocus();
    ASSERT_TRUE(waitUntil([&] { return password->hasFocus(); }));
    const platform::AXElementRef secure = platform::ownFocusedElement();
    ASSERT_NE(secure, nullptr);
    EXPECT_EQ(read<QString>(secure, N::subrole), N::secureTextField);
    EXPECT_EQ(read<QString>(secure, N::value), std::nullopt) << "a password is never read";

    button->setFocus();
    ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }));
    EXPECT_EQ(platform::ownFocusedElement(), nullptr);
}

} // namespace
} // namespace tovik::test
