/*
 * Derives the colours for an accent and mode, then brings the visible ones to them at once or
 * through an animation. Changes in the settings arrive through setSource(), and step() is where
 * the visible colours move and the screens are told.
 */
#include "theme.h"

#include "settings.h"

#include <QFontDatabase>
#include <QStringList>
#include <QVariantAnimation>

namespace {

const QColor kDefaultAccent(0x08, 0x7A, 0x55); // emerald

} // namespace

Theme::Theme(Settings *settings, QObject *parent) : QObject(parent)
{
    m_to = ThemeColors::derive(kDefaultAccent, m_dark);
    m_from = m_now = m_to;
    if (settings) {
        setSource(settings->color(), settings->dark(), false);
        connect(settings, &Settings::changed, this,
                [this, settings] { setSource(settings->color(), settings->dark()); });
    }
}

Theme::~Theme() = default;

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    return new Theme(Settings::instance());
}

void Theme::setSource(const QColor &accentColor, bool dark, bool animate)
{
    const ThemeColors next = ThemeColors::derive(accentColor, dark);
    const bool darkChanges = dark != m_dark;
    m_dark = dark;
    if (!(next == m_to)) {
        // Starting from the visible colours keeps a change that arrives in mid-glide from jumping.
        m_from = m_now;
        m_to = next;
        if (animate && m_shown) {
            if (!m_animation) {
                m_animation = new QVariantAnimation(this);
                m_animation->setStartValue(0.0);
                m_animation->setEndValue(1.0);
                m_animation->setDuration(themeAnimation());
                connect(m_animation, &QVariantAnimation::valueChanged, this,
                        [this](const QVariant &v) { step(v.toDouble()); });
                // By now the animation has left the Running state, so this last colorsChanged lets
                // bindings on animating read false.
                connect(m_animation, &QVariantAnimation::finished, this, [this] { step(1.0); });
            }
            m_animation->stop();
            m_animation->start();
        } else {
            // A glide still running would otherwise go on to overwrite the colours set below.
            if (m_animation)
                m_animation->stop();
            step(1.0);
        }
    }
    m_shown = true;
    if (darkChanges)
        emit darkChanged();
}

bool Theme::animating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void Theme::step(double t)
{
    // The end takes the target itself, so that m_now equals m_to exactly and no rounding from the
    // blend remains.
    m_now = t >= 1.0 ? m_to : ThemeColors::mix(m_from, m_to, t);
    emit colorsChanged();
}

QString Theme::captionFont()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &name :
             {QStringLiteral("Segoe Fluent Icons"), QStringLiteral("Segoe MDL2 Assets")})
            if (installed.contains(name))
                return name;
        return QString();
    }();
    return family;
}
