#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/settings/tovik_settings.h"
#include "ui/view/lazy.h"

namespace tovik::ui {

// A view over one setting of TovikSettings (a toggle, a picker, a caption that names the
// trigger key). The body gets a binding that reads the setting afresh and writes it to
// the store (a value that is not stored, such as a derived one, ignores writes), and the
// view is rebuilt whenever the setting changes, whoever changed it: this view, another
// part of the program, a scratch store, another process or a hand edit of the file.
//
//     WithSetting(TovikSettings::soundsEnabled, [](Binding<bool> on) {
//         return Toggle(u"Sounds"_s, on);
//     })
template <class Setting>
View WithSetting(const Setting& setting, std::function<View(Binding<typename Setting::Value>)> body)
{
    using T = typename Setting::Value;
    return Lazy([setting, body = std::move(body)](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        // The subscription lives in the view's state, so it ends with the view (or its
        // runtime); its QObject ends the connection when released.
        auto& watch = rt->state<std::shared_ptr<QObject>>(ctx.identity() + QStringLiteral("#setting"), nullptr);
        if (!watch) {
            watch = std::make_shared<QObject>();
            TovikSettings::observe(watch.get(), [rt] { rt->invalidate(); }, setting);
        }
        Binding<T> binding{[setting] { return T(setting()); },
                           [setting](const T& value) {
                               if constexpr (requires { setting.write(value); })
                                   setting.write(value);
                           }};
        return body(binding);
    });
}

} // namespace tovik::ui
