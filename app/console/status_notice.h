#pragma once

#include <QLabel>

class QAccessibleInterface;

namespace vantrel {

// A short status shown in place, such as Find's "no match", that a screen reader hears when it
// shows: its accessible role is a notification, named by its text, and each showing is told.
class StatusNotice : public QLabel {
    Q_OBJECT
  public:
    explicit StatusNotice(QWidget* parent = nullptr);

    // Shows `text`; shown already, it is told again, as a new notification.
    void show_notice(const QString& text);

    // A factory for QAccessible::installFactory: the notification's interface for a notice.
    static QAccessibleInterface* create_accessible(const QString& class_name, QObject* object);
};

}  // namespace vantrel
