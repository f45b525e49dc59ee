#include "ui/host/retired_trees.h"

#include <QCoreApplication>
#include <utility>

namespace tovik::ui {

namespace {

struct Retired {
    std::vector<Placed> trees;
    bool posted = false;
};

Retired& retired()
{
    static Retired r; // the main thread's: every host renders there
    return r;
}

} // namespace

void freeRetiredTrees()
{
    std::vector<Placed> trees = std::move(retired().trees);
    retired().trees.clear();
}

void retireTree(Placed tree)
{
    if (!tree.node)
        return;
    Retired& r = retired();
    r.trees.push_back(std::move(tree));
    if (std::exchange(r.posted, true))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            retired().posted = false;
            freeRetiredTrees();
        },
        Qt::QueuedConnection);
}

} // namespace tovik::ui
