/*
 * Keeps pictures in a list ordered by use, with a sorted map of iterators into it for lookup by
 * time. The list, the map and the byte total change together under one mutex. List iterators
 * survive splicing and the removal of other entries, so the map can store them.
 */
#include "preview_cache.h"

PreviewCache::Key PreviewCache::keyOf(const FileIdentity &file, int width, bool exact, qint64 fromUs)
{
    return {file.device, file.file, file.size, file.modified, width, exact, fromUs};
}

std::optional<PreviewCache::Picture> PreviewCache::find(const FileIdentity &file, int width, bool exact,
                                                        qint64 atUs)
{
    const std::lock_guard lock(m_mutex);
    // The picture whose span starts last at or before the time.
    auto it = m_index.upper_bound(keyOf(file, width, exact, atUs));
    if (it == m_index.begin())
        return std::nullopt;
    --it;
    const Key &key = it->first;
    // The neighbour may belong to another file, width or mode, so everything but the start is
    // compared. A span of 100 to 200 answers 150, not 250.
    if (keyOf(file, width, exact, std::get<6>(key)) != key || it->second->picture.toUs < atUs)
        return std::nullopt;
    m_recent.splice(m_recent.begin(), m_recent, it->second);
    return it->second->picture;
}

void PreviewCache::insert(const FileIdentity &file, int width, bool exact, const Picture &picture)
{
    const std::lock_guard lock(m_mutex);
    const Key key = keyOf(file, width, exact, picture.fromUs);
    Picture kept = picture;
    if (auto it = m_index.find(key); it != m_index.end()) {
        // The starts are equal, being part of the key, so only the end can grow.
        kept.toUs = std::max(kept.toUs, it->second->picture.toUs);
        m_bytes -= it->second->picture.image.sizeInBytes();
        m_recent.erase(it->second);
        m_index.erase(it);
    }
    m_recent.push_front({key, kept});
    m_index[key] = m_recent.begin();
    m_bytes += kept.image.sizeInBytes();
    // The new picture is evicted last, but one larger than the cap goes too.
    while (m_bytes > m_capacity && !m_recent.empty()) {
        m_bytes -= m_recent.back().picture.image.sizeInBytes();
        m_index.erase(m_recent.back().key);
        m_recent.pop_back();
    }
}

void PreviewCache::clear()
{
    const std::lock_guard lock(m_mutex);
    m_recent.clear();
    m_index.clear();
    m_bytes = 0;
}

qint64 PreviewCache::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

int PreviewCache::count() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_recent.size());
}
