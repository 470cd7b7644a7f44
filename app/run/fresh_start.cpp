/*
 * Switches the host-call log and the stage's sound log for one scope; both old settings are read
 * before either is changed.
 */
#include "app/run/fresh_start.h"

#include "host/host.h"
#include "platform/core/stage.h"

namespace shoal {

LogsKept::LogsKept(bool hostCalls, bool sounds)
    : hostCalls_(host::keepsCallLog()), sounds_(platform::Stage::get().audio().keepsLog())
{
    host::keepCallLog(hostCalls);
    platform::Stage::get().audio().keepLog(sounds);
}

LogsKept::~LogsKept()
{
    host::keepCallLog(hostCalls_);
    platform::Stage::get().audio().keepLog(sounds_);
}

} // namespace shoal
