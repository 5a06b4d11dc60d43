#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

class QLineEdit;

namespace vantrel {

class ElidedLabel;

// The series' panels of the side panel, one row each (the label, then the scale entry), in
// series order, scrolling when they do not fit. Only the rows in view are widgets: a row that
// scrolls out is reused for one that scrolls in, and each entry's text is kept meanwhile. So
// thousands of series cost a screenful of widgets.
class SeriesPanelList : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit SeriesPanelList(QWidget* parent);

    // A panel at the end; shown at the next update_rows().
    void append(const QString& label, const QString& scale_text);
    // Drops the panels at `indexes`, which run from the highest down.
    void remove(const std::vector<std::size_t>& indexes);
    // Brings the row widgets in line with the panels and the scroll position.
    void update_rows();

    std::size_t size() const { return labels_.size(); }
    // What each panel's entry holds, in series order.
    std::vector<std::string> entry_texts() const;
    // Scrolls panel `series` into view; its scale entry.
    QLineEdit* scroll_to(std::size_t series);

  signals:
    // Return in any panel's entry.
    void return_pressed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Row {
        QWidget* frame;
        ElidedLabel* label;
        QLineEdit* entry;
        std::size_t series;  // shown in this row; none when it must be filled afresh
    };
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    void add_row();

    std::vector<QString> labels_;
    std::vector<QString> texts_;  // each entry's text
    std::vector<Row> rows_;       // rows_[k] shows the k-th series in view
    int row_height_ = 0;
    bool updating_ = false;
};

}  // namespace vantrel
