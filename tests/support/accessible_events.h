#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <vector>

namespace vantrel::testing {

// What one accessibility event said, copied as it was sent.
struct AccessibleEvent {
    QAccessible::Event type;
    QObject* object;
    int position;  // where text went in; the caret for caret and selection events
    int start;     // a selection's start and end
    int end;
    QString text;  // the text inserted
};

// Records every accessibility event sent while it lives, in place of the platform's bridge.
class AccessibleEvents {
  public:
    AccessibleEvents() {
        events().clear();
        QAccessible::installUpdateHandler(&record);
    }
    ~AccessibleEvents() { QAccessible::installUpdateHandler(nullptr); }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // Those of `type` sent by `object`, in order.
    std::vector<AccessibleEvent> of(QAccessible::Event type, const QObject* object) const {
        std::vector<AccessibleEvent> found;
        for (const AccessibleEvent& event : events())
            if (event.type == type && event.object == object) found.push_back(event);
        return found;
    }
    void clear() { events().clear(); }

  private:
    static std::vector<AccessibleEvent>& events() {
        static std::vector<AccessibleEvent> recorded;
        return recorded;
    }
    static void record(QAccessibleEvent* event) {
        AccessibleEvent copy{event->type(), event->object(), -1, -1, -1, {}};
        if (event->type() == QAccessible::TextInserted) {
            const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
            copy.position = insert->changePosition();
            copy.text = insert->textInserted();
        } else if (event->type() == QAccessible::TextSelectionChanged) {
            const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            copy.position = selection->cursorPosition();
            copy.start = selection->selectionStart();
            copy.end = selection->selectionEnd();
        } else if (event->type() == QAccessible::TextCaretMoved) {
            copy.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        }
        events().push_back(copy);
    }
};

}  // namespace vantrel::testing
