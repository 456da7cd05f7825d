#pragma once

#include "kavro_export.h"

#include <QStringList>

class WindowHost;

// The start-up sequence after the application object exists. The host's entry and the UI tests run
// the same code, so a test sees the window exactly as a user does.
class KAVRO_APP_EXPORT Startup
{
public:
    // Before the first window: the OpenGL scene graph (the video surface renders through it), the
    // C numeric locale (libmpv refuses to start under a decimal comma), the Material style.
    static void prepareToolkit();

    // Stores, background registrations, the window's ready-to-show sequence, the
    // argument filter and the root screen, in that order. False when the window or the root screen
    // cannot be built.
    static bool run(WindowHost &host, const QStringList &arguments);

private:
    static void startFileAssociationRefresh();
    static void startThumbnailRegistration();
};
