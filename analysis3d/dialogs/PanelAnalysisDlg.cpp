#include "analysis3d/dialogs/PanelAnalysisDlg.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

PanelAnalysisDlg::PanelAnalysisDlg(PanelAnalysis *e, QWidget *parent) : QDialog(parent), engine(e), sweep(*e)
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
    engine->logSink = [this](const QString &text) { UpdateOutput(text); };
    WriteLogHeader();
    sweep.InitRun();
    progressBar->setRange(0, 100);
}

bool PanelAnalysisDlg::Analyze()
{
    if (running || !engine) return false;
    running = true;
    engine->logSink = [this](const QString &text) { UpdateOutput(text); };
    engine->eventHook = [] { QCoreApplication::processEvents(); };
    if (!sweep.warningBox)
        sweep.warningBox = [this](const QString &text) { QMessageBox::warning(this, tr("Warning"), text); };
    QCoreApplication::processEvents();

    cancelButton->setText(tr("Cancel"));
    isFinished = false;
    // The bar runs over the sweep's work units: the matrix, the solve, the far field and the
    // points each add their share to the engine's progress.
    progressBar->setRange(0, sweep.ProgressUnits());
    engine->progress = 0.0;
    auto timer = std::make_unique<QTimer>();
    connect(timer.get(), &QTimer::timeout, this, &PanelAnalysisDlg::OnProgress);
    timer->start(100);
    QCoreApplication::processEvents();

    sweep.Analyze();

    timer->stop();
    OnProgress();
    // A run that ended, with skipped points or not, shows a full bar: only a cancelled one stops short.
    if (!engine->cancel) progressBar->setValue(progressBar->maximum());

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
