#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

QtMessageHandler g_previous = nullptr;

// Under TOVIK_VERIFY_DAMAGE=1 a host paints each partial repaint whole as well and warns where
// the two differ: that warning fails the test that drew it.
void failOnDamageMismatch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("view host: a partial repaint differs")))
        ADD_FAILURE() << message.toStdString();
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tovik::test::isolateUserFolders();
    // Views render offscreen unless the test run asks for its X server (Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIntValue("TOVIK_VERIFY_DAMAGE") == 1)
        g_previous = qInstallMessageHandler(failOnDamageMismatch);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
