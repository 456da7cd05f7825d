#pragma once

#include "kavro_export.h"

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Draws a QImage (the seek bar's preview) as a texture filling the item, filtered when scaled. The
// texture is made once per picture, on the render thread.
class KAVRO_APP_EXPORT PreviewPicture : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit PreviewPicture(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

signals:
    void imageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};
