/*
 * Makes a hidden, uniquely named temporary file beside the target and reopens it as a QFile the
 * object owns. Writers either use write() and file(), or call closeForExternalWriter() and write
 * the path themselves. commit() flushes and syncs the data, sets the permissions and renames the
 * file over the target. The destructor removes the temporary file unless commit() got through.
 */
#include "ui/export/staged_file.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace ui::report {

namespace {

// Reads errno, so it must run right after the failing system call, before anything else can change
// it.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

StagedFile::StagedFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    // The temporary file sits in the target's folder so that the final rename stays on one file
    // system; std::filesystem::rename fails across file systems.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // Without this, closing and destroying temp at the end of the constructor would delete the
    // file; the path now belongs to m_temp and the destructor.
    temp.setAutoRemove(false);
    if (!temp.open())
        throw core::Error(QStringLiteral("Невозможно создать файл \"%1\": %2")
                              .arg(QDir::toNativeSeparators(m_target), temp.errorString()));
    m_temp = temp.fileName();
    temp.close();
    m_file = std::make_unique<QFile>(m_temp);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // A constructor that throws gets no destructor call, so the temporary file is removed
        // here.
        QFile::remove(m_temp);
        throw core::Error(QStringLiteral("Невозможно создать файл \"%1\": %2")
                              .arg(QDir::toNativeSeparators(m_target), m_file->errorString()));
    }
}

StagedFile::~StagedFile()
{
    // After the rename the temporary name no longer exists, so there is nothing to remove.
    if (m_committed)
        return;
    if (m_file)
        m_file->close();
    QFile::remove(m_temp);
}

void StagedFile::closeForExternalWriter()
{
    if (m_file->isOpen())
        m_file->close();
}

void StagedFile::write(const char *data, qsizetype size)
{
    if (size > 0 && m_file->write(data, size) != size)
        fail(m_file->errorString());
}

void StagedFile::fail(const QString &reason) const
{
    throw core::Error(
        QStringLiteral("Ошибка записи в файл \"%1\": %2").arg(QDir::toNativeSeparators(m_target), reason));
}

void StagedFile::commit()
{
    Q_ASSERT(!m_committed);
    if (m_file->isOpen()) {
        if (!m_file->flush())
            fail(m_file->errorString());
        // A full disk may only show when the data reach it.
        if (::fsync(m_file->handle()) != 0)
            fail(systemReason());
        m_file->close();
        // close() may still write buffered data, so its error is checked after it returns.
        if (m_file->error() != QFileDevice::NoError)
            fail(m_file->errorString());
    } else {
        // Written by a library through its own handle: its data reach the disk before the name.
        const int fd = ::open(QFile::encodeName(m_temp).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const QString reason = systemReason();
            if (fd >= 0)
                ::close(fd);
            fail(reason);
        }
        ::close(fd);
    }
    // QTemporaryFile creates files only the owner can read. The result of this call is not
    // checked.
    QFile::setPermissions(m_temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_temp).toStdString()),
                            std::filesystem::path(QFile::encodeName(m_target).toStdString()), ec);
    if (ec)
        fail(QString::fromLocal8Bit(ec.message().c_str()));
    // Set only after the rename, so any throw before it leaves the target as it was and lets the
    // destructor remove the temporary file.
    m_committed = true;
}

} // namespace ui::report
