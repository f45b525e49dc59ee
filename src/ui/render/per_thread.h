#pragma once
#include <QCoreApplication>
#include <QThread>

namespace tovik::ui {

// The calling thread's own `T`, for tables a pass keeps between frames. Their values may hold
// fonts, which must not outlive the application object: the GUI thread's table is never
// destroyed, as that thread's own values go at exit, after the object. Another thread's table
// goes with the thread, so a worker that renders once leaves nothing behind.
template <class T>
T& perThread()
{
    struct Held {
        T* value = new T;
        bool kept = onGuiThread();
        ~Held()
        {
            if (!kept)
                delete value;
        }
        static bool onGuiThread()
        {
            const QCoreApplication* app = QCoreApplication::instance();
            return !app || QThread::currentThread() == app->thread();
        }
    };
    thread_local Held held;
    return *held.value;
}

} // namespace tovik::ui
