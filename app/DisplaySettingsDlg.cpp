/*
 * Lets the user edit application-wide display options: widget style, colors, font, mouse wheel
 * zoom, transparency and the settings of a group of graphs. The settings fields must be filled
 * before InitDialog runs, because it loads the widgets from them and takes the snapshots that a
 * cancel restores. Style, color and font choices are written to the fields by their handlers as
 * they are made, while the checkboxes are read only in accept. Graph edits go through a nested
 * GraphDlg with its own, shorter-lived snapshot. Style and graph changes act on live objects, so
 * reject has to undo them actively.
 */
#include "app/DisplaySettingsDlg.h"

#include "app/MainFrame.h"
#include "graphwidget/GraphDlg.h"
#include "widgets/ColorButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

DisplaySettingsDlg::DisplaySettingsDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("General Display Settings"));
    // Must come before the connects, which need the widget pointers it creates.
    SetupLayout();

    connect(styleList, &QComboBox::textActivated, this, &DisplaySettingsDlg::OnStyleChanged);
    connect(backColorButton, &QPushButton::clicked, this, &DisplaySettingsDlg::OnBackgroundColor);
    connect(graphButton, &QPushButton::clicked, this, &DisplaySettingsDlg::OnGraphSettings);
    connect(textColorButton, &QPushButton::clicked, this, &DisplaySettingsDlg::OnTextColor);
    connect(fontButton, &QPushButton::clicked, this, &DisplaySettingsDlg::OnTextFont);
    connect(okButton, &QPushButton::clicked, this, &DisplaySettingsDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DisplaySettingsDlg::reject);
}

DisplaySettingsDlg::~DisplaySettingsDlg() = default;

void DisplaySettingsDlg::SetupLayout()
{
    // Widgets are created without a parent; the setLayout calls on the group boxes and the dialog
    // reparent them, and Qt then deletes them with the dialog.
    styleList = new QComboBox;
    styleList->addItems(QStyleFactory::keys());
    styleSheetCheck = new QCheckBox(tr("Use Stylesheets"));

    backColorButton = new ColorButton;
    backColorButton->setMinimumWidth(120);
    auto *backBox = new QGroupBox(tr("Background Color"));
    {
        auto *layout = new QHBoxLayout;
        layout->addWidget(backColorButton);
        backBox->setLayout(layout);
    }

    fontButton = new QPushButton;
    textColorButton = new QPushButton(tr("Text Color"));
    fontButton->setMinimumWidth(120);
    textColorButton->setMinimumWidth(120);
    auto *fontBox = new QGroupBox(tr("Font"));
    {
        auto *layout = new QHBoxLayout;
        layout->addWidget(fontButton);
        layout->addWidget(textColorButton);
        fontBox->setLayout(layout);
    }

    graphButton = new QPushButton(tr("All Graph Settings"));
    graphButton->setMinimumWidth(120);
    auto *graphBox = new QGroupBox(tr("Graph Settings"));
    {
        auto *layout = new QHBoxLayout;
        layout->addWidget(graphButton);
        graphBox->setLayout(layout);
    }

    reverseZoomCheck = new QCheckBox(tr("Reverse zoom direction using mouse wheel"));
    transparencyCheck = new QCheckBox(tr("Enable 3D transparency"));

    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in
    // another widget could trigger OK or Cancel without these two calls.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addWidget(styleList);
    main->addWidget(styleSheetCheck);
    main->addStretch(1);
    main->addWidget(backBox);
    main->addStretch(1);
    main->addWidget(fontBox);
    main->addStretch(1);
    main->addWidget(graphBox);
    main->addStretch(1);
    main->addWidget(reverseZoomCheck);
    main->addStretch(1);
    main->addWidget(transparencyCheck);
    // Stretches can shrink to nothing, so this fixed spacing keeps at least 20 pixels above the
    // buttons.
    main->addSpacing(20);
    main->addStretch(1);
    main->addLayout(buttons);
    main->addStretch(1);
    setLayout(main);
}

// Fills store with one entry per module graph, in the same order. A null graph still gets a
// default-constructed placeholder, so indices stay aligned: with graphs A, null, B, the copy of B
// is at index 2, where RestoreGraphs looks for it.
void DisplaySettingsDlg::SnapshotGraphs(std::vector<std::unique_ptr<QGraph>> &store) const
{
    store.clear();
    for (QGraph *graph : moduleGraphs) {
        auto copy = std::make_unique<QGraph>();
        if (graph)
            copy->CopySettings(graph, true);
        store.push_back(std::move(copy));
    }
}

void DisplaySettingsDlg::RestoreGraphs(const std::vector<std::unique_ptr<QGraph>> &store)
{
    // Pairs are matched by index alone, so moduleGraphs must not be reordered between snapshot and
    // restore. The smaller size bounds the loop if the lengths differ.
    const int n = std::min(int(store.size()), int(moduleGraphs.size()));
    for (int i = 0; i < n; ++i)
        if (moduleGraphs[i])
            moduleGraphs[i]->CopySettings(store[size_t(i)].get(), true);
}

void DisplaySettingsDlg::InitDialog()
{
    styleSheetCheck->setChecked(styleSheets);
    if (refGraph)
        savedGraph.CopySettings(refGraph, true);
    SnapshotGraphs(m_OpenGraphs);
    // The style's name is kept rather than its pointer, because QApplication::setStyle replaces
    // the current style object and may delete it.
    m_OpenStyle = QApplication::style() ? QApplication::style()->name() : QString();
    // The flag may already be true on opening, so a cancel returns it to this value instead of
    // clearing it.
    m_OpenGraphsChanged = graphsChanged;

    backColorButton->SetColor(backgroundColor);
    fontButton->setText(textFont.family() + " " + QString::number(textFont.pointSize()));
    // An unmatched name gives -1, which leaves the combo box with no selection; "fusion" does not
    // match an entry "Fusion". Setting the index from code does not emit textActivated, so
    // OnStyleChanged is not run here.
    styleList->setCurrentIndex(styleList->findText(styleName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    reverseZoomCheck->setChecked(reverseZoom);
    transparencyCheck->setChecked(transparency);
    RefreshTextButton(true);
}

// Makes the text color button a preview of the chosen text color on the chosen background. Color
// changes pass false to leave the button's font alone.
void DisplaySettingsDlg::RefreshTextButton(bool withFont)
{
    QPalette palette = textColorButton->palette();
    if (palette.color(QPalette::Button).isValid()) {
        palette.setColor(QPalette::Button, backgroundColor);
        palette.setColor(QPalette::ButtonText, textColor);
        textColorButton->setPalette(palette);
    }
    if (withFont)
        textColorButton->setFont(textFont);
}

void DisplaySettingsDlg::OnStyleChanged(const QString &name)
{
    // Restyles the whole running application at once, before OK is pressed.
    QApplication::setStyle(name);
    styleName = name;
}

void DisplaySettingsDlg::OnBackgroundColor()
{
    const QColor color = QColorDialog::getColor(backgroundColor, this);
    // getColor returns an invalid color when the user cancels, in which case the old one stays.
    if (color.isValid())
        backgroundColor = color;
    backColorButton->SetColor(backgroundColor);
    RefreshTextButton(false);
}

void DisplaySettingsDlg::OnTextColor()
{
    const QColor color = QColorDialog::getColor(textColor, this);
    if (color.isValid())
        textColor = color;
    RefreshTextButton(false);
}

void DisplaySettingsDlg::OnTextFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, textFont, this);
    if (!ok)
        return;
    textFont = font;
    fontButton->setText(textFont.family());
    fontButton->setFont(textFont);
    textColorButton->setFont(textFont);
}

void DisplaySettingsDlg::OnGraphSettings()
{
    if (!refGraph)
        return;

    GraphDlg dlg(this);
    dlg.updateView = [this] {
        if (mainFrame) mainFrame->UpdateView();
    };
    int n = 0;
    for (QGraph *graph : moduleGraphs) {
        // Graphs past the array's capacity are not handed to the graph dialog, though the
        // snapshots still cover them.
        if (n >= GraphDlg::MaxFurtherGraphs)
            break;
        dlg.m_GraphArray[n++] = graph;
    }
    dlg.m_NGraph = n;

    QGraph edited;
    // The dialog edits this local copy, which reaches refGraph only if the dialog is accepted.
    edited.CopySettings(refGraph, true);
    dlg.m_pGraph = &edited;
    dlg.m_pMemGraph = refGraph;
    dlg.SetParams();

    // The graph dialog's Apply and Restore change the module graphs at once: a cancelled
    // graph dialog puts them back.
    std::vector<std::unique_ptr<QGraph>> before;
    // Undoes just this one graph dialog. If a first graph dialog is accepted and a second
    // cancelled, the first one's edits stay, until a cancel of the whole dialog rolls back to
    // m_OpenGraphs.
    SnapshotGraphs(before);

    if (dlg.exec() == QDialog::Accepted) {
        refGraph->CopySettings(&edited, true);
        graphsChanged = true;
        // Sets the inverted flag again on these graphs after every accepted edit, whatever the
        // graph dialog left in them.
        for (QGraph *graph : invertedGraphs)
            if (graph)
                graph->SetInverted(true);
    } else {
        RestoreGraphs(before);
    }
}

void DisplaySettingsDlg::accept()
{
    // The fields are updated before QDialog::accept, so they are current when it ends the dialog
    // and emits its signals.
    styleSheets = styleSheetCheck->isChecked();
    reverseZoom = reverseZoomCheck->isChecked();
    transparency = transparencyCheck->isChecked();
    QDialog::accept();
}

// Also reached through Escape and the window's close button, which QDialog routes here.
void DisplaySettingsDlg::reject()
{
    // Nothing of this opening survives a cancel: the graphs, the reference graph and the
    // widget style go back to what they were when the dialog opened.
    RestoreGraphs(m_OpenGraphs);
    // savedGraph is filled only when refGraph was set in InitDialog, hence the same test here.
    if (refGraph)
        refGraph->CopySettings(&savedGraph, true);
    graphsChanged = m_OpenGraphsChanged;
    // Skips the costly restyling of all widgets when the style is unchanged.
    if (!m_OpenStyle.isEmpty() && QApplication::style() && QApplication::style()->name() != m_OpenStyle)
        QApplication::setStyle(m_OpenStyle);
    QDialog::reject();
}
