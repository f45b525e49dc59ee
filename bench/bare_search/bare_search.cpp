// The reference beside the History search keystroke: a bare Qt 6 Widgets program with a line
// edit over a list view of the same history's texts (one a line in the file it is given,
// newest first), filtered as the user types (fixed string, case ignored). It prints where its
// field and its list show on the screen, so that a driver can type into it from outside as
// it types into the real window.
// Usage: bare_qt_search <texts file>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList texts;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            texts = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringListModel source(texts);
    QSortFilterProxyModel filtered;
    filtered.setSourceModel(&source);
    filtered.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Search"));
    auto* list = new QListView;
    list->setUniformItemSizes(true);
    list->setModel(&filtered);
    column->addWidget(field);
    column->addWidget(list, 1);
    QObject::connect(field, &QLineEdit::textChanged, &filtered, &QSortFilterProxyModel::setFilterFixedString);
    window.resize(1200, 800);
    window.move(0, 0);
    window.show();
    // Once shown and laid out: "field <x> <y>", "list <x> <y> <w> <h>" on the screen, then "ready".
    QTimer::singleShot(300, &window, [&] {
        const QPoint at = field->mapToGlobal(field->rect().center());
        const QPoint corner = list->viewport()->mapToGlobal(QPoint(0, 0));
        std::printf("field %d %d\nlist %d %d %d %d\nready\n", at.x(), at.y(), corner.x(), corner.y(),
                    list->viewport()->width(), list->viewport()->height());
        std::fflush(stdout);
    });
    return app.exec();
}
