#pragma once

// For the start-up benchmark: with KAVRO_REPORT_FIRST_FRAME set, each step of start-up prints
// "kavro: phase <name> <ms>" on stderr, the wall-clock time in milliseconds since the epoch (the
// benchmark subtracts the moment it started the process).
namespace startuptrace {
void mark(const char *phase);
}
