/*
 * Builds a fixed-size dialog from a grid of labels, a read-only address field and an OK button. A
 * press on the link label runs its Clicked function, which calls lbURLClick through Guarded; that
 * reads the label's text, lets PageAddress complete it and passes the result to the shell. The
 * label's text is thus both what the user sees and the address that is opened.
 */
#include "ui/windows/about_window.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "platform/ui_provider.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr char kSupportAddress[] = "support@tervolen.org";
constexpr char kProgramVersion[] = TERVOLEN_VERSION_TEXT;

// The label that opens its address on a click.
class TLinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A function member instead of a signal lets this local class do without Q_OBJECT.
    std::function<void()> Clicked;

protected:
    // Reacts to the press of whichever mouse button, not to the release. The test is needed
    // because calling an empty std::function throws.
    void mousePressEvent(QMouseEvent*) override {
        if (Clicked) Clicked();
    }
};

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : TDialogBase(parent, "frmAbout", -1) {
    setFixedSize(315, 208);
    auto* layout = new QGridLayout(this);
    auto* imApp = Named(new QLabel(this), "imApp");
    imApp->setFixedSize(32, 32);
    imApp->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* lbTitle = Named(new QLabel(QApplication::applicationName(), this), "lbTitle");
    lbTitle->setText(QString::fromStdString(platform::ApplicationTitle()));
    QFont big = lbTitle->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lbTitle->setFont(big);
    auto* lbLangue = Named(new QLabel(QStringLiteral("English"), this), "lbLangue");
    auto* lbVersion =
        Named(new QLabel(QStringLiteral("Version ") + QLatin1String(kProgramVersion), this), "lbVersion");
    // Both macros give the time this source file was compiled, so a build that leaves it untouched
    // keeps the old hint.
    lbVersion->setToolTip(QStringLiteral(__DATE__ " " __TIME__));
    auto* link = new TLinkLabel(this);
    // The member is a plain QLabel because TLinkLabel is known only in this file; the local
    // pointer is kept to set Clicked.
    lbSoftURL = Named(static_cast<QLabel*>(link), "lbSoftURL");
    lbSoftURL->setText(QString::fromStdString(LoadStr(strid::ProductAddress) + LoadStr(strid::ProductPage)));
    lbSoftURL->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lbSoftURL->setCursor(Qt::PointingHandCursor);
    link->Clicked = [this] { Guarded([this] { lbURLClick(); }); };
    auto* Label3 = Named(new QLabel(this), "Label3", strid::LabelInfoWriteTo);
    auto* txEmail = Named(new QLineEdit(QString::fromLatin1(kSupportAddress), this), "txEmail");
    // Read-only rather than disabled, so the address can still be selected and copied.
    txEmail->setReadOnly(true);
    txEmail->setFrame(false);
    txEmail->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* Button1 = Named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button1->setDefault(true);
    Connect(Button1, &QPushButton::clicked, [this] { accept(); });

    layout->addWidget(imApp, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lbTitle, 0, 1);
    layout->addWidget(lbLangue, 1, 1);
    layout->addWidget(lbVersion, 2, 1);
    layout->addWidget(lbSoftURL, 3, 1);
    layout->addWidget(Label3, 4, 1);
    layout->addWidget(txEmail, 5, 1);
    layout->addWidget(Button1, 6, 1, Qt::AlignRight);
}

// The test runs on a lower-case copy, so "Start.HTML" comes back unchanged, while "maps/" becomes
// "maps/index.html". No slash is added, so an address without a page must end with one.
std::string TfrmAbout::PageAddress(const std::string& labelText) {
    const QString lower = QString::fromStdString(labelText).toLower();
    if (!lower.contains(QStringLiteral(".html"))) return labelText + "index.html";
    return labelText;
}

void TfrmAbout::lbURLClick() {
    qorUtil::ShellOpen(PageAddress(lbSoftURL->text().toStdString()));
}
