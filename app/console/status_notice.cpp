/*
 * A label that a screen reader treats as a notification. Its accessible interface is made by a
 * factory installed once, and is named by the label's current text; showing a notice that is
 * already visible sends a fresh show event, so the new text is heard.
 */
#include "console/status_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vantrel {

namespace {

class NoticeAccessible : public QAccessibleWidget {
  public:
    explicit NoticeAccessible(StatusNotice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

}  // namespace

StatusNotice::StatusNotice(QWidget* parent) : QLabel(parent) {
    // A function-local static is initialised once, so the factory is installed on the first notice
    // built and never again.
    static const bool accessible = (QAccessible::installFactory(&create_accessible), true);
    Q_UNUSED(accessible);
}

void StatusNotice::show_notice(const QString& text) {
    setText(text);
    if (isHidden()) {
        show();
        return;
    }
    // Already visible, the label gets no show event of its own, so one is sent by hand.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QAccessibleInterface* StatusNotice::create_accessible(const QString&, QObject* object) {
    if (auto* notice = qobject_cast<StatusNotice*>(object)) return new NoticeAccessible(notice);
    return nullptr;
}

}  // namespace vantrel
