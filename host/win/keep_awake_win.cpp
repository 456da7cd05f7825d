/*
 * Maps a keep-awake level to execution-state flags; ES_CONTINUOUS makes them last until the same
 * thread's next call.
 */
#include "host_win.h"

EXECUTION_STATE ExecutionStateForLevel(int level)
{
    if (level <= 0)
        return ES_CONTINUOUS;
    if (level == 1)
        return ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
    return ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
}

void ApplyKeepAwake(int level)
{
    SetThreadExecutionState(ExecutionStateForLevel(level));
}
