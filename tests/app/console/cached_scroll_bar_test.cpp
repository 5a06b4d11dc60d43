#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "support/on_screen.h"
#include "view/cached_scroll_bar.h"

using vantrel::CachedScrollBar;
using vantrel::testing::on_screen;

namespace {

struct SliderState {
    int minimum;
    int maximum;
    int page;
    int value;
};

void apply(QScrollBar& bar, const SliderState& state) {
    bar.setRange(state.minimum, state.maximum);
    bar.setPageStep(state.page);
    bar.setValue(state.value);
}

QPoint handle_centre(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.subControls = QStyle::SC_All;
    return bar.style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar)
        .center();
}

// Counts the paint events of the object it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

Q_DECLARE_METATYPE(SliderState)

// The cached scroll bar must look exactly like a plain one after every change, above all after
// changes it does not repaint for.
class CachedScrollBarTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        plain_ = std::make_unique<QScrollBar>(Qt::Vertical);
        cached_ = std::make_unique<CachedScrollBar>(Qt::Vertical);
        int left = 100;
        for (QScrollBar* bar : {plain_.get(), static_cast<QScrollBar*>(cached_.get())}) {
            // Away from the pointer, which would make them hovered.
            bar->setGeometry(left += 50, 100, 16, 300);
            // Shown, as in the console: a hidden widget is sent a resize at every grab.
            bar->show();
            QVERIFY(QTest::qWaitForWindowExposed(bar));
        }
    }
    void cleanup() {
        plain_.reset();
        cached_.reset();
    }

    void looks_like_a_plain_scroll_bar_after_each_change_data() {
        QTest::addColumn<QList<SliderState>>("steps");
        using S = SliderState;
        QTest::newRow("growing console pinned to the end")
            << QList<S>{{0, 0, 10, 0},       {0, 5, 10, 5},       {0, 50, 10, 50},
                        {0, 5000, 10, 5000}, {0, 5001, 10, 5001}, {0, 900000, 10, 900000}};
        QTest::newRow("range grows under a handle that stays")
            << QList<S>{{0, 100, 10, 0}, {0, 200, 10, 0}, {0, 400, 10, 0}};
        QTest::newRow("scrolled back and to the end again") << QList<S>{
            {0, 1000, 10, 1000}, {0, 1000, 10, 500}, {0, 1000, 10, 0}, {0, 1000, 10, 1000}};
        QTest::newRow("emptied") << QList<S>{{0, 1000, 10, 1000}, {0, 0, 10, 0}};
    }
    void looks_like_a_plain_scroll_bar_after_each_change() {
        QFETCH(QList<SliderState>, steps);
        for (const SliderState& state : steps) {
            apply(*plain_, state);
            apply(*cached_, state);
            QCOMPARE(cached_->grab().toImage(), plain_->grab().toImage());
            // On screen too, once the events are through: a change it does not repaint for
            // must have left nothing to show.
            const QImage plain = plain_->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QTRY_COMPARE_WITH_TIMEOUT(on_screen(*cached_), plain, 1000);
        }
    }

    // It repaints when a plain scroll bar would show something else, and not when the range
    // alone changes under a handle at its smallest that stays where it is.
    void repaints_when_its_look_changes_data() {
        QTest::addColumn<SliderState>("before");
        QTest::addColumn<SliderState>("after");
        QTest::addColumn<bool>("repainted");
        QTest::newRow("range grows at the end, the handle at its smallest")
            << SliderState{0, 5000, 10, 5000} << SliderState{0, 5001, 10, 5001} << false;
        QTest::newRow("range grows under the smallest handle at the top")
            << SliderState{0, 100000, 10, 0} << SliderState{0, 200000, 10, 0} << false;
        QTest::newRow("the handle moves")
            << SliderState{0, 100, 10, 0} << SliderState{0, 100, 10, 50} << true;
        QTest::newRow("the handle shrinks")
            << SliderState{0, 10, 10, 0} << SliderState{0, 40, 10, 0} << true;
    }
    void repaints_when_its_look_changes() {
        QFETCH(SliderState, before);
        QFETCH(SliderState, after);
        QFETCH(bool, repainted);
        apply(*plain_, before);
        apply(*cached_, before);
        const QImage plain_before = plain_->grab().toImage();
        // Once what it shows has settled and no look check is left over.
        QTRY_COMPARE_WITH_TIMEOUT(on_screen(*cached_),
                                  plain_before.convertToFormat(QImage::Format_RGB32), 1000);
        settle();
        PaintCounter counter;
        cached_->installEventFilter(&counter);
        apply(*plain_, after);
        apply(*cached_, after);
        QCOMPARE(plain_->grab().toImage() != plain_before, repainted);
        if (repainted) {
            QTRY_VERIFY(counter.paints > 0);
        } else {
            settle();
            QCOMPARE(counter.paints, 0);
        }
        const QImage plain = plain_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTRY_COMPARE_WITH_TIMEOUT(on_screen(*cached_), plain, 1000);
    }

    void shows_a_press_and_its_release() {
        for (QScrollBar* bar : {plain_.get(), static_cast<QScrollBar*>(cached_.get())}) {
            apply(*bar, {0, 100, 10, 50});
            bar->grab();
            QTest::mousePress(bar, Qt::LeftButton, {}, handle_centre(*bar));
        }
        QCOMPARE(cached_->grab().toImage(), plain_->grab().toImage());
        for (QScrollBar* bar : {plain_.get(), static_cast<QScrollBar*>(cached_.get())}) {
            QTest::mouseRelease(bar, Qt::LeftButton, {}, handle_centre(*bar));
        }
        QCOMPARE(cached_->grab().toImage(), plain_->grab().toImage());
    }

    void follows_a_resize() {
        for (QScrollBar* bar : {plain_.get(), static_cast<QScrollBar*>(cached_.get())}) {
            apply(*bar, {0, 100, 10, 100});
            bar->grab();
            bar->resize(16, 120);
        }
        QCOMPARE(cached_->grab().toImage(), plain_->grab().toImage());
    }

  private:
    // Runs the queued look check and the repaint it may ask for.
    static void settle() {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<QScrollBar> plain_;
    std::unique_ptr<CachedScrollBar> cached_;
};

QTEST_MAIN(CachedScrollBarTest)
#include "cached_scroll_bar_test.moc"
