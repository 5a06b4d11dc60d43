#include "text_file.h"

#include <QSaveFile>

namespace vantrel {

QString write_text_file(const QString& path, std::string_view text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // QIODevice takes a signed length: write in pieces that surely fit one.
    constexpr std::size_t piece = std::size_t{1} << 30;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::string_view part = text.substr(at, piece);
        if (file.write(part.data(), static_cast<qint64>(part.size())) !=
            static_cast<qint64>(part.size())) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace vantrel
