#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace vantrel::testing {

// The child of `parent` with this object name; a test cannot go on without it.
template <typename Widget>
Widget* find_widget(const QObject& parent, const char* name) {
    auto* found = parent.findChild<Widget*>(QLatin1String(name));
    if (found == nullptr) qFatal("no widget %s", name);
    return found;
}

}  // namespace vantrel::testing
