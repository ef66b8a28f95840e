#pragma once
// Lists the project's wings, then its planes, with their main figures; renames and deletes the
// selected object and edits its description. Each row acts on its own object, so a wing and a
// plane of one name stay apart.

#include <QDialog>
#include <QItemDelegate>
#include <QList>

#include <functional>

class ModuleHost;
class Plane;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class Wing;

class UFOTableDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit UFOTableDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The text a cell shows: the name as it stands, numbers fixed with the column's decimals.
    QString CellText(const QModelIndex &index) const;

    QStandardItemModel *m_pUFOModel = nullptr;
    const int *m_Precision = nullptr;
};

class ManageUFOsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 8;

    explicit ManageUFOsDlg(QWidget *parent = nullptr);
    void Prepare(const QString &name);
    void RefillTable();

    Wing *m_pWing = nullptr;
    Plane *m_pPlane = nullptr;

    // This manager's context; the owning module sets them before Prepare.
    ModuleHost *host = nullptr;
    const QList<Wing *> *wingList = nullptr;
    const QList<Plane *> *planeList = nullptr;
    // Asks for a new name of the wing or plane and applies it through the module.
    std::function<void(Wing *, Plane *)> renameUFO;
    // Deletes the wing or plane with its polars and operating points.
    std::function<void(Wing *, Plane *)> deleteUFO;

public slots:
    void OnUFOClicked();
    void OnDoubleClickTable(const QModelIndex &index);
    void OnRename();
    void OnDelete();
    void OnDescriptionChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildLayout();
    void AddWingRow(int row, Wing *wing);
    void AddPlaneRow(int row, Plane *plane);
    void SelectRow(int row);
    int WingCount() const;
    int PlaneCount() const;

    QTableView *m_pctrlUFOTable = nullptr;
    QStandardItemModel *m_pUFOModel = nullptr;
    UFOTableDelegate *m_pUFODelegate = nullptr;
    QTextEdit *m_pctrlDescription = nullptr;
    QPushButton *m_pctrlRename = nullptr, *m_pctrlDelete = nullptr, *m_pctrlClose = nullptr;
    int m_Precision[ColumnCount] = {0, 3, 3, 3, 2, 2, 1, 2};
    bool m_bFilling = false;

    friend class ManageUFOsDlgTest;
};
