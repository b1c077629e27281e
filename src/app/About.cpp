#include "About.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifndef KALVORNA_VERSION
#define KALVORNA_VERSION "1.0.0"
#endif

namespace {

// Day, month and year of this release.
constexpr const char *ReleaseDate = "12. 12. 2026";

QLabel *LinkLabel(const QString &text, const QString &url, const QString &hint, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setText(QStringLiteral("<a href=\"%1\" style=\"color: navy; text-decoration: underline;\">%2</a>")
                     .arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
  label->setAlignment(Qt::AlignCenter);
  label->setToolTip(hint);
  label->setCursor(Qt::PointingHandCursor);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The desktop opens the link; a failure to open it is not reported.
  QObject::connect(label, &QLabel::linkActivated, label,
                   [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
  return label;
}

QLabel *CentredLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

} // namespace

QString TAboutBox::VersionText() {
  return QStringLiteral("Verze %1 (%2)").arg(QStringLiteral(KALVORNA_VERSION), QLatin1String(ReleaseDate));
}

QString TAboutBox::AuthorUrl() {
  return QStringLiteral("mailto:kalvorna@example.org?subject=Re:kalvorna");
}

QString TAboutBox::HomeUrl() {
  return QStringLiteral("https://kalvorna.example.org/");
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("O programu"));

  auto *panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);

  auto *productName = CentredLabel(QStringLiteral("Kalvorna"), panel);
  productName->setObjectName(QStringLiteral("ProductName"));
  QFont big = productName->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 2.4);
  productName->setFont(big);

  auto *version = CentredLabel(VersionText(), panel);
  version->setObjectName(QStringLiteral("Version"));

  Author = LinkLabel(QStringLiteral("Projekt Kalvorna, kalvorna@example.org"), AuthorUrl(),
                     QStringLiteral("E-mail na autora programu"), panel);
  Author->setObjectName(QStringLiteral("Author"));

  auto *label1 = CentredLabel(QStringLiteral("Program pro zpracování vizuálního a CCD pozorování "
                                             "zákrytových proměnných hvězd a tisk protokolů"),
                              panel);
  label1->setObjectName(QStringLiteral("Label1"));

  Label2 = LinkLabel(HomeUrl(), HomeUrl(), QStringLiteral("Domovská stránka"), panel);
  Label2->setObjectName(QStringLiteral("Label2"));

  auto *label3 = CentredLabel(QString(), panel);
  label3->setObjectName(QStringLiteral("Label3"));

  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(16, 16, 16, 16);
  panelLayout->setSpacing(10);
  panelLayout->addWidget(productName);
  panelLayout->addWidget(version);
  panelLayout->addSpacing(12);
  panelLayout->addWidget(Author);
  panelLayout->addSpacing(12);
  panelLayout->addWidget(label1);
  panelLayout->addSpacing(12);
  panelLayout->addWidget(Label2);
  panelLayout->addWidget(label3);
  panelLayout->addStretch();

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  QFont bold = OKButton->font();
  bold.setBold(true);
  OKButton->setFont(bold);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addStretch();

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addLayout(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(406, 350)));
}
