#pragma once

#include <QList>
#include <QWidget>
#include <cstddef>
#include <optional>

#include "text/text_search.h"
#include "text/wrapped_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vantrel {

class ConsoleView;

// Finds text in the console: a field searched as it is typed, "Match case", previous and next.
// The match found becomes the console's selection and is scrolled into view; the other matches
// in view are marked while the bar is open. A search goes through the text in slices of a few
// milliseconds, so that records that arrive meanwhile are shown without delay.
class FindBar : public QWidget {
    Q_OBJECT
  public:
    FindBar(ConsoleView* console, QWidget* parent = nullptr);

    // Shows the bar and puts the focus in its field, its text selected.
    void open();
    // Hides the bar and gives the focus back to the console; its selection stays.
    void close_bar();
    void find_next();
    void find_previous();
    // The bar's widgets in the order Tab visits them.
    QList<QWidget*> focus_order() const;
    // Whether a search is going on, between its slices.
    bool searching() const { return search_.has_value(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // "no match", or nothing.
    void show_status(const QString& text);
    void place_status();
    TextSearch needle() const;
    // Where a search starts when nothing has been found yet: the selection, or else the line at
    // the top of the view.
    std::size_t origin() const;
    // Whether the console's selection is still the match found last.
    bool on_match() const;
    void search_from(WrappedSearch::Direction direction, std::size_t from);
    void go_on();
    void finish();

    ConsoleView* console_;
    QLineEdit* field_ = nullptr;
    QCheckBox* match_case_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* close_ = nullptr;
    QLabel* status_ = nullptr;
    std::optional<WrappedSearch> search_;
    // Tells a slice queued for a search that another one has replaced it.
    unsigned generation_ = 0;
    std::optional<TextMatch> found_;
};

}  // namespace vantrel
