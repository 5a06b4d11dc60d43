#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vantrel {

// A path's bytes as text that a field can show and give back unchanged: valid UTF-8 is read as
// such, and each other byte becomes a lone surrogate of its own, U+DC80 to U+DCFF (which no
// valid UTF-8 gives), shown as the font can. A port path need not be UTF-8: the kernel takes
// any bytes but '/' and NUL.
QString path_text(std::string_view bytes);

// The bytes of a path that path_text gave (or that was typed): the inverse of path_text.
std::string path_bytes(const QString& text);

}  // namespace vantrel
