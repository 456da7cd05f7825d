#include "shown_text.h"

namespace showntext {

namespace {

// Whether a cut at i falls between the two halves of a surrogate pair.
bool splitsPair(const QString &text, qsizetype i)
{
    return i > 0 && i < text.size() && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
}

QString bounded(const QString &text, qsizetype maxChars, bool keepLines)
{
    QString out;
    if (maxChars < 1)
        return out;
    if (text.size() <= maxChars) {
        out = text;
    } else {
        const qsizetype keep = maxChars - 1; // one for the ellipsis
        // A pair at either cut is left out whole.
        qsizetype head = keep - keep / 2;
        if (splitsPair(text, head))
            --head;
        qsizetype tail = text.size() - keep / 2;
        if (splitsPair(text, tail))
            ++tail;
        out = text.first(head) + QChar(0x2026) + text.sliced(tail);
    }
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control && !(keepLines && c == u'\n'))
            c = u' ';
    }
    return out;
}

} // namespace

QString cut(const QString &text, qsizetype maxChars)
{
    return bounded(text, maxChars, false);
}

QString cutLines(const QString &text, qsizetype maxChars)
{
    return bounded(text, maxChars, true);
}

} // namespace showntext
