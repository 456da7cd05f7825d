#pragma once
// Conversions between Qt's variants and libmpv's node trees, and small readers of nodes.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <mpv/client.h>

#include <deque>
#include <vector>

namespace mpvnode {

// Builds an mpv_node tree from a QVariant and keeps its storage alive for the node's lifetime.
class NodeBuilder
{
public:
    explicit NodeBuilder(const QVariant &value) { build(m_root, value); }
    NodeBuilder(const NodeBuilder &) = delete;
    NodeBuilder &operator=(const NodeBuilder &) = delete;
    mpv_node *node() { return &m_root; }

private:
    char *keep(const QString &text);
    void build(mpv_node &n, const QVariant &v);

    mpv_node m_root{};
    std::deque<QByteArray> m_strings;
    std::deque<std::vector<mpv_node>> m_values;
    std::deque<std::vector<char *>> m_keys;
    std::deque<mpv_node_list> m_lists;
};

// The node as a variant: maps and arrays recursively, byte arrays as QByteArray; null gives an
// invalid variant.
QVariant toVariant(const mpv_node *n);
// A flag node's value, else `fallback`.
bool flagOf(const mpv_node *n, bool fallback);
// A number node's value (double or integer), else `fallback`.
double numberOf(const mpv_node *n, double fallback);
// The member `key` of a map node; null when absent or not a map.
const mpv_node *mapValue(const mpv_node *map, const char *key);

} // namespace mpvnode
