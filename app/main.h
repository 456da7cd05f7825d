#pragma once

#include "ui/kavro_export.h"

// Entry of the application library: the host calls it once per process, with the process's
// command line (UTF-8), when this process becomes the running instance. Returns the exit code.
extern "C" KAVRO_APP_EXPORT int kavro_app_main(int argc, char **argv);
