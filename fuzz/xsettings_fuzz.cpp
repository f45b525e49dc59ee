// The XSETTINGS block a settings manager publishes on its selection window: any bytes another
// program puts there are read within the block, and a block cut short gives no value.
#include "fuzz_support.h"

#include "platform/motion/xsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray block = tovik::fuzz::bytes(data, size);
    for (const char* name : {"Gtk/EnableAnimations", "Gtk/CursorThemeSize", "Net/ThemeName", "Xft/DPI", ""})
        (void)tovik::platform::xsettingsInteger(block, QByteArray(name));
    // The header alone names no setting.
    tovik::fuzz::require(!tovik::platform::xsettingsInteger(block.left(12), "Gtk/EnableAnimations"));
    return 0;
}
