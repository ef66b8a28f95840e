#include "analysis3d/dialogs/PanelAnalysisDlg.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

PanelAnalysisDlg::PanelAnalysisDlg(PanelAnalysis *e, QWidget *parent) : QDialog(parent), engine(e)
{
    setWindowTitle(tr("3D Panel Analysis"));
    SetupLayout();
}

void PanelAnalysisDlg::SetupLayout()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize desktop = screen->availableGeometry().size();
        setMinimumHeight(desktop.height() / 2);
        setMinimumWidth(desktop.width() / 2);
    }
    logView = new QTextEdit;
    logView->setReadOnly(true);
    logView->setLineWrapMode(QTextEdit::NoWrap);
    logView->setWordWrapMode(QTextOption::NoWrap);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    logView->setFont(font);

    progressBar = new QProgressBar;
    progressBar->setOrientation(Qt::Horizontal);
    progressBar->setMinimum(0);
    progressBar->setMaximum(100);
    progressBar->setValue(0);

    cancelButton = new QPushButton(tr("Cancel"));
    connect(cancelButton, &QPushButton::clicked, this, &PanelAnalysisDlg::OnCancelAnalysis);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout;
    layout->addWidget(logView);
    layout->addWidget(progressBar);
    layout->addLayout(buttons);
    setLayout(layout);
}

void PanelAnalysisDlg::UpdateOutput(const QString &text)
{
    logView->insertPlainText(text);
    logView->ensureCursorVisible();
    WriteLogString(text);
}

void PanelAnalysisDlg::WriteLogString(const QString &text)
{
    logFile.Write(text);
}

void PanelAnalysisDlg::WriteLogHeader()
{
    if (!logFile.IsOpen()) return;
    WriteLogString("\n" + versionLabel + "\n" + QDateTime::currentDateTime().toString("dd.MM.yyyy  hh:mm:ss") + "\n"
                   + objectName + "\n" + polarName + "\n___________________________________\n");
}

void PanelAnalysisDlg::InitDialog()
{
    if (running) return;
    engine->progress = 0.0;
    progressBar->setValue(0);
    logFile.Open();
    logView->clear();
    engine->pointOut = false;
    engine->cancel = false;
    engine->warning = false;
    WriteLogHeader();
    UpdateOutput(engine->symmetric ? QStringLiteral("Performing symmetric calculation\n")
                                   : QStringLiteral("Performing asymmetric calculation : \n"));
    UpdateOutput(QStringLiteral("Counted %1 panel elements\n\n").arg(engine->panelCount, 4));
}

bool PanelAnalysisDlg::Analyze()
{
    if (running || !engine) return false;
    running = true;
    engine->logSink = [this](const QString &text) { UpdateOutput(text); };
    engine->eventHook = [] { QCoreApplication::processEvents(); };
    QCoreApplication::processEvents();

    cancelButton->setText(tr("Cancel"));
    isFinished = false;
    const PanelPolarSettings &p = engine->polar;
    if (p.analysisMethod == 2) {
        UpdateOutput(QStringLiteral("Launching 3D Panel Analysis....\n"));
        UpdateOutput(p.dirichlet ? QStringLiteral("Using Dirichlet boundary conditions\n")
                                 : QStringLiteral("Using Neumann boundary conditions\n"));
    } else {
        UpdateOutput(p.vlm1 ? QStringLiteral("Launching VLM1 Analysis....\n") : QStringLiteral("Launching VLM2 Analysis....\n"));
    }
    switch (p.polarType) {
    case 1:
        UpdateOutput(QStringLiteral("Type 2 - Fixed lift polar"));
        break;
    case 3:
        UpdateOutput(QStringLiteral("Type 4 - Fixed angle of attack polar"));
        break;
    case 4:
        UpdateOutput(QStringLiteral("Type 7 - Stability polar"));
        break;
    default:
        UpdateOutput(QStringLiteral("Type 1 - Fixed speed polar"));
    }
    engine->cancel = false;

    // The bar runs over the sweep's work units: the matrix, the solve, the far field and the
    // points each add their share to the engine's progress.
    {
        const double N = engine->panelCount;
        double first = engine->polar.polarType == 3 ? engine->qInf : engine->alpha;
        double last = engine->polar.polarType == 3 ? engine->qInfMax : engine->alphaMax;
        double step = engine->polar.polarType == 3 ? engine->qInfDelta : engine->alphaDelta;
        const double c = engine->SweepCount(first, last, step);
        const bool thick = p.analysisMethod == 2 && !p.thinSurfaces;
        const double units = engine->polar.polarType == 3
                                 ? 10 + 10 * N / 400 + 10 * N / 400 + 30 * N / 400 + c + 5 * c + (thick ? 1 : 0)
                                 : 10 + 10 * N / 400 + 30 * N / 400 + 10 * N * c / 400 + c + 5 * c + (thick ? 1 : 0);
        progressBar->setRange(0, std::max(1, int(units)));
    }
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, &PanelAnalysisDlg::OnProgress);
    timer.start(100);
    QCoreApplication::processEvents();

    if (p.polarType == 3)
        engine->QInfLoop(nullptr);
    else if (p.polarType != 4)
        engine->AlphaLoop(nullptr);

    if (engine->warning)
        UpdateOutput(QStringLiteral("\nPanel Analysis completed ... Errors encountered\n"));
    else if (!engine->cancel)
        UpdateOutput(QStringLiteral("\nPanel Analysis completed successfully\n"));
    timer.stop();
    OnProgress();
    if (!engine->cancel && !engine->warning) progressBar->setValue(progressBar->maximum());

    isFinished = true;
    engine->isFinished = true;
    engine->cancel = false;
    cancelButton->setText(tr("Close"));
    engine->eventHook = nullptr;
    running = false;
    return true;
}

void PanelAnalysisDlg::OnCancelAnalysis()
{
    logFile.Close();
    engine->cancel = true;
    if (isFinished) {
        engine->cancel = false;
        done(QDialog::Accepted);
    }
}

void PanelAnalysisDlg::OnProgress()
{
    // The bar shows the whole percent reached; it would ignore a value beyond its range.
    const double shown = std::clamp(engine->progress, 0.0, double(progressBar->maximum()));
    progressBar->setValue(int(std::trunc(shown)));
}

void PanelAnalysisDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        OnCancelAnalysis();
        event->accept();
    } else {
        event->ignore();
    }
}
