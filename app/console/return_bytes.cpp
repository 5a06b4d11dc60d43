/*
 * Turns the send field's text into the bytes Return writes: the text's UTF-8 or, in hex mode, the
 * bytes its hex digits stand for, then the chosen line ending. A hex text that fails to read gives
 * no bytes but a refusal and the span at fault, whose UTF-8 byte offsets from the hex reader are
 * turned into the UTF-16 units the field counts in.
 */
#include "console/return_bytes.h"

#include "sending/hex_bytes.h"

namespace vantrel {
namespace {

// How many UTF-16 code units the first `bytes` bytes of `utf8` make.
int utf16_length(const std::string& utf8, std::size_t bytes) {
    return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(bytes)).size());
}

QString quoted(const std::string& utf8, std::size_t at, std::size_t size) {
    return QStringLiteral("\"%1\"").arg(
        QString::fromUtf8(utf8.data() + at, static_cast<qsizetype>(size)));
}

// For a bad digit both the digit and its whole group are quoted; the other kinds quote only the
// group.
QString refusal_of(const std::string& text, const HexError& error) {
    const QString group = quoted(text, error.group_begin, error.group_size);
    QString reason;
    switch (error.kind) {
        case HexError::Kind::not_a_digit:
            reason = QStringLiteral("%1 in %2 is no hex digit")
                         .arg(quoted(text, error.at, error.size), group);
            break;
        case HexError::Kind::odd_digit_count:
            reason = QStringLiteral("%1 has an odd number of hex digits").arg(group);
            break;
        case HexError::Kind::no_digits:
            reason = QStringLiteral("%1 has no hex digits").arg(group);
            break;
    }
    return QStringLiteral("Not sent: %1 (each byte is two hex digits, as in 48 65 6c 0d)")
        .arg(reason);
}

}  // namespace

ReturnBytes return_bytes(const QString& text, bool as_hex, LineEnding ending) {
    ReturnBytes out;
    const std::string utf8 = text.toUtf8().toStdString();
    if (as_hex) {
        HexBytes hex = read_hex_bytes(utf8);
        if (hex.error) {
            out.refusal = refusal_of(utf8, *hex.error);
            // Byte offsets become UTF-16 units by decoding the prefix: after "é", which takes two
            // bytes but one unit, a fault at byte 2 starts at unit 1.
            out.fault_start = utf16_length(utf8, hex.error->at);
            out.fault_length =
                utf16_length(utf8, hex.error->at + hex.error->size) - out.fault_start;
            return out;
        }
        out.bytes = std::move(hex.bytes);
    } else {
        out.bytes = utf8;
    }
    // The line ending is added in both modes, but only once the hex has read without error.
    out.bytes += line_ending_bytes(ending);
    return out;
}

}  // namespace vantrel
