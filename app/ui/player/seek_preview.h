#pragma once

#include "kavro_export.h"
#include "preview_source.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The picture in the seek bar's bubble: what the bar binds to. The bar tells it where the pointer
// is (hover) and when it leaves; it asks its PreviewSource for the key frame at that time at once,
// and for the exact frame once the pointer has rested refineDelayMs there. The last picture of the
// item stays until a newer one is ready, and goes when the pointer leaves or the item changes.
// Nothing is asked while the pointer is away, for a link, with previews off, or for an item that
// gave no picture (sound only, unreadable).
class KAVRO_APP_EXPORT SeekPreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by SeekBarState")
    // The current item's media reference.
    Q_PROPERTY(QString media READ media WRITE setMedia NOTIFY mediaChanged)
    // The user's setting; on by default.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // The screen's device pixel ratio: pictures are made at previewWidth times it, so they stay sharp.
    Q_PROPERTY(double pixelRatio READ pixelRatio WRITE setPixelRatio NOTIFY pixelRatioChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
    // The picture's shown size: previewWidth wide (narrower for a standing picture).
    Q_PROPERTY(double pictureWidth READ pictureWidth NOTIFY changed)
    Q_PROPERTY(double pictureHeight READ pictureHeight NOTIFY changed)
    Q_PROPERTY(bool exact READ exact NOTIFY changed)

public:
    explicit SeekPreview(QObject *parent = nullptr);
    SeekPreview(const PreviewSource::Options &options, QObject *parent);
    ~SeekPreview() override;

    QString media() const { return m_media; }
    void setMedia(const QString &media);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double pixelRatio() const { return m_pixelRatio; }
    void setPixelRatio(double ratio);
    // The width pictures are asked for, in device pixels.
    int pixelWidth() const;

    bool shown() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }
    double pictureWidth() const;
    double pictureHeight() const;
    bool exact() const { return m_exact; }

    // The pointer is over the bar at this time of the item (ms); a time below 0 means no time
    // (no duration).
    void hover(qint64 ms);
    void leave();

    PreviewSource &source() { return *m_source; }

signals:
    void mediaChanged();
    void enabledChanged();
    void pixelRatioChanged();
    void changed();

private:
    void onReady(const PreviewFrame &frame);
    void refine();
    void clear();
    void updateSource();

    std::unique_ptr<PreviewSource> m_source;
    QTimer m_refine;
    QString m_media;
    bool m_enabled = true;
    double m_pixelRatio = 1;
    qint64 m_hoverMs = -1;
    quint64 m_shownSerial = 0;
    bool m_unavailable = false;
    QImage m_image;
    bool m_exact = false;
};
