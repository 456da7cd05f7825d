#pragma once
// The application library's two entry points, the only names the host program looks up in it.

#include "kavro_export.h"

class HostServices;

// Called by the host before the application's entry point (with its services) and after it
// returned (with null).
extern "C" KAVRO_APP_EXPORT void kavro_app_set_host(HostServices *host);

// Entry of the application library: the host calls it once per process, with the process's
// command line (UTF-8), when this process becomes the running instance. Returns the exit code.
extern "C" KAVRO_APP_EXPORT int kavro_app_main(int argc, char **argv);
