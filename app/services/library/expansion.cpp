#include "expansion.h"

#include "library.h"
#include "settings.h"
#include "shown_text.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace library {

namespace {

// Names in a notice: enough to recognise the item, short enough for the notice's one line.
constexpr qsizetype kNoticeName = 60;

bool isPlaylistKind(const QString &ref)
{
    const QString ext = extOf(ref);
    return ext == u"m3u" || ext == u"m3u8" || ext == u"pls";
}

class Expander
{
public:
    Expander(const ExpansionLimits &limits, Expansion &out) : m_limits(limits), m_out(out) {}

    void top(const QString &ref)
    {
        if (!admit(ref))
            return;
        if (isUrl(ref)) {
            add(ref);
            return;
        }
        const QFileInfo info(ref);
        if (info.isDir()) {
            addAll(mediaInFolder(ref));
        } else if (auto entries = readPlaylist(ref)) {
            // Each reference given expands on its own: the same playlist given twice plays twice.
            m_visited.clear();
            playlist(info, *entries, 1);
        } else if (info.exists() && !info.isFile()) {
            skip(ref, Expansion::Skip::NotAFile);
        } else if (const QString ext = extOf(ref); isSubtitleExtension(ext) && !isVideoExtension(ext)) {
            m_out.subtitles.append(ref);
        } else {
            add(ref);
        }
    }

    bool full() const { return m_out.capped; }

private:
    // A playlist's entries, each expanded in turn. A playlist already expanded for this reference is
    // dropped when it is named again: a loop ends there, and the work stays within one read of
    // each file however the playlists name each other.
    void playlist(const QFileInfo &file, const QStringList &entries, int depth)
    {
        const QString key = canonicalKey(file);
        if (m_visited.contains(key))
            return;
        m_visited.insert(key);
        for (const QString &entry : entries) {
            if (full())
                break;
            if (!admit(entry))
                continue;
            if (isUrl(entry)) {
                add(entry);
                continue;
            }
            const QFileInfo info(entry);
            if (info.isDir()) {
                addAll(mediaInFolder(entry));
            } else if (isPlaylistKind(entry) && info.isFile()) {
                // A playlist never becomes an item: past the depth limit it is dropped. One that
                // reads as no list (an HLS stream, an empty file) is an item as it is at the top.
                if (depth >= m_limits.maxDepth || m_visited.contains(canonicalKey(info)))
                    continue;
                if (auto nested = readPlaylist(entry))
                    playlist(info, *nested, depth + 1);
                else
                    add(entry);
            } else if (info.exists() && !info.isFile()) {
                skip(entry, Expansion::Skip::NotAFile);
            } else {
                add(entry);
            }
        }
    }

    static QString canonicalKey(const QFileInfo &file)
    {
        const QString canonical = file.canonicalFilePath();
        return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
    }

    bool admit(const QString &ref)
    {
        if (ref.isEmpty())
            return false;
        if (fitsLimits(ref))
            return true;
        skip(ref, Expansion::Skip::TooLong);
        return false;
    }

    void skip(const QString &ref, Expansion::Skip why)
    {
        if (m_out.skipped++ == 0) {
            m_out.firstSkippedName = showntext::cut(titleOf(ref.left(kMaxLinkLength)), kNoticeName);
            m_out.firstSkipReason = why;
        }
    }

    void add(const QString &ref)
    {
        if (full())
            return;
        if (m_out.media.size() >= m_limits.maxEntries) {
            m_out.capped = true;
            return;
        }
        m_out.media.append(ref);
    }

    void addAll(const QStringList &refs)
    {
        for (const QString &ref : refs) {
            add(ref);
            if (full())
                return;
        }
    }

    const ExpansionLimits &m_limits;
    Expansion &m_out;
    QSet<QString> m_visited;
};

QString groupedNumber(qsizetype n)
{
    return (i18n::isFr() ? QLocale(QLocale::French) : QLocale(QLocale::English)).toString(qlonglong(n));
}

} // namespace

bool needsReading(const QString &ref)
{
    if (ref.isEmpty() || isUrl(ref) || !fitsLimits(ref))
        return false;
    return isPlaylistKind(ref) || QFileInfo(ref).isDir();
}

Expansion expand(const QStringList &refs, const ExpansionLimits &limits)
{
    Expansion out;
    Expander expander(limits, out);
    for (const QString &ref : refs) {
        if (expander.full())
            break;
        expander.top(ref);
    }
    return out;
}

QString Expansion::notice(const ExpansionLimits &limits) const
{
    QStringList parts;
    if (capped) {
        const QString n = groupedNumber(limits.maxEntries);
        parts << i18n::tr(QStringLiteral("Seuls les %1 premiers éléments ont été ajoutés").arg(n),
                          QStringLiteral("Only the first %1 items were added").arg(n));
    }
    if (skipped > 0) {
        QString text = firstSkipReason == Skip::TooLong
                           ? i18n::tr(QStringLiteral("Nom trop long, ignoré : %1"),
                                      QStringLiteral("Name too long, left out: %1"))
                           : i18n::tr(QStringLiteral("Pas un fichier ordinaire, ignoré : %1"),
                                      QStringLiteral("Not a regular file, left out: %1"));
        text = text.arg(firstSkippedName);
        if (skipped > 1) {
            const QString more = groupedNumber(skipped - 1);
            text += i18n::tr(QStringLiteral(" (et %1 autres)").arg(more),
                             QStringLiteral(" (and %1 more)").arg(more));
        }
        parts << text;
    }
    return parts.join(QStringLiteral(". "));
}

} // namespace library
