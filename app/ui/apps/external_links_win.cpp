#include "external_links.h"

#include <QDir>
#include <QProcess>

#include <windows.h>

namespace {

// rundll32 from the system folder by its full path: a bare name would be looked for in the
// program's and the current folders first.
QString rundll32()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QDir(QString::fromWCharArray(folder, int(length))).filePath(QStringLiteral("rundll32.exe"));
}

void fileProtocolHandler(const QUrl &url)
{
    const QString program = rundll32();
    if (program.isEmpty())
        return;
    QProcess::startDetached(QDir::toNativeSeparators(program), {QStringLiteral("url.dll,FileProtocolHandler"),
                                                                url.toString(QUrl::FullyEncoded)});
}

} // namespace

void ExternalLinks::openStorePage(const QString &storeId)
{
    fileProtocolHandler(storeAppUrl(storeId));
}

void ExternalLinks::openInBrowser(const QUrl &url)
{
    fileProtocolHandler(url);
}
