/*
 * Keeps the picture on the item and draws it through one scene graph node. setImage stores it and
 * asks for a repaint; updatePaintNode then uploads it if it changed and stretches the node over
 * the item.
 */
#include "preview_picture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

PreviewPicture::PreviewPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PreviewPicture::setImage(const QImage &image)
{
    // Compares identity, not pixels: null images share key 0, so clearing twice signals nothing.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_imageChanged = true;
    update();
    emit imageChanged();
}

QSGNode *PreviewPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A fresh node has no texture, so the picture is uploaded again even if an earlier node
        // had it.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(boundingRect());
    return node;
}
