#include "update_check.h"

#include "store_install.h"

#include <QCoreApplication>
#include <QFile>
#include <QtConcurrent>

namespace {

// Far larger than the host program ever is; a file this big is not ours to read whole.
constexpr qint64 kMaxExecutableBytes = qint64(512) * 1024 * 1024;

std::optional<QString> readOwnVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxExecutableBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return std::nullopt;
    return UpdateCheck::versionFromExecutable(bytes);
}

} // namespace

// The host program's version resource carries the product version; the file is read on a worker.
QFuture<std::optional<QString>> UpdateCheck::ownVersion()
{
    return QtConcurrent::run(readOwnVersion, QCoreApplication::applicationFilePath());
}

bool UpdateCheck::isManagedInstallation()
{
    return isManagedPath(QCoreApplication::applicationFilePath());
}

bool UpdateCheck::isManagedPath(const QString &executable)
{
    return desktop::isStorePath(std::u16string_view(reinterpret_cast<const char16_t *>(executable.utf16()),
                                                    std::size_t(executable.size())));
}
