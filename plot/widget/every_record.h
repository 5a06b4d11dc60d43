#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "handover/record_queue.h"
#include "model/plot_model.h"

class QCheckBox;
class QLabel;

namespace vantrel {

// The "Every record" check box and what it does. While it is ticked, the plot takes each record
// handed to queue() as a sample column of its own, in order, instead of one sample of the
// latest record per tick; a line under the box says how many records the queue had to drop
// because the plot did not keep up.
class EveryRecord : public QWidget {
    Q_OBJECT
  public:
    explicit EveryRecord(QWidget* parent);

    // What the reader's side pushes into; it stays valid after the plot is gone.
    std::shared_ptr<RecordQueue> queue() const { return queue_; }
    bool is_on() const;
    void set_on(bool on);

    // A tick's share: parses the queued records, oldest first, and takes each as one sample
    // column, until none is left or the tick's time is up; the rest wait for the next tick.
    TickResult take(PlotModel& model, std::ostream& out);

  private:
    void follow_box(bool on);
    void show_dropped(std::uint64_t dropped);

    std::shared_ptr<RecordQueue> queue_ = std::make_shared<RecordQueue>();
    // Records taken from the queue, those from `next_` on not yet plotted.
    std::vector<std::string> taken_;
    std::size_t next_ = 0;
    std::uint64_t dropped_ = 0;
    QCheckBox* box_ = nullptr;
    QLabel* dropped_label_ = nullptr;
};

}  // namespace vantrel
