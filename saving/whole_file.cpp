#include "saving/whole_file.h"

#include <algorithm>
#include <cstddef>

namespace vantrel {

WholeFile::WholeFile(const QString& path) : file_(path) {}

bool WholeFile::open() {
    // Unbuffered: Qt tells the system's reason only for a write of which nothing went out; a
    // buffered flush that goes out in part (a disk that fills in the middle) says "Unknown
    // error". Written directly, the rest is written again and that write gets the reason.
    return file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || fail();
}

bool WholeFile::write(std::string_view bytes) {
    if (!reason_.isEmpty()) return false;
    // QIODevice takes a signed length: pieces that surely fit one.
    constexpr std::size_t piece = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const qint64 written =
            file_.write(bytes.data(), static_cast<qint64>(std::min(bytes.size(), piece)));
        if (written <= 0) return fail();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WholeFile::commit() {
    if (!reason_.isEmpty()) return false;
    return file_.commit() || fail();
}

bool WholeFile::fail() {
    reason_ = file_.errorString();
    // The temporary file goes with the QSaveFile; the target was never touched.
    file_.cancelWriting();
    return false;
}

}  // namespace vantrel
