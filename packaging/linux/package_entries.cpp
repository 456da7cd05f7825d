// Writes the desktop entry and the thumbnailer entry that the Debian package installs, with the
// MIME types of the shared extension lists as this system's MIME database names them.
// Usage: kavro_package_entries DESKTOP_ENTRY THUMBNAILER_ENTRY
#include "freedesktop_integration.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

bool write(const char *path, const QString &text)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 ||
        !file.flush()) {
        std::fprintf(stderr, "kavro_package_entries: cannot write %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavro_package_entries DESKTOP_ENTRY THUMBNAILER_ENTRY\n");
        return 2;
    }
    const bool ok = write(argv[1], freedesktop::packagedDesktopEntry(freedesktop::associatedMimeTypes())) &&
                    write(argv[2], freedesktop::packagedThumbnailerEntry(freedesktop::videoMimeTypes()));
    return ok ? 0 : 1;
}
