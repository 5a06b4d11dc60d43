/*
 * Converts port paths between raw bytes and QString so a field can show a path and give it back
 * byte for byte. path_text decodes each run of valid UTF-8 as usual and turns each other byte into
 * a lone low surrogate of its own; path_bytes walks the UTF-16 units, encodes ordinary text back
 * as UTF-8 and turns each such surrogate back into its byte.
 */
#include "console/path_text.h"

#include "utf8/utf8.h"

namespace vantrel {

namespace {

constexpr char16_t first_escape = 0xDC80;
constexpr char16_t last_escape = 0xDCFF;

}  // namespace

QString path_text(std::string_view bytes) {
    QString text;
    std::size_t valid_from = 0;
    const auto take_valid = [&](std::size_t to) {
        text +=
            QString::fromUtf8(bytes.data() + valid_from, static_cast<qsizetype>(to - valid_from));
    };
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = utf8::valid_sequence_length(bytes, at)) {
            at += length;
            continue;
        }
        take_valid(at);
        // Byte 0xFF becomes U+DCFF here, and path_bytes subtracts 0xDC00 to give 0xFF again.
        text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at])));
        valid_from = ++at;
    }
    take_valid(bytes.size());
    return text;
}

std::string path_bytes(const QString& text) {
    std::string bytes;
    qsizetype text_from = 0;
    const auto take_text = [&](qsizetype to) {
        bytes += text.mid(text_from, to - text_from).toStdString();
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        // A low surrogate right after a high one is half of a real character, not an escape.
        const bool paired = at > 0 && text[at - 1].isHighSurrogate();
        if (unit < first_escape || unit > last_escape || paired) continue;
        take_text(at);
        bytes += static_cast<char>(unit - 0xDC00);
        text_from = at + 1;
    }
    take_text(text.size());
    return bytes;
}

}  // namespace vantrel
