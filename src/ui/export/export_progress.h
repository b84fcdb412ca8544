#pragma once
// Progress of a long export. The writers report every few hundred rows; an answer of false
// cancels the export, which then ends with core::SilentAbort after removing what it wrote.

#include <QtGlobal>

namespace ui::report {

class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // done of total rows written; false = the user cancelled.
    virtual bool advance(qsizetype done, qsizetype total) = 0;
};

// Calls progress (when given) every 1024 rows and at the end; throws core::SilentAbort on cancel.
void reportProgress(ExportProgress *progress, qsizetype done, qsizetype total);

} // namespace ui::report
