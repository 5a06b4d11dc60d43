#pragma once

#include <QString>
#include <string_view>

namespace vantrel {

// Writes `text` as it stands to the file at `path`, through a temporary file that replaces the
// target only once it is complete: a failed write leaves an existing file as it was. Returns
// why it failed, or an empty string.
QString write_text_file(const QString& path, std::string_view text);

}  // namespace vantrel
