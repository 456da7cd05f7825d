/*
 * Forwards each call unchanged to the core's functions and holds no state.
 */
#include "media.h"

#include "library.h"
#include "settings.h"

QStringList Media::videoExtensions()
{
    return library::videoExtensions();
}

QStringList Media::audioExtensions()
{
    return library::audioExtensions();
}

QString Media::fmtDuration(qint64 milliseconds) const
{
    // The leading :: selects the free function; without it the name would find this method, which
    // would call itself.
    return ::fmtDuration(milliseconds);
}

QString Media::titleOf(const QString &ref) const
{
    return library::titleOf(ref);
}

bool Media::isUrl(const QString &text) const
{
    return library::isUrl(text);
}

bool Media::isAudioPath(const QString &path) const
{
    return library::isAudioPath(path);
}
