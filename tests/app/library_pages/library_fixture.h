#pragma once

#include "app/main_window/main_model_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace tovik::test {

using namespace Qt::StringLiterals;

// A main model over an empty history with the settings emptied, and a folder for files.
class LibraryTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        makeModel();
        ASSERT_TRUE(waitLoaded());
    }

    QString file(const QString& name, const QByteArray& data)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(data);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace tovik::test
