/*
 * Turns each question to the user into a signal and a future. The asking methods pack their texts
 * into a map, hand request a completer that holds the promise, and return the future at once. The
 * answer comes back through accept or reject with the same id, which looks the completer up in
 * m_pending and lets it convert the value and finish the promise. A null value means cancelled
 * throughout, also when the destructor ends what is still open.
 */
#include "dialog_bridge.h"

#include "futures.h"
#include "settings.h"
#include "start_folder.h"

#include <QUrl>

#include <memory>

namespace {

QString localPath(const QVariant &value)
{
    const QUrl url = value.toUrl();
    if (url.isLocalFile())
        return url.toLocalFile();
    // Some dialogs answer with a plain path.
    return url.scheme().isEmpty() ? value.toString() : QString();
}

} // namespace

DialogBridge::DialogBridge(QObject *parent) : QObject(parent) {}

DialogBridge::~DialogBridge()
{
    // Whoever waits learns that the dialog was cancelled.
    const auto pending = std::exchange(m_pending, {});
    // The map was emptied first, so code that reacts to a cancellation by calling accept or reject
    // finds nothing pending, and this loop runs over a copy that nobody else changes.
    for (const Completer &complete : pending)
        complete(nullptr);
}

QStringList DialogBridge::nameFilters(const QList<FileTypeGroup> &groups)
{
    QStringList filters;
    for (const FileTypeGroup &group : groups) {
        QStringList patterns;
        for (const QString &ext : group.extensions) {
            patterns << QStringLiteral("*.") + ext;
            // An extension without letters to raise, such as 001, or one already in capitals is
            // listed once.
            if (ext.toUpper() != ext)
                patterns << QStringLiteral("*.") + ext.toUpper();
        }
        // A group without extensions matches every file: the label All gives "All (*)".
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << group.label + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

int DialogBridge::request(const QString &kind, const QVariantMap &args, Completer completer)
{
    const int id = m_nextId++;
    // Stored before the signal goes out, because a slot connected directly may answer while emit
    // is still running. The future handed back is then already finished.
    m_pending.insert(id, std::move(completer));
    emit requested(id, kind, args);
    return id;
}

bool DialogBridge::accept(int id, const QVariant &value)
{
    auto it = m_pending.find(id);
    // An unknown or already answered id counts as accepted, so a late dialog is free to close.
    if (it == m_pending.end())
        return true;
    // A copy, since finishing a promise can run code that opens another dialog and so changes
    // m_pending. The iterator may be invalid after that, which is why the removal below goes by
    // id.
    Completer complete = it.value();
    if (!complete(&value))
        return false;
    // Reached only when the value was taken; after a refusal the entry stays, and the same id can
    // be answered again.
    m_pending.remove(id);
    return true;
}

void DialogBridge::reject(int id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Completer complete = it.value();
    // Taken out before completing, so whoever reacts to the cancellation no longer sees this
    // request as pending. The result is ignored because a cancellation is never refused.
    m_pending.erase(it);
    complete(nullptr);
}

QFuture<QStringList> DialogBridge::openFiles(const QString &title, const QList<FileTypeGroup> &groups,
                                             bool multiple, const QString &initialFolder)
{
    auto promise = futures::started<QStringList>();
    const QVariantMap args{
        {QStringLiteral("title"), title},
        {QStringLiteral("nameFilters"), nameFilters(groups)},
        {QStringLiteral("multiple"), multiple},
        {QStringLiteral("folder"), QUrl::fromLocalFile(initialFolder.isEmpty()
                                                           ? startfolder::forDialog(startfolder::Purpose::OpenMedia)
                                                           : initialFolder)},
    };
    request(QStringLiteral("openFiles"), args, [promise, multiple](const QVariant *value) {
        QStringList paths;
        if (value) {
            // A dialog may answer with one URL instead of a list; it is wrapped so that both go
            // through the same loop.
            const QVariantList chosen =
                value->canConvert<QVariantList>() ? value->toList() : QVariantList{*value};
            for (const QVariant &item : chosen) {
                // Entries that are not local files are dropped, so the result can be shorter than
                // the selection, or empty just as after a cancel.
                const QString path = localPath(item);
                if (!path.isEmpty())
                    paths << path;
            }
            if (!multiple && paths.size() > 1)
                paths = paths.mid(0, 1);
        }
        futures::finish(*promise, paths);
        return true;
    });
    return promise->future();
}

QFuture<QString> DialogBridge::chooseFolder(const QString &title, const QString &confirmLabel)
{
    auto promise = futures::started<QString>();
    const QVariantMap args{
        {QStringLiteral("title"), title},
        {QStringLiteral("acceptLabel"), confirmLabel},
        {QStringLiteral("folder"), QUrl::fromLocalFile(startfolder::forDialog(startfolder::Purpose::OpenMedia))},
    };
    request(QStringLiteral("chooseFolder"), args, [promise](const QVariant *value) {
        // Cancelling and choosing a folder that is not local both end as an empty string.
        futures::finish(*promise, value ? localPath(*value) : QString());
        return true;
    });
    return promise->future();
}

QFuture<QString> DialogBridge::saveFile(const QString &title, const QString &suggestedName,
                                        const QList<FileTypeGroup> &groups)
{
    auto promise = futures::started<QString>();
    const QVariantMap args{
        {QStringLiteral("title"), title},
        {QStringLiteral("nameFilters"), nameFilters(groups)},
        {QStringLiteral("currentFile"), suggestedName},
        {QStringLiteral("folder"), QUrl::fromLocalFile(startfolder::forDialog(startfolder::Purpose::Save))},
        {QStringLiteral("acceptLabel"), i18n::tr(QStringLiteral("Enregistrer"), QStringLiteral("Save"))},
    };
    request(QStringLiteral("saveFile"), args, [promise](const QVariant *value) {
        // The chosen path is passed on as it is: no extension is added, and an empty string stands
        // for a cancel.
        futures::finish(*promise, value ? localPath(*value) : QString());
        return true;
    });
    return promise->future();
}

QFuture<std::optional<QString>> DialogBridge::askLink(const QString &initial)
{
    auto promise = futures::started<std::optional<QString>>();
    const QVariantMap args{
        {QStringLiteral("title"), i18n::tr(QStringLiteral("Ouvrir un lien"), QStringLiteral("Open a link"))},
        {QStringLiteral("initial"), initial},
        {QStringLiteral("placeholder"), QStringLiteral("https://…/video.mp4  ·  .m3u8  ·  rtsp://…")},
    };
    request(QStringLiteral("link"), args, [promise](const QVariant *value) {
        // Stays without a value on cancel, whereas confirming an empty field gives an empty
        // string. The text is only trimmed, not checked for being a link.
        std::optional<QString> result;
        if (value)
            result = value->toString().trimmed();
        futures::finish(*promise, result);
        return true;
    });
    return promise->future();
}

QFuture<std::optional<QString>> DialogBridge::askPlaylistName(const QString &initial, const QString &title)
{
    auto promise = futures::started<std::optional<QString>>();
    const QVariantMap args{
        {QStringLiteral("title"), title.isEmpty() ? i18n::tr(QStringLiteral("Nom de la liste de lecture"),
                                                             QStringLiteral("Playlist name"))
                                                  : title},
        {QStringLiteral("initial"), initial},
        {QStringLiteral("placeholder"), i18n::tr(QStringLiteral("Ma liste"), QStringLiteral("My playlist"))},
        {QStringLiteral("maxLength"), playlistNameMaxLength},
    };
    request(QStringLiteral("playlistName"), args, [promise](const QVariant *value) {
        if (!value) {
            futures::finish(*promise, std::optional<QString>());
            return true;
        }
        // Cut before trimming, so the name never exceeds the limit and never ends in a space the
        // cut exposed: 58 letters, three spaces and more text are cut to 60 characters and trimmed
        // to 58. Sixty leading spaces leave nothing, whatever follows them.
        const QString name = value->toString().left(playlistNameMaxLength).trimmed();
        // A name made only of spaces cannot be confirmed: the dialog stays open.
        if (name.isEmpty())
            return false;
        futures::finish(*promise, std::optional<QString>(name));
        return true;
    });
    return promise->future();
}

QFuture<bool> DialogBridge::confirm(const QString &title, const QString &text, const QString &confirmLabel)
{
    auto promise = futures::started<bool>();
    const QVariantMap args{
        {QStringLiteral("title"), title},
        {QStringLiteral("text"), text},
        {QStringLiteral("acceptLabel"), confirmLabel},
    };
    request(QStringLiteral("confirm"), args, [promise](const QVariant *value) {
        // Any answer through accept means yes, whatever its value, even false; only reject or the
        // end of the bridge gives no.
        futures::finish(*promise, value != nullptr);
        return true;
    });
    return promise->future();
}
