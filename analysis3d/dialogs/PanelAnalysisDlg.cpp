#include "analysis3d/dialogs/PanelAnalysisDlg.h"

#include "widgets/WorkerRun.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
    feedback.reset();
    progressBar->setValue(0);
    logFile.Open();
    logView->clear();
    engine->pointOut = false;
    engine->warning = false;
    feedback.logObserver = [this](const QString &text) { UpdateOutput(text); };
    engine->feedback = &feedback;
    WriteLogHeader();
    sweep.InitRun();
    engine->feedback = nullptr;
    progressBar->setRange(0, 100);
}

bool PanelAnalysisDlg::Analyze()
{
    if (running || !engine) return false;
    running = true;
    cancelButton->setText(tr("Cancel"));
    isFinished = false;
    // The bar runs over the sweep's work units: the matrix, the solve, the far field and the
    // points each add their share to the run's progress.
    progressBar->setRange(0, sweep.ProgressUnits());
    feedback.reset();
    feedback.setProgressMaximum(progressBar->maximum());

    // The sweep runs on a worker thread; what it hands back comes to this thread. A point and a
    // warning are served while the run waits, so the engine's results stay those of the point.
    const auto pointSink = sweep.pointSink;
    feedback.logObserver = [this](const QString &text) { PostToThreadOf(this, [this, text] { UpdateOutput(text); }); };
    if (pointSink)
        sweep.pointSink = [this, pointSink](int i, double alpha, double V) {
            CallOnThreadOf(this, [&] { pointSink(i, alpha, V); });
        };
    ShowWarningsOnThreadOf(this, feedback);
    engine->feedback = &feedback;

    QTimer timer;
    connect(&timer, &QTimer::timeout, this, &PanelAnalysisDlg::OnProgress);
    timer.start(100);
    RunOnWorkerThread([this] { sweep.Analyze(); });
    timer.stop();

    engine->feedback = nullptr;
    feedback.logObserver = [this](const QString &text) { UpdateOutput(text); };
    sweep.pointSink = pointSink;
    feedback.warningObserver = nullptr;
    OnProgress();
    // A run that ended, with skipped points or not, shows a full bar: only a cancelled one stops
    // short, and says so whichever way it was cancelled.
    if (!feedback.isCanceled()) progressBar->setValue(progressBar->maximum());
    else {
        UpdateOutput(tr("Analysis cancelled on user request....") + "\n");
        logFile.Close();
    }

    isFinished = true;
    engine->isFinished = true;
    feedback.reset();
    cancelButton->setText(tr("Close"));
    running = false;
    return true;
}

void PanelAnalysisDlg::OnCancelAnalysis()
{
    if (isFinished) {
        logFile.Close();
        done(QDialog::Accepted);
        return;
    }
    // The log stays open for the run's last lines.
    feedback.cancel();
}

void PanelAnalysisDlg::OnProgress()
{
    // The bar shows the whole percent reached; it would ignore a value beyond its range.
    const double shown = std::clamp(feedback.progress(), 0.0, double(progressBar->maximum()));
    progressBar->setValue(int(std::trunc(shown)));
}

void PanelAnalysisDlg::closeEvent(QCloseEvent *event)
{
    // Closing the window mid-run cancels the run as Cancel does; the window stays until it has
    // stopped, so no run goes on unseen.
    if (running) {
        OnCancelAnalysis();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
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
