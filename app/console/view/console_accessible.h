#pragma once

#include <QAccessibleWidget>
#include <cstddef>
#include <string_view>

#include "text/utf16_index.h"

namespace vantrel {

class ConsoleView;

// What a screen reader gets of the console: its text, read by character, word or line, the
// selection and a caret. Offsets are Qt's, in UTF-16 code units; the view keeps bytes.
class ConsoleAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ConsoleAccessible(ConsoleView* view);

    // A factory for QAccessible::installFactory: this interface for a console view.
    static QAccessibleInterface* create(const QString& class_name, QObject* object);
    // The interface of `view`, made by that factory.
    static ConsoleAccessible* of(ConsoleView* view);

    // The offset, in UTF-16 code units, of the character boundary `byte`.
    int units_at(std::size_t byte) const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selection_index, int* start_offset, int* end_offset) const override;
    int selectionCount() const override;
    void addSelection(int start_offset, int end_offset) override;
    void removeSelection(int selection_index) override;
    void setSelection(int selection_index, int start_offset, int end_offset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start_offset, int end_offset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start_offset,
                             int* end_offset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start_offset,
                            int* end_offset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start_offset,
                         int* end_offset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start_index, int end_index) override;
    QString attributes(int offset, int* start_offset, int* end_offset) const override;

  private:
    ConsoleView* view() const;
    // The view's text, with the index brought up to it.
    std::string_view indexed_text() const;
    std::size_t byte_at(int units) const;
    QString span(int offset, QAccessible::TextBoundaryType boundary, int around, int* start_offset,
                 int* end_offset) const;

    mutable Utf16Index index_;
};

}  // namespace vantrel
