#pragma once

#include <QString>
#include <string>

#include "sending/line_ending.h"

namespace vantrel {

// What Return writes for the send field's text, or why it writes nothing.
struct ReturnBytes {
    // The text as UTF-8, or the bytes its hex stands for, then the line ending.
    std::string bytes;
    // Why a hex text is refused, for the line under the field; empty when it is not.
    QString refusal;
    // The part of the text at fault, in UTF-16 code units as the field counts.
    int fault_start = 0;
    int fault_length = 0;
};

// With every option off (`as_hex` false, no line ending) the bytes are the text's UTF-8 alone.
ReturnBytes return_bytes(const QString& text, bool as_hex, LineEnding ending);

}  // namespace vantrel
