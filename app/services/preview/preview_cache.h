#pragma once

#include "media_file.h"

#include <QImage>
#include <QtGlobal>

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

// The seek-bar pictures already made, so that scrubbing back over a stretch costs nothing. Each is
// kept under (file identity, frame time, width, exact or key frame) with the span of times it
// answers: a key frame every time from it to the latest time it was the answer for (no key frame
// lies between them); an exact frame the time it is shown. The least
// recently used go first once the pictures' bytes pass the cap. Safe from any thread.
class PreviewCache
{
public:
    struct Picture
    {
        QImage image;
        qint64 frameUs = -1; // the frame shown (after a black key frame, a later one)
        qint64 fromUs = 0;   // the span of times it answers, both ends included
        qint64 toUs = 0;
    };

    explicit PreviewCache(qint64 capacityBytes) : m_capacity(capacityBytes) {}

    std::optional<Picture> find(const FileIdentity &file, int width, bool exact, qint64 atUs);
    // A picture already kept under the same key is replaced; its span grows to cover both.
    void insert(const FileIdentity &file, int width, bool exact, const Picture &picture);
    void clear();

    qint64 bytes() const;
    int count() const;
    qint64 capacity() const { return m_capacity; }

private:
    using Key = std::tuple<uint64_t, uint64_t, uint64_t, int64_t, int, bool, qint64>;
    struct Entry
    {
        Key key;
        Picture picture;
    };
    static Key keyOf(const FileIdentity &file, int width, bool exact, qint64 fromUs);

    mutable std::mutex m_mutex;
    const qint64 m_capacity;
    qint64 m_bytes = 0;
    std::list<Entry> m_recent; // most recently used first
    std::map<Key, std::list<Entry>::iterator> m_index;
};
