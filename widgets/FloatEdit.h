#pragma once
// One-line entry field for a real number: keeps the number beside its text, shows it with a fixed
// number of decimals and never takes text that is not a number in its range as the value.

#include <QLineEdit>

class QDoubleValidator;

class FloatEdit : public QLineEdit
{
    Q_OBJECT

public:
    // No parent: the layout that receives the field parents it. The text stays empty until SetValue.
    FloatEdit(double value, int precision);
    explicit FloatEdit(QWidget *parent = nullptr);

    double Value() const { return m_Value; }
    void SetValue(double value);
    void StoreValue(double value) { m_Value = value; }
    void SetPrecision(int precision);
    int Precision() const { return m_Precision; }
    void SetMin(double min);
    void SetMax(double max);

    bool IsValid() const;
    double ReadValue() const;
    void FormatValue(double value, QString &text) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void init();
    void reformat();
    QString strippedText() const;

    QDoubleValidator *m_pValidator = nullptr;
    double m_Value = 0.0;
    int m_Precision = 2;
};
