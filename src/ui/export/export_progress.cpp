/*
 * Calls the callback only on every 1024th row and on the last, turning a cancel into SilentAbort.
 */
#include "ui/export/export_progress.h"

#include "core/errors.h"

namespace ui::report {

void reportProgress(ExportProgress *progress, qsizetype done, qsizetype total)
{
    if (!progress || ((done & 1023) != 0 && done != total))
        return;
    if (!progress->advance(done, total))
        throw core::SilentAbort();
}

} // namespace ui::report
