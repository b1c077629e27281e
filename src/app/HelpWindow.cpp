#include "HelpWindow.h"

#include "Resources.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char *HelpStyle = "body { font-size: 10pt; }"
                        "h1 { font-size: 15pt; color: #203f6a; margin-bottom: 6px; }"
                        "h2 { font-size: 12pt; color: #203f6a; margin-top: 14px; }"
                        "td, th { padding: 2px 6px; }"
                        "th { background-color: #dfe6ee; text-align: left; }"
                        "code { font-family: monospace; background-color: #f1f1ec; }"
                        "p.nav { color: #555555; }";

} // namespace

THelpWindow::THelpWindow(QWidget *parent) : QDialog(parent) {
  InitKalvornaResources();
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Nápověda – Kalvorna"));
  // A window beside the program, not a modal dialog over it.
  setWindowFlags(Qt::Window);
  setModal(false);

  FBrowser = new QTextBrowser(this);
  FBrowser->setOpenLinks(true);
  FBrowser->setOpenExternalLinks(true);
  FBrowser->document()->setDefaultStyleSheet(QLatin1String(HelpStyle));
  FBrowser->setSearchPaths({QStringLiteral(":/help")});

  auto *back = new QPushButton(QStringLiteral("&Zpět"), this);
  auto *forward = new QPushButton(QStringLiteral("&Vpřed"), this);
  auto *contents = new QPushButton(QStringLiteral("&Obsah"), this);
  auto *closeButton = new QPushButton(QStringLiteral("Zavří&t"), this);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, FBrowser, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, FBrowser, &QTextBrowser::forward);
  connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
  connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
  connect(contents, &QPushButton::clicked, this, [this] { FBrowser->setSource(QUrl(PageOf(0))); });
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addWidget(contents);
  buttons->addStretch();
  buttons->addWidget(closeButton);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(FBrowser, 1);
  resize(640, 600);
}

QString THelpWindow::PageOf(int context) {
  const QString page = QStringLiteral("qrc:/help/%1.html").arg(context);
  if (QFile::exists(page.mid(3)))
    return page;
  return QStringLiteral("qrc:/help/index.html");
}

void THelpWindow::ShowContext(int context) {
  FBrowser->setSource(QUrl(PageOf(context)));
  show();
  raise();
  activateWindow();
}
