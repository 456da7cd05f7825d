#include "icons.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>

namespace {

// Adds one of the icon fonts and returns its family; the family the font declares when it cannot be
// loaded, so a missing font shows as a missing glyph, not as text.
QString load(const QString &path, const QString &declared)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? declared : families.first();
}

} // namespace

QString Icons::regular()
{
    static const QString family =
        load(QStringLiteral(KAVRO_REGULAR_ICON_FONT), QStringLiteral("Material Icons"));
    return family;
}

QString Icons::round()
{
    static const QString family = load(QStringLiteral(":/assets/fonts/MaterialIcons-Round.otf"),
                                       QStringLiteral("Material Icons Round"));
    return family;
}

QString Icons::outlined()
{
    static const QString family = load(QStringLiteral(":/assets/fonts/MaterialIcons-Outlined.otf"),
                                       QStringLiteral("Material Icons Outlined"));
    return family;
}

QString Icons::family(Style style)
{
    switch (style) {
    case Regular:
        return regular();
    case Round:
        return round();
    case Outlined:
        return outlined();
    }
    return QString();
}

std::span<const Icons::Entry> Icons::entries()
{
#define KAVRO_ICON_ENTRY(name, code, styles) Entry{#name, char16_t(code), styles},
    static constexpr std::array all{KAVRO_ICONS(KAVRO_ICON_ENTRY)};
#undef KAVRO_ICON_ENTRY
    return all;
}
