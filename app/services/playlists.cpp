/*
 * Keeps the named playlists in memory as shared objects and mirrors them to one JSON file. An edit
 * finds its target by object identity, changes it in place or changes the list, and ends in
 * announce(), which signals and then rewrites the whole file. Construction reads nothing, so
 * load() has to run before the first edit, or that edit replaces the file with just what is in
 * memory.
 */
#include "playlists.h"

#include "json_file.h"
#include "library.h"
#include "settings.h"
#include "shown_text.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A missing or null name or items field is accepted and stays empty; a wrong type, even of a
// single item, fails the whole entry. An entry with only items therefore comes back with ok true
// and an empty name, which load() filters out.
std::shared_ptr<SavedPlaylist> playlistFrom(const nlohmann::ordered_json &e, bool &ok)
{
    ok = false;
    if (!e.is_object())
        return nullptr;
    auto p = std::make_shared<SavedPlaylist>();
    if (const auto name = e.find("name"); name != e.end() && !name->is_null()) {
        if (!name->is_string())
            return nullptr;
        p->name = fromJsonText(name->get<std::string>());
    }
    if (const auto items = e.find("items"); items != e.end() && !items->is_null()) {
        if (!items->is_array())
            return nullptr;
        p->items.reserve(qsizetype(items->size()));
        for (const auto &item : *items) {
            if (!item.is_string())
                return nullptr;
            p->items.append(fromJsonText(item.get<std::string>()));
        }
    }
    ok = true;
    return p;
}

// A name as given, trimmed, and no longer than any screen shows: a name pasted by mistake (a whole
// text) is not kept whole.
QString nameOf(const QString &given)
{
    return showntext::cut(given.trimmed());
}

} // namespace

Playlists::Playlists(const QString &dataDir, QObject *parent) : QObject(parent), m_dataDir(dataDir) {}

Playlists::~Playlists() = default;

Playlists *Playlists::instance()
{
    // Deliberately never destroyed, like the settings.
    static Playlists *const playlists = new Playlists(Settings::instance()->dataDir());
    return playlists;
}

QString Playlists::filePath() const
{
    return m_dataDir + u"/playlists.json"_s;
}

QList<SavedPlaylistPtr> Playlists::lists() const
{
    // The copy holds the same objects behind pointers to const, so a later rename or edit shows
    // through handles given out earlier.
    return QList<SavedPlaylistPtr>(m_lists.begin(), m_lists.end());
}

void Playlists::load()
{
    m_lists.clear();
    const auto doc = JsonFile::load(filePath());
    if (doc && doc->is_array()) {
        for (const auto &e : *doc) {
            bool ok = false;
            auto p = playlistFrom(e, ok);
            if (!ok)
                break;
            if (!p->name.isEmpty())
                m_lists.append(std::move(p));
        }
    }
    emit changed();
}

SavedPlaylistPtr Playlists::find(const QString &name) const
{
    const QString wanted = name.trimmed().toLower();
    for (const auto &p : m_lists) {
        if (p->name.toLower() == wanted)
            return p;
    }
    return nullptr;
}

void Playlists::save(const QString &name, const QStringList &refs)
{
    const QString trimmed = nameOf(name);
    if (trimmed.isEmpty() || refs.isEmpty())
        return;
    // find() gives a read-only handle, and its index leads back to the writable object; no match
    // gives null and so -1. Saving "rock" while "Rock" exists replaces the items of "Rock".
    if (const qsizetype i = indexOf(find(trimmed)); i >= 0) {
        m_lists[i]->items = refs;
    } else {
        m_lists.prepend(std::make_shared<SavedPlaylist>(SavedPlaylist{trimmed, refs}));
    }
    announce();
}

void Playlists::remove(const SavedPlaylistPtr &playlist)
{
    const qsizetype i = indexOf(playlist);
    if (i < 0)
        return;
    m_lists.removeAt(i);
    announce();
}

void Playlists::rename(const SavedPlaylistPtr &playlist, const QString &newName)
{
    const QString trimmed = nameOf(newName);
    const qsizetype i = indexOf(playlist);
    if (trimmed.isEmpty() || i < 0)
        return;
    m_lists[i]->name = trimmed;
    announce();
}

void Playlists::addTo(const SavedPlaylistPtr &playlist, const QStringList &refs)
{
    const qsizetype i = indexOf(playlist);
    if (i < 0)
        return;
    QStringList &items = m_lists[i]->items;
    // The set grows with each append, so a repeat within refs is added once too: items a with refs
    // b, b, a become a, b.
    QSet<QString> held(items.begin(), items.end());
    for (const QString &ref : refs) {
        if (!held.contains(ref)) {
            items.append(ref);
            held.insert(ref);
        }
    }
    announce();
}

bool Playlists::exportM3u(const QString &path, const QStringList &refs) const
{
    return library::exportM3u(path, refs);
}

QByteArray Playlists::toJson() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto &p : m_lists) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const QString &item : std::as_const(p->items))
            items.push_back(toJsonText(item));
        // The ordered object writes its fields in the order they are set here, name before items.
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        o["name"] = toJsonText(p->name);
        o["items"] = std::move(items);
        list.push_back(std::move(o));
    }
    return JsonFile::dump(list);
}

qsizetype Playlists::indexOf(const SavedPlaylistPtr &playlist) const
{
    if (!playlist)
        return -1;
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        // Compares addresses, not contents. load() builds new objects, so a handle from before it
        // gives -1 and edits through it do nothing.
        if (m_lists[i].get() == playlist.get())
            return i;
    }
    return -1;
}

void Playlists::announce()
{
    // When the write fails the edit stays in memory and saved() is not emitted; the next edit
    // writes the full list again.
    emit changed();
    if (JsonFile::writeAtomically(filePath(), toJson()))
        emit saved();
}
