#pragma once

#include <QRect>
#include <QScrollBar>

namespace vantrel {

// A scroll bar that asks for a repaint only when its look has changed. A console that grows at
// every record changes its scroll bar's range many times a second, and a plain scroll bar
// repaints itself, and what lies behind it, each time, although once the handle is at its
// smallest and pinned to the end nothing it shows moves. It paints as a plain one does, so it
// looks like one at any scale; under the mouse it also repaints as a plain one.
class CachedScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void sliderChange(SliderChange change) override;

  private:
    // What the style draws depends on besides the events that make it unknown.
    struct Look {
        QRect handle;
        bool at_minimum = false;
        bool at_maximum = false;
        bool operator==(const Look&) const = default;
    };
    Look current_look() const;
    bool plain_painting() const;

    // The look when a repaint was last asked for: a repaint shows the state it finds, so once
    // through, the screen shows this look until the next change that alters it.
    Look shown_look_;
    bool shown_known_ = false;
    bool pressed_ = false;
    bool look_check_pending_ = false;
};

}  // namespace vantrel
