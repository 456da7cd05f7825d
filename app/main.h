#pragma once

#include <QtGlobal>

#if defined(KAVRO_APP_LIBRARY)
#define KAVRO_APP_EXPORT Q_DECL_EXPORT
#else
#define KAVRO_APP_EXPORT Q_DECL_IMPORT
#endif

// Entry of the application library: the host calls it once per process, with the process's
// command line, when this process becomes the running instance. Returns the exit code.
extern "C" KAVRO_APP_EXPORT int kavro_app_main(int argc, char **argv);
