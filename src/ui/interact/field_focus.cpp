#include "ui/interact/field_focus.h"

#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

namespace tovik::ui {

View WithFieldFocus(FieldFocusBody body)
{
    return WithLocalState<bool>(false, [body = std::move(body)](Binding<bool> focused) {
        return Lazy([body, focused](const LayoutContext& ctx) { return body(FieldFocus{focused, focused()}, ctx); });
    });
}

} // namespace tovik::ui
