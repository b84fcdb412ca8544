// glib's headers come before Qt's: Qt's keyword macros would clash with their member names.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "ui/export/xls_writer.h"

#include "ui/export/biff8_workbook.h"
#include "ui/export/staged_file.h"

#include <QFile>
#include <mutex>

namespace ui::report {

namespace {

// A deleter for GObject pointers. It skips null, so a GPtr may hold the result of a creation that
// failed.
struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, Unref>;

// Takes ownership of the GError and frees it. With a null error it returns a generic I/O message.
QString takeError(GError *error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("ошибка ввода-вывода");
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

void XlsWriter::write(const ReportSource &source, const QString &path, ExportProgress *progress)
{
    // gsf_init runs once per process, even if exports start on several threads.
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });

    // The whole workbook stream is built in memory before any file exists, so an exception while
    // building leaves nothing on disk.
    const QByteArray workbook = Biff8Workbook::build(source, progress);
    StagedFile staged(path);
    // gsf opens the temporary path itself; commit() then syncs it through a fresh descriptor.
    staged.closeForExternalWriter();
    GError *error = nullptr;
    GPtr<GsfOutput> file(gsf_output_stdio_new(QFile::encodeName(staged.tempPath()).constData(), &error));
    if (!file)
        staged.fail(takeError(error));
    GPtr<GsfOutfile> compound(gsf_outfile_msole_new(file.get()));
    GPtr<GsfOutput> stream(gsf_outfile_new_child(compound.get(), "Workbook", FALSE));
    bool ok = stream
              && gsf_output_write(stream.get(), gsize(workbook.size()),
                                  reinterpret_cast<const guint8 *>(workbook.constData()));
    // Each close is written as "close && ok", so the close always runs even when an earlier step
    // failed, and ok still collects every failure.
    ok = stream && gsf_output_close(stream.get()) && ok;
    ok = gsf_output_close(GSF_OUTPUT(compound.get())) && ok;
    // Closing the compound file closes the file under it.
    if (!gsf_output_is_closed(file.get()))
        ok = gsf_output_close(file.get()) && ok;
    if (!ok) {
        // The stdio file's error is the more specific one, so it is asked first, then the compound
        // file's.
        const GError *e = gsf_output_error(file.get());
        if (!e)
            e = gsf_output_error(GSF_OUTPUT(compound.get()));
        staged.fail(e ? QString::fromUtf8(e->message) : QStringLiteral("ошибка ввода-вывода"));
    }
    staged.commit();
}

} // namespace ui::report
