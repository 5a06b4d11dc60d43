/*
 * Opens, writes and commits in that order, stopping at the first step that fails and returning the
 * file's reason for it.
 */
#include "view/text_file.h"

#include "saving/whole_file.h"

namespace vantrel {

QString write_text_file(const QString& path, std::string_view text) {
    WholeFile file(path);
    if (file.open() && file.write(text) && file.commit()) return {};
    return file.reason();
}

}  // namespace vantrel
