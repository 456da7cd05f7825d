/*
 * Turns the QML maps into pieces, lets rowfit::fit decide, and packs its answer back into a map
 * whose lists keep the order of the input.
 */
#include "row_fitter.h"

#include "row_fit.h"

QVariantMap RowFitter::fit(double available, const QVariantList &pieces, double overflowWidth)
{
    std::vector<rowfit::Piece> list;
    list.reserve(pieces.size());
    for (const QVariant &value : pieces) {
        const QVariantMap piece = value.toMap();
        // An absent width or rank reads as 0. minWidth needs its own default, because 0 would let
        // the piece shrink away entirely.
        list.push_back({piece.value(QStringLiteral("width")).toDouble(),
                        piece.value(QStringLiteral("rank")).toInt(),
                        piece.value(QStringLiteral("minWidth"), -1.0).toDouble()});
    }
    const rowfit::Fit fit = rowfit::fit(available, list, overflowWidth);
    QVariantList overflowed, widths;
    for (size_t i = 0; i < list.size(); ++i) {
        overflowed.append(bool(fit.overflowed[i]));
        widths.append(fit.widths[i]);
    }
    return {{QStringLiteral("overflowed"), overflowed},
            {QStringLiteral("widths"), widths},
            {QStringLiteral("overflow"), fit.overflow}};
}
