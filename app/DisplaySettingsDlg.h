#pragma once
// The "General Display Settings" dialog of the main window: widget style, style sheets, the
// views' background colour, text colour and font, the look of every graph at once through the
// reference graph, the wheel-zoom direction and the 3-D transparency.
//
// The owner copies its settings into the public members, fills the graph lists, calls
// InitDialog and runs the dialog; after acceptance it reads the members back. Cancelling
// leaves everything as it was at InitDialog: the graphs, the reference graph and the
// application's widget style.

#include "graph/QGraph.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class ColorButton;
class MainFrame;
class QCheckBox;
class QComboBox;
class QPushButton;

class DisplaySettingsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DisplaySettingsDlg(QWidget *parent = nullptr);
    ~DisplaySettingsDlg() override;

    void SetupLayout();
    void InitDialog();

    ColorButton *backColorButton = nullptr;
    QPushButton *textColorButton = nullptr; // previews background, text colour and font together
    QPushButton *fontButton = nullptr;
    QPushButton *graphButton = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;
    QCheckBox *reverseZoomCheck = nullptr, *transparencyCheck = nullptr, *styleSheetCheck = nullptr;
    QComboBox *styleList = nullptr;

    QString styleName;
    MainFrame *mainFrame = nullptr;
    QColor backgroundColor;
    QColor textColor;
    QFont textFont;
    QGraph *refGraph = nullptr;   // the main window's reference graph
    QGraph savedGraph;            // the reference graph as it was at InitDialog
    bool graphsChanged = false;   // the all-graph settings were accepted once; stays set
    bool reverseZoom = false;
    bool transparency = true;
    bool styleSheets = false;

    // The module graphs that the all-graph settings change (at most 30), and those whose y
    // axis grows downwards whatever the shared style says (the foil Cp and the speed graphs).
    QList<QGraph *> moduleGraphs;
    QList<QGraph *> invertedGraphs;

public slots:
    void OnStyleChanged(const QString &name);
    void OnBackgroundColor();
    void OnGraphSettings();
    void OnTextColor();
    void OnTextFont();
    void accept() override;
    void reject() override;

private:
    void RefreshTextButton(bool withFont);
    void SnapshotGraphs(std::vector<std::unique_ptr<QGraph>> &store) const;
    void RestoreGraphs(const std::vector<std::unique_ptr<QGraph>> &store);

    std::vector<std::unique_ptr<QGraph>> m_OpenGraphs; // moduleGraphs as they were at InitDialog
    QString m_OpenStyle;                               // the application's style at InitDialog
    bool m_OpenGraphsChanged = false;
};
