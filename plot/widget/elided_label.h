#pragma once

#include <QLabel>
#include <QString>

namespace vantrel {

// A one-line label that shows as much of its text as its width allows, ending in an ellipsis
// when the text is wider, so that no label can widen what holds it. The whole text is its
// tooltip and its accessible name. Shown as plain text, never as markup.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent);

    void set_full_text(const QString& text);
    const QString& full_text() const { return full_text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();

    QString full_text_;
};

}  // namespace vantrel
