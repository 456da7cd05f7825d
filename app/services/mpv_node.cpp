/*
 * Translates values between QVariant and libmpv's node trees. NodeBuilder recurses through a
 * variant and fills nodes whose pointers lead into the builder's own containers, so the tree is
 * usable only while the builder lives. toVariant goes the other way and copies everything out, so
 * its result outlives the node. The small readers at the end look into a node without copying it.
 */
#include "mpv_node.h"

namespace mpvnode {

char *NodeBuilder::keep(const QString &text)
{
    // Growing a deque at its end leaves existing elements in place, so pointers handed out earlier
    // stay valid.
    m_strings.push_back(text.toUtf8());
    return m_strings.back().data();
}

void NodeBuilder::build(mpv_node &n, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        n.format = MPV_FORMAT_FLAG;
        n.u.flag = v.toBool() ? 1 : 0;
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        n.format = MPV_FORMAT_INT64;
        n.u.int64 = v.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        n.format = MPV_FORMAT_DOUBLE;
        n.u.double_ = v.toDouble();
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList items = v.toList();
        // The vector gets its final size before any child is built. Nested lists append more
        // entries to the deques during the recursion, but neither `values` nor `list` moves, so
        // both references hold.
        auto &values = m_values.emplace_back(items.size());
        auto &list = m_lists.emplace_back();
        list.num = int(items.size());
        list.values = values.data();
        list.keys = nullptr;
        for (qsizetype i = 0; i < items.size(); ++i)
            build(values[size_t(i)], items[i]);
        n.format = MPV_FORMAT_NODE_ARRAY;
        n.u.list = &list;
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap items = v.toMap();
        auto &values = m_values.emplace_back(items.size());
        auto &keys = m_keys.emplace_back(items.size());
        auto &list = m_lists.emplace_back();
        list.num = int(items.size());
        list.values = values.data();
        list.keys = keys.data();
        // One index serves both arrays: libmpv pairs keys[i] with values[i].
        size_t i = 0;
        for (auto it = items.cbegin(); it != items.cend(); ++it, ++i) {
            keys[i] = keep(it.key());
            build(values[i], it.value());
        }
        n.format = MPV_FORMAT_NODE_MAP;
        n.u.list = &list;
        return;
    }
    // Any other type is passed as its text; an invalid variant becomes an empty string.
    default:
        n.format = MPV_FORMAT_STRING;
        n.u.string = keep(v.toString());
        return;
    }
}

QVariant toVariant(const mpv_node *n)
{
    if (!n)
        return {};
    switch (n->format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(n->u.string);
    case MPV_FORMAT_FLAG:
        return n->u.flag != 0;
    case MPV_FORMAT_INT64:
        // The cast fixes the variant's type as qlonglong, whatever int64_t is on the platform.
        return qlonglong(n->u.int64);
    case MPV_FORMAT_DOUBLE:
        return n->u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList out;
        for (int i = 0; i < n->u.list->num; ++i)
            out.append(toVariant(&n->u.list->values[i]));
        return out;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap out;
        for (int i = 0; i < n->u.list->num; ++i)
            out.insert(QString::fromUtf8(n->u.list->keys[i]), toVariant(&n->u.list->values[i]));
        return out;
    }
    case MPV_FORMAT_BYTE_ARRAY:
        // The explicit size keeps zero bytes inside the data.
        return QByteArray(static_cast<const char *>(n->u.ba->data), qsizetype(n->u.ba->size));
    default:
        return {};
    }
}

// Only a real flag counts: an integer node holding 1 gives the fallback.
bool flagOf(const mpv_node *n, bool fallback)
{
    return n && n->format == MPV_FORMAT_FLAG ? n->u.flag != 0 : fallback;
}

double numberOf(const mpv_node *n, double fallback)
{
    if (!n)
        return fallback;
    if (n->format == MPV_FORMAT_DOUBLE)
        return n->u.double_;
    // Whole numbers may arrive as integers: 48 reads as 48.0. Text that looks like a number still
    // gives the fallback.
    if (n->format == MPV_FORMAT_INT64)
        return double(n->u.int64);
    return fallback;
}

// The result points into the map's own tree and must not outlive it. A null result can go straight
// into flagOf or numberOf, which then return their fallback.
const mpv_node *mapValue(const mpv_node *map, const char *key)
{
    if (!map || map->format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map->u.list->num; ++i) {
        if (qstrcmp(map->u.list->keys[i], key) == 0)
            return &map->u.list->values[i];
    }
    return nullptr;
}

} // namespace mpvnode
