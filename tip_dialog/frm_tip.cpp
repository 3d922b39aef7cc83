#include "frm_tip.h"

#include "twips.h"

#include "design_font.h"
#include <QCheckBox>

#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QLabel* whiteLabel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    // Tips are shown as they stand in the file, never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    return l;
}

} // namespace

frmTip::frmTip() {
    setObjectName(QStringLiteral("frmTip"));
    // A sizable frame with system menu and close box, without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tip of the Day"));
    // The window is placed by its Load; a dialog would otherwise centre itself when shown.
    setAttribute(Qt::WA_Moved);
    setWindowIcon(QIcon(QStringLiteral(":/farovane/icon.png")));
    setFont(platform::designFont());
    resize(platform::twipsToPixels(kDesignWidthTwips), platform::twipsToPixels(kDesignHeightTwips));

    Picture1 = whiteLabel(this, "Picture1", platform::twipsRect(120, 120, 3735, 2715));
    Picture1->setPixmap(QPixmap(QStringLiteral(":/farovane/lightbulb.png")));
    // A picture box takes part in the tab order.
    Picture1->setFocusPolicy(Qt::StrongFocus);

    Label1 = whiteLabel(Picture1, "Label1", platform::twipsRect(540, 180, 2655, 255));
    Label1->setText(QStringLiteral("Did you know..."));

    lblTipText = whiteLabel(Picture1, "lblTipText", platform::twipsRect(180, 600, 3255, 1875));
    // Wrapped at word boundaries; what does not fit into the fixed box is cut off.
    lblTipText->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(platform::twipsRect(4080, 120, 1215, 375));
    cmdOK->setDefault(true); // Enter; Esc closes the dialog as its cancel button would

    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setGeometry(platform::twipsRect(4080, 600, 1215, 375));

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup->setGeometry(platform::twipsRect(120, 2940, 2055, 315));

    setTabOrder(cmdOK, Picture1);
    setTabOrder(Picture1, cmdNextTip);
    setTabOrder(cmdNextTip, chkLoadTipsAtStartup);
    cmdOK->setFocus();
}

frmTip::~frmTip() = default;
