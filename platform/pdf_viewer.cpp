#include "pdf_viewer.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace platform {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// Room between the page label and the edges of the visible document.
constexpr int kLabelInset = 6;
constexpr int kMessageMargin = 12;

QString problemText(const QString& path, QPdfDocument::Error error, int pageCount) {
    switch (error) {
    case QPdfDocument::Error::None:
        // A well-formed PDF may still have no page at all.
        return pageCount > 0 ? QString() : PdfViewer::tr("This chart could not be opened: it has no pages.");
    case QPdfDocument::Error::FileNotFound:
        // QtPdf says "not found" for every file it cannot open.
        if (QFileInfo(path).isFile())
            return PdfViewer::tr("This chart could not be opened: the file could not be read.");
        return PdfViewer::tr("This chart could not be opened: the file was not found.");
    case QPdfDocument::Error::InvalidFileFormat:
        return PdfViewer::tr(
            "This chart could not be opened: the file is not a PDF document or it is damaged.");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return PdfViewer::tr("This chart could not be opened: the file is protected by a password.");
    case QPdfDocument::Error::Unknown:
    case QPdfDocument::Error::DataNotYetAvailable:
        break;
    }
    return PdfViewer::tr("This chart could not be opened: an unknown error occurred.");
}

bool isZoomKey(const QKeyEvent* key) {
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_0:
        return true;
    default:
        return false;
    }
}

// The extent of the scrolled document along one scroll bar, in pixels.
int documentExtent(const QScrollBar* bar) {
    return bar->maximum() - bar->minimum() + bar->pageStep();
}

} // namespace

double nextZoomStep(double current, int direction) {
    // Steps closer than this to `current` count as `current` itself.
    const double tolerance = current * 1e-3;
    if (direction > 0) {
        for (double step : kZoomSteps)
            if (step > current + tolerance)
                return step;
    } else if (direction < 0) {
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < current - tolerance)
                return *it;
    }
    return current;
}

struct PdfViewer::Private {
    // The document is declared before the view so that the view, whose render thread may
    // still be drawing a page of it, is always destroyed first.
    std::unique_ptr<QPdfDocument> document;
    std::unique_ptr<QPdfView> view;
    std::unique_ptr<QLabel> messageLabel;
    std::unique_ptr<QLabel> pageLabel;
    QString message;
    QString messagePath;
    int wheelRemainder = 0;

    // The zoom in force as a factor of the page's size at 96 dpi; QPdfView reports none while
    // it fits the width, so it is worked out here the way QPdfView sizes the page.
    double effectiveZoom() const {
        if (view->zoomMode() == QPdfView::ZoomMode::Custom)
            return view->zoomFactor();
        const int page = view->pageNavigator()->currentPage();
        const double pixelsPerPoint = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
        const double pageWidth = document->pagePointSize(page).width() * pixelsPerPoint;
        const QMargins margins = view->documentMargins();
        const int available = view->viewport()->width() - margins.left() - margins.right();
        return pageWidth > 0 ? available / pageWidth : 1.0;
    }

    // Runs `change` (a new zoom) and scrolls so that the document point that was under
    // `anchor` (viewport coordinates) is under it again.
    void keepAnchor(QPoint anchor, const std::function<void()>& change) {
        QScrollBar* h = view->horizontalScrollBar();
        QScrollBar* v = view->verticalScrollBar();
        const double fx = (h->value() + anchor.x()) / double(documentExtent(h));
        const double fy = (v->value() + anchor.y()) / double(documentExtent(v));
        change();
        h->setValue(qRound(fx * documentExtent(h) - anchor.x()));
        v->setValue(qRound(fy * documentExtent(v) - anchor.y()));
    }
};

PdfViewer::PdfViewer(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
    setFocusPolicy(Qt::StrongFocus);

    d->messageLabel = std::make_unique<QLabel>(this);
    d->messageLabel->setObjectName(QStringLiteral("pdfMessage"));
    d->messageLabel->setAlignment(Qt::AlignCenter);
    d->messageLabel->setWordWrap(true);
    d->messageLabel->setMargin(kMessageMargin);
    d->messageLabel->setAutoFillBackground(true);
    QPalette messagePalette = d->messageLabel->palette();
    messagePalette.setColor(QPalette::Window, QColor(80, 80, 80));
    messagePalette.setColor(QPalette::WindowText, Qt::white);
    d->messageLabel->setPalette(messagePalette);
    d->messageLabel->hide();

    d->pageLabel = std::make_unique<QLabel>(this);
    d->pageLabel->setObjectName(QStringLiteral("pdfPageNumber"));
    // The label lies over the document: clicks and the wheel go to the document under it.
    d->pageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->pageLabel->hide(); // styled when the first document shows: a style sheet costs start-up time
}

void PdfViewer::dropView() {
    // Qt 6.4's page renderer stops its render thread but never deletes it; switched to single
    // threaded first it deletes the thread, so a new view per document leaks nothing.
    if (d->view)
        if (auto* renderer = d->view->findChild<QPdfPageRenderer*>())
            renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    d->view.reset();
}

PdfViewer::~PdfViewer() {
    // The view goes while this viewer is still whole: its dying viewport still sends events
    // through our event filter, which must then see no view.
    setFocusProxy(nullptr);
    dropView();
    d->document.reset();
}

void PdfViewer::loadfile(const QString& path) {
    const bool hadFocus = hasFocus(); // the view's focus, or ours while a message is shown

    // The previous document goes first, whatever the new file turns out to be. A fresh view
    // for each document also drops the pages its render thread still had queued, which a
    // reused view would paint over the next document. Should a page still be in the middle of
    // its render, this waits for it: QtPdf cannot cancel a render and runs one call at a time.
    setFocusProxy(nullptr);
    dropView();
    d->document.reset();
    d->message.clear();
    d->messagePath.clear();
    d->wheelRemainder = 0;

    auto document = std::make_unique<QPdfDocument>();
    // A folder is no chart file; QtPdf would only try to open it as a file.
    const QPdfDocument::Error error =
        QFileInfo(path).isDir() ? QPdfDocument::Error::FileNotFound : document->load(path);
    const QString problem = problemText(path, error, document->pageCount());
    if (!problem.isEmpty()) {
        showMessage(problem + QLatin1Char('\n') + path);
        d->messagePath = path;
        placePageLabel();
        if (hadFocus)
            setFocus();
        return;
    }
    d->document = std::move(document);
    showDocument();
    if (hadFocus)
        d->view->setFocus();
}

QString PdfViewer::message() const {
    return d->message;
}

int PdfViewer::pageCount() const {
    return d->view ? d->document->pageCount() : 0;
}

int PdfViewer::currentPage() const {
    return d->view ? d->view->pageNavigator()->currentPage() + 1 : 0;
}

void PdfViewer::showDocument() {
    d->view = std::make_unique<QPdfView>(this);
    QPdfView* view = d->view.get();
    view->setObjectName(QStringLiteral("pdfView"));
    view->setFocusPolicy(Qt::StrongFocus);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setGeometry(rect());
    view->setDocument(d->document.get());
    // Pages are rendered off the UI thread. QPdfView (6.4) already sets its renderer so; saying
    // it here keeps it so should that default ever change.
    if (auto* renderer = view->findChild<QPdfPageRenderer*>())
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &PdfViewer::updatePageLabel);
    setFocusProxy(view);

    d->messageLabel->hide();
    view->show();
    if (d->pageLabel->styleSheet().isEmpty())
        d->pageLabel->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 150); color: white; "
                                                   "border-radius: 3px; padding: 1px 5px; }"));
    d->pageLabel->show();
    d->pageLabel->raise();
    updatePageLabel();
}

void PdfViewer::showMessage(const QString& text) {
    d->message = text;
    d->messageLabel->setText(text);
    d->messageLabel->setToolTip(text);
    d->messageLabel->setGeometry(rect());
    d->messageLabel->show();
    d->messageLabel->raise();
    d->pageLabel->hide();
}

void PdfViewer::updatePageLabel() {
    if (!d->view)
        return;
    d->pageLabel->setText(tr("Page %1 of %2").arg(currentPage()).arg(pageCount()));
    d->pageLabel->adjustSize();
    placePageLabel();
}

void PdfViewer::placePageLabel() {
    if (d->view) {
        const QWidget* viewport = d->view->viewport();
        const QRect visible(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
        const QSize size = d->pageLabel->size();
        d->pageLabel->move(visible.x() + visible.width() - size.width() - kLabelInset,
                           visible.y() + visible.height() - size.height() - kLabelInset);
    }
    if (!d->messagePath.isEmpty()) {
        // A long path is shortened in its middle to fit; message() keeps it whole.
        const int width = qMax(0, this->width() - 2 * kMessageMargin);
        const QString shown =
            d->messageLabel->fontMetrics().elidedText(d->messagePath, Qt::ElideMiddle, width);
        QString text = d->message;
        text.replace(text.size() - d->messagePath.size(), d->messagePath.size(), shown);
        d->messageLabel->setText(text);
    }
}

void PdfViewer::zoomBy(int direction, QPoint anchor) {
    const double current = d->effectiveZoom();
    const double next = nextZoomStep(current, direction);
    if (next == current)
        return;
    d->keepAnchor(anchor, [this, next] {
        d->view->setZoomMode(QPdfView::ZoomMode::Custom);
        d->view->setZoomFactor(next);
    });
}

void PdfViewer::fitToWidth() {
    d->keepAnchor(d->view->viewport()->rect().center(),
                  [this] { d->view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
}

void PdfViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (d->view)
        d->view->setGeometry(rect());
    d->messageLabel->setGeometry(rect());
    placePageLabel();
}

bool PdfViewer::eventFilter(QObject* watched, QEvent* event) {
    if (!d->view)
        return QWidget::eventFilter(watched, event);

    if (watched == d->view->viewport()) {
        if (event->type() == QEvent::Resize) {
            placePageLabel(); // scroll bars came or went
        } else if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // Fine-grained wheels send parts of a notch: zoom one step per whole notch.
                d->wheelRemainder += wheel->angleDelta().y();
                const QPoint anchor = wheel->position().toPoint();
                while (d->view && std::abs(d->wheelRemainder) >= kWheelNotch) {
                    const int direction = d->wheelRemainder > 0 ? 1 : -1;
                    d->wheelRemainder -= direction * kWheelNotch;
                    zoomBy(direction, anchor);
                }
                return true;
            }
        }
    } else if (watched == d->view.get()) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Our zoom keys win over any window shortcut on the same keys while we have the focus.
            if (isZoomKey(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            QScrollBar* vertical = d->view->verticalScrollBar();
            const QPoint middle = d->view->viewport()->rect().center();
            if (isZoomKey(key)) {
                if (key->key() == Qt::Key_0)
                    fitToWidth();
                else
                    zoomBy(key->key() == Qt::Key_Minus ? -1 : 1, middle);
                return true;
            }
            if (key->key() == Qt::Key_Home) {
                vertical->setValue(vertical->minimum());
                return true;
            }
            if (key->key() == Qt::Key_End) {
                vertical->setValue(vertical->maximum());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
