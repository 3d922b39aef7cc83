#pragma once
// The PDF viewer: shows a PDF document with all pages in one continuous scroll, fitted to
// the viewer's width when opened, with its own zoom and the page number in view.
//
// What the user can do, once the viewer has the focus (a click on the document gives it):
// - mouse wheel, arrow keys, Page Up / Page Down: scroll through the pages (a page key moves
//   one screenful); Home / End: go to the start / the end of the document;
// - Ctrl+wheel, Ctrl+plus (or Ctrl+=), Ctrl+minus: zoom in or out along kZoomSteps, keeping
//   the point under the mouse (wheel) or the middle of the view (keys) where it is;
//   Ctrl+0: back to fitted to the width.
// A label in the lower right corner says "Page 3 of 12" for the page in view.
//
// Pages are rendered by QPdfView on its own worker thread, so the window stays responsive
// while a dense page is drawn. A file that cannot be shown leaves a short message instead of
// the document (see loadfile).
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace platform {

// The zoom steps of the PDF viewer, as factors of the page's size at 96 dpi (1.0 = 100 %).
inline constexpr std::array<double, 14> kZoomSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0,
                                                   1.1,  1.25, 1.5, 1.75, 2.0,  2.5, 3.0};

// The zoom step after `current` in `direction` (+1 larger, -1 smaller): the next entry of
// kZoomSteps beyond it, or `current` itself at either end of the steps. A zoom between two
// steps (the fit to the width usually is) goes to the neighbouring step.
double nextZoomStep(double current, int direction);

class PdfViewer : public QWidget {
    Q_OBJECT
  public:
    explicit PdfViewer(QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Loads and shows the document at `path`; the previous document is gone first, and
    // nothing of it is kept (loading the same path again reads the file again). A file that
    // cannot be shown (missing, unreadable, not a PDF or damaged, password-protected, no
    // pages) leaves a short message naming the path in the viewer's area instead.
    void loadfile(const QString& path);

    // What the viewer says instead of a document, empty while a document is shown.
    QString message() const;
    // Pages of the document shown, 0 when none is.
    int pageCount() const;
    // The page in view (counted from 1), 0 when no document is shown.
    int currentPage() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void dropView();
    struct Private;
    std::unique_ptr<Private> d;

    void showDocument();
    void showMessage(const QString& text);
    void updatePageLabel();
    void placePageLabel();
    void zoomBy(int direction, QPoint anchor);
    void fitToWidth();
};

} // namespace platform
