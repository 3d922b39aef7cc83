#include "pdf_viewer.h"
namespace platform {
struct PdfViewer::Private {
    QString message;
};
PdfViewer::PdfViewer(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {}
PdfViewer::~PdfViewer() = default;
void PdfViewer::loadfile(const QString&) {}
QString PdfViewer::message() const { return d->message; }
int PdfViewer::pageCount() const { return 0; }
} // namespace platform
