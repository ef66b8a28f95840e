#pragma once
// Lists the project's bodies with the selected one's description, and creates, edits, renames,
// deletes, duplicates and exports them. Every command acts on the project at once; the module
// that owns the dialog lends it its body editor and lists and answers through class-wide hooks.

#include "plane/Wing.h"

#include <QDialog>
#include <QList>

#include <functional>

class Body;
class GL3dBodyDlg;
class ModuleHost;
class Plane;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QTextEdit;
class WPolar;

class ManageBodiesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ManageBodiesDlg(QWidget *parent = nullptr);

    void Prepare();
    void FillBodyList();
    // The body and its row become current; with none, the first row's body (none when empty).
    void SelectBodyInList(Body *body = nullptr);
    // Whether a plane of the list carries the selected body.
    bool IsBodyUsed() const;

    GL3dBodyDlg *m_pGL3dBodyDlg = nullptr;
    const QList<Body *> *m_pBodyList = nullptr;
    const QList<Plane *> *m_pPlaneList = nullptr;
    const QList<WPolar *> *m_pWPolarList = nullptr;
    Body *m_pBody = nullptr;

    // This manager's main window; the owning module sets it before Prepare.
    ModuleHost *host = nullptr;
    // The owning module's operations, set with the host.
    // Stores a new body in order, asking for a free name; null (the body deleted) when refused.
    std::function<Body *(Body *)> insertBody;
    // The name dialog for a body, in the list or not; false when the user gives the name up.
    std::function<bool(Body *)> resolveBodyName;
    // Removes the body from the list and deletes it.
    std::function<void(Body *)> deleteBody;
    // An accepted edit of the body: the module refreshes what shows it.
    std::function<void(Body *)> bodyChanged;
    // The panel-size rule the planes' masses are built with; the owning module's.
    double minPanelSize = Wing::DefaultMinPanelSize;
    // Points along the body and around each section in the geometry export.
    static int s_NXPoints, s_NHoopPoints;

public slots:
    void OnNameList(QListWidgetItem *item);
    void OnDoubleClickTable(const QModelIndex &index);
    void OnNew();
    void OnEdit();
    void OnRename();
    void OnDelete();
    void OnDuplicate();
    void OnExportDefinition();
    void OnExportGeometry();
    void OnDescriptionChanged();

private:
    void BuildLayout();
    Body *FindBody(const QString &name) const;
    void ShowDescription();
    int RunEditor();

    QListWidget *m_pctrlNameList = nullptr;
    QTextEdit *m_pctrlDescription = nullptr;
    QPushButton *m_pctrlNew = nullptr, *m_pctrlEdit = nullptr, *m_pctrlRename = nullptr, *m_pctrlDelete = nullptr;
    QPushButton *m_pctrlDuplicate = nullptr, *m_pctrlExportDef = nullptr, *m_pctrlExportGeom = nullptr;
    QPushButton *m_pctrlClose = nullptr;
    bool m_bFilling = false; // the box shows a description: no edit of it
};
