#pragma once

#include <QLineEdit>
#include <QString>

class QKeyEvent;

namespace vantrel {

// The character a key press stands for, as a terminal would send it: control keys give their
// control character (Tab, Backspace, Escape, Control with a letter); keys without one give "".
QString key_character(const QKeyEvent& event);

// The single-line send field. Return and Enter are reported on their own; every other key is
// reported before the field handles it as usual, and Up and Down then ask for a recall instead.
class SendField : public QLineEdit {
    Q_OBJECT
  public:
    enum class Recall { older, newer };

    explicit SendField(QWidget* parent = nullptr);

    // While set, Tab is a key to send rather than a move to the next widget, and Control with a
    // letter a control character rather than a shortcut of the window.
    void set_tab_is_typed(bool typed) { tab_is_typed_ = typed; }

  signals:
    void return_pressed();
    void key_pressed(QKeyEvent* event);
    void recall_requested(vantrel::SendField::Recall step);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool tab_is_typed_ = false;
};

}  // namespace vantrel
