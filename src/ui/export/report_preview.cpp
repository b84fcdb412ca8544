/*
 * Shows a report in the print toolkit's preview dialog, driven by a printer set up from the
 * preview's own copy of the link. Each paint request copies the printer's current page layout into
 * that copy and renders the report with ReportPrinter, so page set-up made in the dialog reaches
 * the output. The tool bar gains a style sheet box, which changes the copy's sheet and repaints,
 * and a PDF action, which writes with the same settings.
 */
#include "ui/export/report_preview.h"

#include "ui/export/grid_export.h"
#include "ui/export/report_printer.h"
#include "ui/export/report_style_sheet.h"

#include "core/dialog_service.h"
#include "core/errors.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrintPreviewWidget>
#include <QToolBar>

namespace ui::report {

ReportPreview::ReportPreview(const ReportSource &source, const ReportLink &link, QWidget *parent)
    : m_source(source), m_link(link), m_printer(QPrinter::HighResolution)
{
    // Page size, orientation and margins are applied before the dialog is built, so the preview
    // opens with the link's page.
    ReportPrinter(m_source, m_link).setUpPrinter(m_printer);
    m_printer.setDocName(m_link.caption);
    m_dialog = std::make_unique<QPrintPreviewDialog>(&m_printer, parent);
    m_dialog->setObjectName(QStringLiteral("reportPreview"));
    m_dialog->setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // The dialog is the context object, and this object owns the dialog, so the connection never
    // outlives the captured this.
    QObject::connect(m_dialog.get(), &QPrintPreviewDialog::paintRequested, m_dialog.get(), [this](QPrinter *printer) {
        core::guard([&] {
            takePageLayout();
            ReportPrinter(m_source, m_link).print(*printer);
        });
    });

    // Only the first tool bar found gets the extra controls; without one the dialog opens without
    // them.
    if (QToolBar *bar = m_dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        auto *sheets = new QComboBox(bar);
        sheets->setObjectName(QStringLiteral("styleSheetBox"));
        sheets->setToolTip(QStringLiteral("Стиль"));
        sheets->addItems(ReportStyleSheet::names());
        // The box shows the name byName resolves to. It is set before the signal is connected, so
        // this initial selection does not call setStyleSheet.
        sheets->setCurrentText(ReportStyleSheet::byName(m_link.styleSheet).name);
        bar->addWidget(sheets);
        QObject::connect(sheets, &QComboBox::currentTextChanged, m_dialog.get(),
                         [this](const QString &name) { core::guard([&] { setStyleSheet(name); }); });
        QAction *pdf = bar->addAction(QStringLiteral("PDF"));
        pdf->setObjectName(QStringLiteral("savePdfAction"));
        pdf->setToolTip(QStringLiteral("Сохранить в PDF"));
        QObject::connect(pdf, &QAction::triggered, m_dialog.get(), [this] { core::guard([&] { savePdf(); }); });
    }
    // Wide enough for the whole toolbar (the style sheet box and PDF sit at its end) and tall enough
    // for a page, within the screen the window is on.
    QSize size = m_dialog->sizeHint().expandedTo(QSize(1100, 760));
    // The size is capped at 90% of the available screen, taken from the parent's screen or the
    // primary one. On a 1366x728 area the cap is 1229x655, below the 760 minimum height.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    m_dialog->resize(size);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::takePageLayout()
{
    const QPageLayout layout = m_printer.pageLayout();
    m_link.pageSize = layout.pageSize();
    m_link.orientation = layout.orientation();
    m_link.marginsMm = layout.margins(QPageLayout::Millimeter);
}

void ReportPreview::setStyleSheet(const QString &name)
{
    // The resolved name is stored; updatePreview triggers paintRequested again, which renders with
    // the new sheet.
    m_link.styleSheet = ReportStyleSheet::byName(name).name;
    if (auto *preview = m_dialog->findChild<QPrintPreviewWidget *>())
        preview->updatePreview();
}

void ReportPreview::savePdf()
{
    // An empty name means the file dialog was cancelled.
    const QString chosen =
        core::dialogs().saveFileName(QString(), QString(), QStringLiteral("PDF files (*.PDF)|*.PDF"));
    if (chosen.isEmpty())
        return;
    // An empty target means the chosen file was not confirmed, so nothing is written.
    const QString target = GridExport::confirmedTarget(chosen, GridExport::info(ExportFormat::Pdf).extension);
    if (target.isEmpty())
        return;
    // The layout is copied here as well, because page set-up may have changed since the last
    // repaint.
    takePageLayout();
    ReportPrinter(m_source, m_link).printToPdf(target);
}

int ReportPreview::exec() { return m_dialog->exec(); }

} // namespace ui::report
