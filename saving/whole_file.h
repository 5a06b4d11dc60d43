#pragma once

#include <QSaveFile>
#include <QString>
#include <string_view>

namespace vantrel {

// A file written whole or not at all: the bytes go to a temporary file beside `path`, which
// takes the target's place only on commit(). A failure leaves the target as it was and no
// temporary file, and reason() then gives the system's own words for it ("No space left on
// device", "File too large").
class WholeFile {
  public:
    explicit WholeFile(const QString& path);

    // Each gives false once something failed; nothing is written after a failure.
    bool open();
    bool write(std::string_view bytes);
    bool commit();

    const QString& reason() const { return reason_; }

  private:
    bool fail();

    QSaveFile file_;
    QString reason_;
};

}  // namespace vantrel
