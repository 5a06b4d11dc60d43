#pragma once

#include <QPixmap>
#include <QRect>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace vantrel {

// A scroll bar that repaints from a picture of itself while its look has not changed. A console
// that grows at every record changes its scroll bar's range many times a second, and a plain
// scroll bar redraws its gradients each time, although once the handle is at its smallest and
// pinned to the end, nothing it shows moves; then it does not even ask for a repaint, which would
// also repaint what lies behind it. Under the mouse it paints as a plain one.
class CachedScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void sliderChange(SliderChange change) override;

  private:
    // What the picture depends on besides the events that drop it.
    struct Look {
        QRect handle;
        bool at_minimum = false;
        bool at_maximum = false;
        bool operator==(const Look&) const = default;
    };
    QStyleOptionSlider style_option() const;
    Look look(const QStyleOptionSlider& option) const;
    Look current_look() const;
    bool plain_painting() const;

    QPixmap picture_;
    Look picture_look_;
    bool picture_valid_ = false;
    bool pressed_ = false;
    bool look_check_pending_ = false;
    Look look_shown_;  // when the look check was asked for
};

}  // namespace vantrel
