/*
 * Builds the whole about box in its constructor: a grid with the icon, version label and link,
 * then the credits, the terms and an OK button. Widgets and inner layouts are created without a
 * parent, and the final setLayout call hands the widgets to the dialog, which then deletes them
 * with itself.
 */
#include "widgets/AboutPlumo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const WebSite = "https://plumo.example.org";
}

AboutPlumo::AboutPlumo(QWidget *parent)
    : QDialog(parent), m_pMainFrame(parent)
{
    setWindowTitle(tr("About Plumo"));

    auto *grid = new QGridLayout;
    // Spare width is shared 1 to 2 between the icon column and the text column.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    auto *icon = new QLabel;
    icon->setPixmap(QPixmap(":/images/plumo_64.png"));
    // The icon spans both grid rows, beside the version label and the link.
    grid->addWidget(icon, 1, 1, 2, 1);
    // The title is copied here once, so a later change of the main window's title does not show.
    // Without a parent the label stays empty.
    auto *version = new QLabel(m_pMainFrame ? m_pMainFrame->windowTitle() : QString());
    version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(version, 1, 2);
    // A single arg() call replaces both %1 marks, so the link target and the visible text cannot
    // differ.
    auto *link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(WebSite));
    link->setTextFormat(Qt::RichText);
    // The label opens the link itself, so no slot is needed for it.
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(link, 2, 2);

    auto *layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addStretch(1);

    // Credits for the program and for the published methods it implements.
    layout->addWidget(new QLabel(tr("Foil analysis: the viscous-inviscid method of XFoil v6.94, an integral\n"
                                    "boundary layer with e^N transition coupled to a linear-vorticity panel\n"
                                    "method (Low Reynolds Number Aerodynamics, Springer, 1989)")));
    layout->addWidget(new QLabel(tr("Wing and plane module grown from Ventrix v1.00: lifting line, vortex\n"
                                    "lattice and 3-D panels after J. Katz and A. Plotkin, Low-Speed Aerodynamics")));
    layout->addWidget(new QLabel(tr("Plumo is written and maintained by the Plumo developers")));
    layout->addStretch(1);

    layout->addWidget(new QLabel(tr("German translation: the Plumo translators")));
    layout->addWidget(new QLabel(tr("Japanese translation: the Plumo translators")));
    layout->addWidget(new QLabel(tr("   and the contributors of the Japanese glossary")));
    layout->addWidget(new QLabel(tr("French translation: the Plumo translators")));
    layout->addSpacing(20);
    layout->addStretch(1);

    // The adjacent literals join into one string, and that full text is the translation key:
    // changing a word or a space loses the existing translations.
    layout->addWidget(new QLabel(tr("This program is distributed in the hope that it will be useful, "
                                    "but without any warranty.")));
    layout->addWidget(new QLabel(tr("This program has been developed exclusively for the analysis "
                                    "of model aircraft")));
    layout->addWidget(new QLabel(tr("Any other usage is strongly disapproved")));
    layout->addStretch(1);
    layout->addWidget(new QLabel(tr("Distributed under the terms of the licence that comes with "
                                    "the program.")));

    auto *ok = new QPushButton(tr("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    // Equal stretches on both sides keep the button centred.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    setLayout(layout);
    // Leaves height for the stretches between the text blocks to spread out.
    setMinimumHeight(400);
}
