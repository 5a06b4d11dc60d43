#pragma once

#include <QLatin1String>
#include <QString>

namespace vantrel {

// Object names find the widgets in tests and UI automation; accessible names serve screen readers.
template <typename Widget>
Widget* named(Widget* widget, const char* object_name, const QString& accessible_name) {
    widget->setObjectName(QLatin1String(object_name));
    widget->setAccessibleName(accessible_name);
    return widget;
}

}  // namespace vantrel
