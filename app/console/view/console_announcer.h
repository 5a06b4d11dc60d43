#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>

namespace vantrel {

class ConsoleView;

// Tells a screen reader what the console's records add, the way terminals do: a text-inserted
// event for the text appended, and the caret following the end while the end is in view, so
// that a reader speaks new lines as they come. A flood is told in bounded pieces: at most one
// event each `interval`, holding at most the last `most_bytes` of what came since (from a line's
// start where one lies within them), so that a reader never queues more than a listener follows.
class ConsoleAnnouncer : public QObject {
    Q_OBJECT
  public:
    static constexpr int interval_ms = 500;
    static constexpr std::size_t most_bytes = 160;

    explicit ConsoleAnnouncer(ConsoleView* view);

    // Records were appended: they are told within an interval.
    void appended();
    // Tells now what came since the last time, as the interval's end does.
    void announce();

  private:
    // The insertion of the text from byte `from` to the end.
    void tell(std::size_t from);

    ConsoleView* view_;
    QTimer timer_;
    std::size_t announced_ = 0;  // bytes of the text told so far
};

}  // namespace vantrel
