// Saving a console of a million records, such as boards send, to a file.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>

#include "text/console_text.h"
#include "view/text_file.h"

// Builds a million-record text and saves it five times, reporting the best wall time of the saves.
int main() {
    vantrel::ConsoleText text;
    std::string chunk;
    for (int i = 0; i < 1'000'000; ++i) {
        // Each record is a reading, a tab and a temperature with a two-byte degree sign, ended by
        // "\n".
        chunk += "y" + std::to_string(i % 4) + ": " + std::to_string((i % 2000) * 0.0371 - 37) +
                 "\ttemp: 23." + std::to_string(i % 10) +
                 " \xc2\xb0"
                 "C\n";
        // The text goes in pieces of just over 1 MiB (1 << 20 = 1,048,576 bytes), not record by
        // record.
        if (chunk.size() > (1 << 20)) {
            text.append(chunk, [](std::string_view) { return 1; });
            chunk.clear();
        }
    }
    // The last, shorter piece; without it the records after the final full piece would be lost.
    text.append(chunk, [](std::string_view) { return 1; });

    const QTemporaryDir folder;
    double best_ms = 1e9;
    // Each pass writes its own file, console-0.txt to console-4.txt.
    for (int pass = 0; pass < 5; ++pass) {
        QElapsedTimer timer;
        timer.start();
        const QString reason = vantrel::write_text_file(
            folder.filePath(QStringLiteral("console-%1.txt").arg(pass)), text.text());
        best_ms = std::min(best_ms, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!reason.isEmpty()) {
            std::printf("save failed: %s\n", qPrintable(reason));
            return 1;
        }
    }
    // Less one for the open, empty line the text ends in.
    std::printf("%zu lines, %.1f MB\n", text.line_count() - 1,
                static_cast<double>(text.text().size()) / 1e6);
    std::printf("target save_million_lines: %.1f ms (goal <= 500 ms)\n", best_ms);
}
