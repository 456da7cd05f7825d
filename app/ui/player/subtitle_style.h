#pragma once

#include "kavro_export.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// How subtitle lines look over the picture: white text with two black shadows, centred near the
// bottom, at full size on a 1920 x 1080 view and smaller (never larger) on smaller views.
class KAVRO_APP_EXPORT SubtitleStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double fontSize MEMBER fontSize CONSTANT)
    Q_PROPERTY(int fontWeight MEMBER fontWeight CONSTANT)
    Q_PROPERTY(double lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(double paddingLeft MEMBER paddingLeft CONSTANT)
    Q_PROPERTY(double paddingTop MEMBER paddingTop CONSTANT)
    Q_PROPERTY(double paddingRight MEMBER paddingRight CONSTANT)
    Q_PROPERTY(double paddingBottom MEMBER paddingBottom CONSTANT)
    Q_PROPERTY(QColor shadowColor MEMBER shadowColor CONSTANT)
    Q_PROPERTY(double softShadowBlur MEMBER softShadowBlur CONSTANT)
    Q_PROPERTY(double sharpShadowBlur MEMBER sharpShadowBlur CONSTANT)
    Q_PROPERTY(double sharpShadowOffset MEMBER sharpShadowOffset CONSTANT)
    Q_PROPERTY(int liftDuration MEMBER liftDuration CONSTANT)

public:
    using QObject::QObject;

    // The area the full-size text is made for: a 1920 x 1080 view.
    static constexpr double ReferenceArea = 1920.0 * 1080.0;

    // sqrt(width x height / reference area), at most 1; 0 for an empty view.
    Q_INVOKABLE static double scaleFor(double width, double height);
    // The space under the lines: the bottom padding, or while the controls show, enough to clear
    // the height they cover at the bottom of the view (a gap above them), so no line hides under
    // them.
    Q_INVOKABLE static double bottomMargin(bool controlsShown, double controlsCover);

    QColor color{Qt::white};
    double fontSize = 44;
    int fontWeight = 600;
    double lineHeight = 1.35;
    double paddingLeft = 24;
    double paddingTop = 0;
    double paddingRight = 24;
    static constexpr double BottomPadding = 56;
    double paddingBottom = BottomPadding;
    QColor shadowColor{Qt::black};
    // One shadow blurred 6 without offset, one blurred 2 offset by (1, 1).
    double softShadowBlur = 6;
    double sharpShadowBlur = 2;
    double sharpShadowOffset = 1;
    // Between the lifted lines and the controls.
    static constexpr double LiftGap = 16;
    // The lines move with the controls' fade.
    int liftDuration = 220;
};
