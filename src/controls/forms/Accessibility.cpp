#include "Accessibility.h"

#include "WidgetAccessibility.h"

#include <QAccessible>

namespace accessibility {

namespace {

QAccessibleInterface* controlsFactory(const QString& className, QObject* object)
{
    if (QAccessibleInterface* found = widgetAccessible(className, object))
        return found;
    return mediaPlayerAccessible(className, object);
}

} // namespace

void install()
{
    QAccessible::installFactory(controlsFactory); // Qt keeps one entry per factory
}

} // namespace accessibility
