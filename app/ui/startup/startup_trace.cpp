/*
 * Prints a timestamped line on stderr for a start-up step when the benchmark variable is set.
 */
#include "startup_trace.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

void startuptrace::mark(const char *phase)
{
    // Read once, at the first call; changing the variable later has no effect.
    static const bool on = qEnvironmentVariableIsSet("KAVRO_REPORT_FIRST_FRAME");
    if (!on)
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "kavro: phase %s %lld\n", phase, static_cast<long long>(ms));
    std::fflush(stderr);
}
