#pragma once

#include <QtGlobal>

// The application library is built with hidden visibility: only what the host and the tests need
// is exported.
#if defined(KAVRO_APP_LIBRARY)
#define KAVRO_APP_EXPORT Q_DECL_EXPORT
#else
#define KAVRO_APP_EXPORT Q_DECL_IMPORT
#endif
