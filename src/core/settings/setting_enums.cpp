#include "core/settings/setting_enums.h"

namespace tovik {

SoundFamily soundFamilyFromStored(const std::optional<QString>& stored)
{
    return stored ? fromRawValue<SoundFamily>(*stored).value_or(SoundFamily::clear) : SoundFamily::clear;
}

PillFinish pillFinishFromStored(const std::optional<QString>& stored)
{
    return stored ? fromRawValue<PillFinish>(*stored).value_or(PillFinish::inSync) : PillFinish::inSync;
}

} // namespace tovik
