#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace vantrel {

// The read-only console that shows the device's records, one line each. It only grows.
class ConsoleView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit ConsoleView(QWidget* parent = nullptr);

    // Appends each record followed by one newline, in one edit of the document.
    void append_records(const std::vector<std::string>& records);
    // Courier at `points`; a size the toolkit cannot show (zero or less) keeps the last one.
    void set_font_size(int points);
    void scroll_to_end();

    QSize sizeHint() const override;

  signals:
    // Every key press, before the view's own handling.
    void key_pressed(QKeyEvent* event);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vantrel
