#pragma once
// A file written under a temporary name in its target's folder and renamed over the target only
// when complete, so that a cancelled or failed export leaves neither a partial file nor a damaged
// older one. Destroyed without commit(), the temporary file is removed.
//
// Errors (folder not writable, disk full, rename refused) throw core::Error naming the target.

#include <QFile>
#include <QString>
#include <memory>

namespace ui::report {

class StagedFile {
public:
    // Creates the temporary file, open for writing. Throws core::Error when it cannot be created.
    explicit StagedFile(const QString &target);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    const QString &target() const { return m_target; }
    const QString &tempPath() const { return m_temp; }
    // The open temporary file, for writers that write through Qt.
    QFile &file() { return *m_file; }
    // Closes the Qt handle, for libraries that write the temporary path themselves.
    void closeForExternalWriter();
    // Writes bytes; throws core::Error when not everything was written.
    void write(const char *data, qsizetype size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

    // Flushes to disk and renames the temporary file to the target (replacing it). Throws on failure,
    // leaving the target as it was.
    void commit();

    // The message thrown for a failed write, with the system's reason.
    [[noreturn]] void fail(const QString &reason) const;

private:
    QString m_target;
    QString m_temp;
    std::unique_ptr<QFile> m_file;
    bool m_committed = false;
};

} // namespace ui::report
