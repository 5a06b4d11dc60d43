#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "model/series_list.h"

class QLineEdit;

namespace vantrel {

class ElidedLabel;

// The series' panels of the side panel, one row each (the label, then the scale entry), in
// series order, scrolling when they do not fit. A hidden series' label is struck through and
// greyed; a click on a label, or Space on a label reached by Tab, asks to hide or show its
// series. Only the rows in view are widgets: a row that scrolls out is reused for one that
// scrolls in, and each entry's text is kept meanwhile. So thousands of series cost a screenful
// of widgets.
class SeriesPanelList : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit SeriesPanelList(QWidget* parent);

    // One panel per series of `series`, in its order, found by id: the panels of series gone are
    // dropped, each kept one keeps what its entry holds, and a new series' entry shows its scale.
    // Shown at the next update_rows().
    void follow(const SeriesList& series);
    // Brings the row widgets in line with the panels and the scroll position.
    void update_rows();

    std::size_t size() const { return panels_.size(); }
    // What each panel's entry holds, in series order.
    std::vector<std::string> entry_texts() const;
    // For a screen reader: each panel in view describes its series' newest sample, as "latest
    // 21.5"; `series` is the list the panels follow.
    void describe_latest(const SeriesList& series);
    // Scrolls panel `series` into view; its scale entry.
    QLineEdit* scroll_to(std::size_t series);
    // Shows series `id`'s label as hidden or not.
    void set_hidden(SeriesId id, bool hidden);

  signals:
    // Return in any panel's entry.
    void return_pressed();
    // A click on the label of series `id`, or Space on it.
    void label_clicked(SeriesId id);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Row {
        QWidget* frame;
        ElidedLabel* label;
        QLineEdit* entry;
        std::size_t panel;  // shown in this row; none when it must be filled afresh
    };
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    void add_row();
    void show_panel(Row& row, std::size_t panel);
    static void show_focus(ElidedLabel& label, bool hidden);

    // A panel's texts are made when a row first shows it: tens of thousands of series may come
    // at once, and only a screenful is seen.
    struct Panel {
        SeriesId series;
        std::string label;
        double scale;  // what its entry shows until a row has shown it
        QString text;  // what its entry holds, once a row has shown it
        bool has_text;
        bool hidden;
    };

    std::vector<Panel> panels_;  // in series order
    std::vector<Row> rows_;      // rows_[k] shows the k-th panel in view
    int row_height_ = 0;
    bool updating_ = false;
};

}  // namespace vantrel
