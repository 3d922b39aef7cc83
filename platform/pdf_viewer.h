#pragma once
// The PDF viewer: shows a PDF document with all pages in one continuous scroll, fitted to
// the viewer's width when opened, with its own zoom and the page number in view.
#include <QWidget>

#include <memory>

namespace platform {

class PdfViewer : public QWidget {
    Q_OBJECT
public:
    explicit PdfViewer(QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Loads and shows the document at `path`; the previous document is gone. A file that
    // cannot be shown leaves a short message in the viewer's area instead.
    void loadfile(const QString& path);

    // What the viewer says instead of a document, empty while a document is shown.
    QString message() const;
    int pageCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
