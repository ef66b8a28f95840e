#include "widgets/FloatEdit.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

FloatEdit::FloatEdit(double value, int precision)
    : QLineEdit(nullptr), m_Value(value), m_Precision(precision < 0 ? 0 : precision)
{
    init();
}

FloatEdit::FloatEdit(QWidget *parent)
    : QLineEdit(parent)
{
    init();
}

void FloatEdit::init()
{
    // 1000 decimals so that the number of typed decimals is never limited.
    m_pValidator = new QDoubleValidator(-1.e10, 1.e10, 1000, this);
    // The validator must agree with QString::toDouble, which always reads the C locale.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    m_pValidator->setLocale(c);
    setValidator(m_pValidator);
    setAlignment(Qt::AlignRight);
}

void FloatEdit::SetValue(double value)
{
    m_Value = value;
    reformat();
}

void FloatEdit::SetPrecision(int precision)
{
    m_Precision = precision < 0 ? 0 : precision;
}

void FloatEdit::SetMin(double min)
{
    m_pValidator->setBottom(min);
}

void FloatEdit::SetMax(double max)
{
    m_pValidator->setTop(max);
}

QString FloatEdit::strippedText() const
{
    QString s = text();
    s.removeIf([](QChar ch) { return ch.isSpace(); });
    return s;
}

bool FloatEdit::IsValid() const
{
    QString s = strippedText();
    int pos = 0;
    return m_pValidator->validate(s, pos) == QValidator::Acceptable;
}

double FloatEdit::ReadValue() const
{
    bool ok = false;
    const double v = strippedText().toDouble(&ok);
    return ok ? v : m_Value;
}

void FloatEdit::FormatValue(double value, QString &text) const
{
    // Fixed notation where it shows the number; tiny and large positive numbers in general notation.
    // The upper bound is on the value itself, so large negative numbers stay fixed.
    if (value == 0.0 || (std::fabs(value) >= std::pow(10.0, -m_Precision) && value < 1.e7))
        text = QString("%1").arg(value, 0, 'f', m_Precision);
    else
        text = QString("%1").arg(value, 0, 'g', m_Precision + 1);
}

void FloatEdit::reformat()
{
    QString s;
    FormatValue(m_Value, s);
    setText(s);
}

void FloatEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        if (IsValid())
            m_Value = ReadValue();
        reformat();
        QLineEdit::keyPressEvent(event);
        break;
    case Qt::Key_Escape:
        reformat();
        QLineEdit::keyPressEvent(event);
        break;
    default:
        // The value follows every valid text, so Escape shows the last valid number typed.
        QLineEdit::keyPressEvent(event);
        if (IsValid())
            m_Value = ReadValue();
        break;
    }
}

void FloatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
}

void FloatEdit::focusOutEvent(QFocusEvent *event)
{
    const bool valid = IsValid();
    if (valid)
        m_Value = ReadValue();
    reformat(); // an invalid entry is discarded
    if (valid)
        emit editingFinished();
    {
        // The line edit would emit editingFinished again for the text just put back, also after
        // an invalid entry: owners hear of a finished entry once, and only of a valid one.
        const QSignalBlocker blocker(this);
        QLineEdit::focusOutEvent(event);
    }
}
