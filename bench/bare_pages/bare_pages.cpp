// The reference beside the main window's page switches: a bare Qt 6 Widgets program with a
// list of the same eight sections beside a stacked widget of pages (a heading over a list
// of rows), which a press on a section switches. It prints where each section's row shows
// on the screen, so that a driver can press it from outside as it presses the real window.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList sections{QStringLiteral("Home"),     QStringLiteral("History"),  QStringLiteral("Insights"),
                               QStringLiteral("Cabinet"),  QStringLiteral("Dictionary"), QStringLiteral("Snippets"),
                               QStringLiteral("Style"),    QStringLiteral("Command Mode")};
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget;
    list->setFixedWidth(248);
    auto* stack = new QStackedWidget;
    for (int page = 0; page < sections.size(); ++page) {
        list->addItem(sections.at(page));
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* heading = new QLabel(sections.at(page));
        QFont big = heading->font();
        big.setPointSize(22);
        heading->setFont(big);
        column->addWidget(heading);
        auto* rows = new QListWidget;
        for (int i = 0; i < 200; ++i)
            rows->addItem(QStringLiteral("%1, row %2: a dictation of a few words").arg(sections.at(page)).arg(i + 1));
        column->addWidget(rows);
        stack->addWidget(body);
    }
    row->addWidget(list);
    row->addWidget(stack, 1);
    QObject::connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    list->setCurrentRow(0);
    window.resize(1200, 800);
    window.move(0, 0);
    window.show();
    // Once shown and laid out: "section <name> <x> <y>" on the screen, then "ready".
    QTimer::singleShot(300, &window, [&] {
        for (int i = 0; i < list->count(); ++i) {
            const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(list->item(i)).center());
            std::printf("section %s %d %d\n", qPrintable(sections.at(i)), at.x(), at.y());
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
