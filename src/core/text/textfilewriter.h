#pragma once

#include "util/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Dravik::Text {

// Writes a text in a coding piece by piece into a hidden temporary beside the
// target (see saveTextFile), which takes the target's name only once it is
// complete: a failed or abandoned write never leaves a truncated file, and an
// existing file stays as it was until then. A writer destroyed before its
// commit removes its temporary.
class TextFileWriter
{
public:
    TextFileWriter() = default;
    TextFileWriter(const TextFileWriter &) = delete;
    TextFileWriter &operator=(const TextFileWriter &) = delete;
    ~TextFileWriter();

    // Checks the coding and the name and creates the temporary. Without
    // overwriteExisting a taken name (a dangling link included) fails with
    // Exists. Errors: InvalidArgument (no name), UnknownCoding, Exists,
    // Unwritable with the system's reason.
    Status open(const QString &path, int coding, int codePage, bool overwriteExisting);

    // Appends a piece, the coding's signature before the first one.
    Status write(QStringView text);

    // Finishes the file and gives it its name: the name opened, or another one
    // in the same folder (a numbered name after Exists). Without
    // overwriteExisting a name taken meanwhile fails with Exists and the
    // temporary stays for another commit.
    Status commit();
    Status commitAs(const QString &path);

    // Removes the temporary; nothing is written under the name.
    void abort();

    // Characters the coding could not hold, written as "?".
    int lostCharacters() const { return m_lost; }
    qint64 bytesWritten() const { return m_written; }
    bool isOpen() const { return m_fd >= 0 || !m_temporary.isEmpty(); }

private:
    Status writeBytes(QByteArrayView bytes);

    QString m_path;
    int m_coding = 0;
    int m_codePage = 0;
    bool m_overwrite = true;
    int m_fd = -1;
    QByteArray m_temporary; // its encoded name while it exists
    bool m_synced = false;
    bool m_signatureDone = false;
    int m_lost = 0;
    qint64 m_written = 0;
};

} // namespace Dravik::Text
