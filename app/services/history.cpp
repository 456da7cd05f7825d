/*
 * Keeps the list of opened items in memory, newest first, and mirrors it to a JSON file. load()
 * rebuilds the list through entryFrom(), which checks each entry; touch(), progress() and the
 * other setters change it and call save(). Writing happens on a worker from a snapshot made by
 * toJson(), while m_saving and m_saveAgain, used on the object's own thread, chain the passes.
 * flush() and saveNow() write on the calling thread instead, for moments when the event loop may
 * not run again.
 */
#include "history.h"

#include "json_file.h"
#include "settings.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// All three limits are in milliseconds: 10 seconds, 15 seconds and one hour.
constexpr qint64 kResumeMinPosition = 10'000;
constexpr qint64 kResumeMinRemaining = 15'000;
constexpr qint64 kDelayLimit = 3'600'000;

// QDateTime stops at milliseconds, so the 0 to 999 microseconds left over travel beside it.
struct Stamp
{
    QDateTime time;
    int micros = 0;
};

Stamp now()
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return {QDateTime::fromMSecsSinceEpoch(qint64(us / 1000)), int(us % 1000)};
}

QString formatStamp(const QDateTime &time, int micros)
{
    QString text = time.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
    // The three digits follow the milliseconds directly: .512 with 81 microseconds becomes
    // .512081. Zero is left out, which parseStamp() reads back as the same time.
    if (micros > 0)
        text += u"%1"_s.arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

// ISO 8601 date and time, with or without a zone (which is converted to local time):
// 2025-03-14T21:07:33.512081, 2025-03-14 21:07, 20250314T210733Z, 2025-03-14T21:07:33+02:00. Years
// 1 to 9999 only.
std::optional<Stamp> parseStamp(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 the whole zone, 9 to 11 its
    // sign, hours and minutes. The zone sits inside the optional time part, so a date alone cannot
    // carry one. Groups that did not match read as 0, which makes a bare date midnight.
    static const QRegularExpression re(
        uR"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        uR"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"_s);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Padded and cut to six digits so that it counts microseconds: "5" becomes 500000, that is 500
    // ms, and "1234567" becomes 123456, that is 123 ms and 456 microseconds.
    const QString fraction = (m.captured(7) + u"000000"_s).left(6);
    const int allMicros = fraction.toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), allMicros / 1000);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime stamp;
    if (m.captured(8).isEmpty()) {
        stamp = QDateTime(date, time);
    } else {
        int offset = 0;
        // No sign means the zone was "Z", offset 0. Otherwise the sign covers hours and minutes
        // together: -05:30 gives -(18000 + 1800) = -19800 seconds.
        if (!m.captured(9).isEmpty()) {
            offset = m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60;
            if (m.captured(9) == u"-")
                offset = -offset;
        }
        stamp = QDateTime(date, time, QTimeZone(offset)).toLocalTime();
    }
    // Written back, a date must still read as ISO 8601 with its four-digit year (999999-01-01 and
    // -0001-01-01 do not), also once moved into local time.
    if (!stamp.isValid() || stamp.date().year() < 1 || stamp.date().year() > 9999)
        return std::nullopt;
    return Stamp{stamp, allMicros % 1000};
}

// A JSON number as whole milliseconds (truncated); none for anything else.
std::optional<qint64> millis(const nlohmann::ordered_json &v)
{
    // The library's integer test is also true for unsigned numbers, so those are excluded here and
    // get their own range check below.
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(u);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        // Converting a double beyond the range of qint64 is undefined, so values are capped a
        // little before the limit of about 9.22e18.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    return std::nullopt;
}

// An entry is refused when it is no object, has no text path, or has a position, duration or date
// of the wrong type. Missing or null values keep their defaults, and a date text that cannot be
// parsed falls back to the load time.
std::optional<HistoryEntry> entryFrom(const nlohmann::ordered_json &e, const Stamp &loadTime)
{
    if (!e.is_object())
        return std::nullopt;
    const auto path = e.find("path");
    if (path == e.end() || !path->is_string())
        return std::nullopt;
    HistoryEntry entry;
    entry.path = fromJsonText(path->get<std::string>());
    for (const auto &[key, field] :
         {std::pair{"pos", &HistoryEntry::position}, std::pair{"dur", &HistoryEntry::duration}}) {
        const auto it = e.find(key);
        if (it == e.end() || it->is_null())
            continue;
        const auto ms = millis(*it);
        if (!ms)
            return std::nullopt;
        entry.*field = *ms;
    }
    // Optional, and newer than the other keys: a value this program cannot read is no delay, never
    // a reason to lose the entry.
    if (const auto it = e.find("subDelay"); it != e.end()) {
        // Held within an hour either way: 5,000,000 ms is read as 3,600,000.
        if (const auto ms = millis(*it))
            entry.subtitleDelay = std::clamp(*ms, -kDelayLimit, kDelayLimit);
    }
    Stamp opened = loadTime;
    if (const auto at = e.find("at"); at != e.end() && !at->is_null()) {
        if (!at->is_string())
            return std::nullopt;
        if (const auto parsed = parseStamp(fromJsonText(at->get<std::string>())))
            opened = *parsed;
    }
    entry.opened = opened.time;
    entry.openedMicros = opened.micros;
    return entry;
}

} // namespace

double HistoryEntry::progress() const
{
    // Avoids dividing by zero while the duration is unknown; the clamp below covers a position
    // past the end.
    if (duration < 1)
        return 0.0;
    return std::clamp(double(position) / double(duration), 0.0, 1.0);
}

History::History(const QString &dataDir, QObject *parent) : QObject(parent), m_dataDir(dataDir)
{
    connect(&m_pass, &QFutureWatcher<bool>::finished, this, &History::passDone);
}

History::~History()
{
    m_pass.waitForFinished();
}

History *History::instance()
{
    // Deliberately never destroyed, like the settings.
    static History *const history = new History(Settings::instance()->dataDir());
    return history;
}

QString History::filePath() const
{
    return m_dataDir + u"/history.json"_s;
}

void History::load()
{
    // Emptied first, so a missing or unreadable file leaves an empty list, and changed() is still
    // emitted.
    m_entries.clear();
    const auto doc = JsonFile::load(filePath());
    if (doc && doc->is_array()) {
        // Taken once, so all entries without a usable date share the same time.
        const Stamp loadTime = now();
        for (const auto &e : *doc) {
            auto entry = entryFrom(e, loadTime);
            // The first refused entry ends the reading: those before it stay, those after it are
            // not looked at.
            if (!entry)
                break;
            m_entries.append(std::move(*entry));
        }
    }
    emit changed();
}

std::optional<HistoryEntry> History::find(const QString &ref) const
{
    for (const HistoryEntry &e : m_entries) {
        if (e.path == ref)
            return e;
    }
    return std::nullopt;
}

void History::touch(const QString &ref)
{
    HistoryEntry entry;
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const HistoryEntry &e) { return e.path == ref; });
    if (at != m_entries.end()) {
        // Copied before the erase invalidates the iterator; position, duration and subtitle delay
        // thus survive the move to the front.
        entry = *at;
        m_entries.erase(at);
    } else {
        entry.path = ref;
    }
    const Stamp stamp = now();
    entry.opened = stamp.time;
    entry.openedMicros = stamp.micros;
    m_entries.prepend(std::move(entry));
    // The newest entry is at the front, so the cut drops the oldest ones.
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
    emit changed();
    save();
}

void History::progress(const QString &ref, qint64 position, qint64 duration)
{
    // An unknown duration must not overwrite a stored position. A ref not in the list is ignored
    // too, so touch() has to come first.
    if (duration <= 0)
        return;
    for (HistoryEntry &e : m_entries) {
        if (e.path == ref) {
            e.position = position;
            e.duration = duration;
            save();
            return;
        }
    }
}

void History::setSubtitleDelay(const QString &ref, qint64 delay)
{
    for (HistoryEntry &e : m_entries) {
        if (e.path == ref) {
            // An unchanged delay costs no write.
            if (e.subtitleDelay == delay)
                return;
            e.subtitleDelay = delay;
            save();
            return;
        }
    }
}

std::optional<qint64> History::resumeAt(const QString &ref) const
{
    const auto e = find(ref);
    if (!e || e->duration <= 0 || e->finished())
        return std::nullopt;
    // For a 100,000 ms item, positions from 10,000 to 85,000 are resumed; at 90,000 only 10,000 ms
    // remain, so it starts over.
    if (e->position < kResumeMinPosition || e->duration - e->position < kResumeMinRemaining)
        return std::nullopt;
    return e->position;
}

void History::remove(const QString &ref)
{
    m_entries.removeIf([&](const HistoryEntry &e) { return e.path == ref; });
    emit changed();
    save();
}

void History::clear()
{
    m_entries.clear();
    emit changed();
    save();
}

// Entries are written in list order, and load() appends them in file order, so newest first holds
// without sorting.
QByteArray History::toJson() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const HistoryEntry &e : m_entries) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        o["path"] = toJsonText(e.path);
        o["pos"] = e.position;
        o["dur"] = e.duration;
        o["at"] = toJsonText(formatStamp(e.opened, e.openedMicros));
        // Absent unless set: a file without delays stays as older programs wrote it.
        if (e.subtitleDelay != 0)
            o["subDelay"] = e.subtitleDelay;
        list.push_back(std::move(o));
    }
    return JsonFile::dump(list);
}

// Writes are coalesced: one runs at a time, and changes made meanwhile are written by one more pass,
// so the last state always reaches the disk.
void History::save()
{
    if (m_saving) {
        m_saveAgain = true;
        return;
    }
    m_saving = true;
    startPass();
}

void History::startPass()
{
    // Cleared before the snapshot: a change made after this point sets it again. toJson() runs
    // here, on the calling thread, so the worker gets its own bytes and never touches m_entries.
    m_saveAgain = false;
    m_pass.setFuture(QtConcurrent::run(&JsonFile::writeAtomically, filePath(), toJson()));
}

void History::passDone()
{
    const bool ok = m_pass.future().result();
    if (ok)
        emit saved();
    // m_saving stays true through the chained pass, so a save() during it sets the flag rather
    // than starting a second writer.
    if (ok && m_saveAgain) {
        startPass();
        return;
    }
    m_saving = false;
    m_saveAgain = false;
}

void History::flush()
{
    // m_saving is false once the last pass was reported done, and then there is nothing to finish.
    if (m_saving)
        saveNow();
}

void History::saveNow()
{
    // A background pass still running holds an older state: let it land first, so it cannot
    // replace what is written here.
    m_pass.waitForFinished();
    // The pass awaited above still reports to passDone() later; with the flag down, that call does
    // not write again what is written here.
    m_saveAgain = false;
    if (JsonFile::writeAtomically(filePath(), toJson()))
        emit saved();
}
