/*
 * Wraps one QPdfWriter and a single QPainter that stays open on it for the whole document. Begin
 * opens both through Start. NewPage drops the page canvas, so OpenPage must follow every page
 * start to set the painter's transform and build a new canvas. End, also run by the destructor,
 * releases the canvas, the painter and the writer, in that order.
 */
#include "PdfPageWriter.h"

#include "PainterCanvas.h"
#include "PaperCatalog.h"

#include <QPdfWriter>

PdfPageWriter::PdfPageWriter() = default;

PdfPageWriter::~PdfPageWriter() {
    End();
}

bool PdfPageWriter::Begin(const QString& path, int resolution, const QString& title,
                          const QPageLayout& layout) {
    return Start(std::make_unique<QPdfWriter>(path), resolution, title, layout);
}

bool PdfPageWriter::Begin(QIODevice& device, int resolution, const QString& title,
                          const QPageLayout& layout) {
    return Start(std::make_unique<QPdfWriter>(&device), resolution, title, layout);
}

bool PdfPageWriter::Start(std::unique_ptr<QPdfWriter> writer, int resolution, const QString& title,
                          const QPageLayout& layout) {
    // Closes any open document first, so the painter is free to begin on the new writer.
    End();
    writer->setResolution(resolution);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("Formwright"));
    writer->setPageLayout(layout);
    if (!painter_.begin(writer.get()))
        return false;
    writer_ = std::move(writer);
    return true;
}

bool PdfPageWriter::NewPage(const QPageLayout* layout) {
    // The canvas was made for the previous page. A new one comes only from OpenPage. This method
    // needs an active document.
    canvas_.reset();
    if (layout)
        writer_->setPageLayout(*layout);
    return writer_->newPage();
}

void PdfPageWriter::OpenPage(const DeviceCaps& caps, const QTransform& sheet) {
    // setTransform replaces the previous page's transform instead of stacking on it. The offset is
    // applied after `sheet`, so it is scaled with the page.
    painter_.setTransform(sheet);
    painter_.translate(caps.PhysicalOffsetX, caps.PhysicalOffsetY);
    canvas_ = MakePageCanvas(painter_, caps);
}

void PdfPageWriter::End() {
    // The canvas draws through the painter, and the painter draws on the writer, so they are
    // released in this order.
    canvas_.reset();
    if (painter_.isActive())
        painter_.end();
    writer_.reset();
}

Canvas* PdfPageWriter::PageCanvas() {
    return canvas_.get();
}
