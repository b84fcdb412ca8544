#pragma once
// The modal print preview of a report: the print toolkit's preview window (printing, page set-up,
// zoom, page navigation) with the style sheet chooser and saving as PDF added to its tool bar.
// Object names: "reportPreview" (the dialog), "styleSheetBox", "savePdfAction".

#include "ui/export/report_link.h"
#include "ui/export/report_table.h"

#include <QPrinter>
#include <memory>

class QPrintPreviewDialog;
class QWidget;

namespace ui::report {

class ReportPreview {
public:
    // source must outlive the preview.
    ReportPreview(const ReportSource &source, const ReportLink &link, QWidget *parent = nullptr);
    ~ReportPreview();

    QPrintPreviewDialog *dialog() const { return m_dialog.get(); }
    const ReportLink &link() const { return m_link; }
    void setStyleSheet(const QString &name);
    // Asks for a file name (through the dialog service) and writes the report as PDF with the
    // preview's page settings and style sheet. A cancelled dialog ends silently; throws core::Error.
    void savePdf();
    int exec();

private:
    void takePageLayout();

    const ReportSource &m_source;
    ReportLink m_link;
    QPrinter m_printer;
    std::unique_ptr<QPrintPreviewDialog> m_dialog;
};

} // namespace ui::report
