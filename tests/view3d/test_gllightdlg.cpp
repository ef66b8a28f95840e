/*
 * Exercises the light dialog through its class-wide values, s_Values, which outlive every dialog
 * built here. Values enter from an INI file, from the reset button or by direct assignment, and
 * showing the dialog or moving a slider passes them through the sliders, which hold coarser steps.
 * Qt Test runs the slots in the order they are declared, so what one test leaves in s_Values is
 * what the next one starts from.
 */
#include "view3d/GLLightDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Looks up by object name, while button() and box() compare the visible text. The callers use the
// result without a null check, so a renamed slider stops the run instead of failing a comparison.
QSlider *slider(GLLightDlg &dlg, const char *name) { return dlg.findChild<QSlider *>(name); }

QPushButton *button(QWidget &dlg, const QString &text)
{
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        if (b->text() == text) return b;
    return nullptr;
}

QCheckBox *box(QWidget &dlg, const QString &text)
{
    for (QCheckBox *b : dlg.findChildren<QCheckBox *>())
        if (b->text() == text) return b;
    return nullptr;
}

// The tolerance is absolute, so it also works where 0 is expected, and it is wide enough for
// stored floats: 2.8f differs from 2.8 by less than 1e-6.
bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

} // namespace

class TestGLLightDlg : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // The folder belongs to the test object and is removed with it, so the INI files never reach
    // the user's own settings.
    QString iniPath(const char *name) const { return dir.filePath(name); }

private slots:
    void freshStartThenShow()
    {
        GLLightDlg dlg;
        QSettings empty(iniPath("empty.ini"), QSettings::IniFormat);
        GLLightDlg::LoadSettings(empty);
        // A reference, not a copy: the checks after show() see the values as the dialog has
        // changed them.
        const GLLightValues &v = GLLightDlg::s_Values;
        QCOMPARE(v.Diffuse, 0.26f);
        QCOMPARE(v.XLight, 0.56f);
        QCOMPARE(v.YLight, 0.02f);
        QCOMPARE(v.ZLight, 0.68f);
        QCOMPARE(v.MatEmission, -0.04f);

        dlg.show();
        // Showing the dialog is enough to change the values: 0.26 comes back from its slider as
        // 0.25, and 0.56 as 0.5.
        QVERIFY(near(v.Diffuse, 0.25));
        QVERIFY(near(v.XLight, 0.5));
        QVERIFY(near(v.YLight, 0.0));
        QVERIFY(near(v.ZLight, 0.6));
        // Values a slider holds exactly stay; the others lose their last step.
        QVERIFY(near(v.Ambient, 0.18));
        QVERIFY(near(v.MatDiffuse, -0.43));
        // The loss is toward zero: -0.04 rises to -0.03, while the positive 0.26 falls to 0.25.
        QVERIFY(near(v.MatEmission, -0.03));
        QVERIFY(near(v.MatAmbient, -0.50));
        dlg.hide();
    }

    void resetDefaultsThenSlider()
    {
        GLLightDlg dlg;
        dlg.show();
        button(dlg, "Reset Defaults")->click();
        const GLLightValues &v = GLLightDlg::s_Values;
        // The button's defaults are not the fallbacks of LoadSettings: Diffuse is 0.83 here and
        // 0.26 for an empty file. They stay exact until a slider moves.
        QCOMPARE(v.Diffuse, 0.83f);
        QVERIFY(near(v.XLight, 2.8) && near(v.YLight, 0.1) && near(v.ZLight, 25.0));
        QCOMPARE(slider(dlg, "ZLight")->value(), 100);
        QCOMPARE(slider(dlg, "YLight")->value(), 50); // just below 0.1
        slider(dlg, "Specular")->setValue(slider(dlg, "Specular")->value() + 1);
        // Moving Specular alone rereads the other sliders too, so Diffuse drops from 0.83 to 0.82.
        // ZLight drops from 25 to 10, which is what its slider gives at position 100.
        QVERIFY(near(v.Diffuse, 0.82));
        QVERIFY(near(v.XLight, 2.7) && near(v.YLight, 0.0) && near(v.ZLight, 10.0));
        QVERIFY(near(v.Specular, 0.06));
        dlg.hide();
    }

    void lightOffDisablesControls()
    {
        GLLightDlg dlg;
        dlg.show();
        QCheckBox *light = box(dlg, "Light");
        // The box shows the class-wide value, so Light must still be on when this test starts.
        QVERIFY(light->isChecked());
        light->click();
        QVERIFY(!GLLightDlg::s_Values.Light);
        for (QSlider *s : dlg.findChildren<QSlider *>()) QVERIFY(!s->isEnabled());
        QVERIFY(!box(dlg, "Local View")->isEnabled());
        QVERIFY(button(dlg, "Reset Defaults")->isEnabled());
        light->click();
        for (QSlider *s : dlg.findChildren<QSlider *>()) QVERIFY(s->isEnabled());
        // Option boxes read straight into the values.
        box(dlg, "Local View")->click();
        QVERIFY(!GLLightDlg::s_Values.LocalView);
        dlg.hide();
    }

    void iniRoundTrip()
    {
        GLLightDlg dlg;
        GLLightValues &v = GLLightDlg::s_Values;
        v.Red = 0.3f;
        v.Diffuse = 0.71f;
        v.MatSpecular = -0.77f;
        v.MatShininess = 128;
        v.XLight = -3.3f;
        v.ZLight = 7.25f;
        v.CullFaces = true;
        v.Smooth = false;
        v.Light = false;
        // Has to be a copy, because v refers to the values that SetDefaults and LoadSettings
        // overwrite below.
        const GLLightValues saved = v;
        {
            // Leaving this block destroys the settings object, which writes its pending changes to
            // disk before the file is opened again.
            QSettings out(iniPath("round.ini"), QSettings::IniFormat);
            GLLightDlg::SaveSettings(out);
        }
        // Replaces the values in memory, so that the comparisons below test what LoadSettings
        // brings back. The dialog is not shown, so no slider rounds 0.71 or -3.3.
        dlg.SetDefaults();
        QSettings in(iniPath("round.ini"), QSettings::IniFormat);
        GLLightDlg::LoadSettings(in);
        QCOMPARE(v.Red, saved.Red);
        QCOMPARE(v.Diffuse, saved.Diffuse);
        QCOMPARE(v.MatSpecular, saved.MatSpecular);
        QCOMPARE(v.MatShininess, saved.MatShininess);
        QCOMPARE(v.XLight, saved.XLight);
        QCOMPARE(v.ZLight, saved.ZLight);
        QCOMPARE(v.CullFaces, true);
        QCOMPARE(v.Smooth, false);
        QCOMPARE(v.Light, false);
        QCOMPARE(in.childGroups(), QStringList{"GLLight"});
        in.beginGroup("GLLight");
        // Counts the keys in the group, so storing one more setting means raising this number.
        QCOMPARE(in.childKeys().size(), 21);
    }

    void badStoredValuesReadAsDefaults()
    {
        const QString path = iniPath("bad.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Qt converts "nan" and "inf" to numbers without an error, so a successful conversion is
        // not enough to accept a value. 1e400 is beyond the range of a double. Ambient is the one
        // valid entry and must survive among the bad ones.
        f.write("[GLLight]\nDiffuse=nan\nXLight=inf\nYLight=-inf\nZLight=abc\nAmbient=0.4\n"
                "MatShininess=lots\nRedLight=1e400\n");
        f.close();
        QSettings in(path, QSettings::IniFormat);
        GLLightDlg::LoadSettings(in);
        const GLLightValues &v = GLLightDlg::s_Values;
        QCOMPARE(v.Diffuse, 0.26f);
        QCOMPARE(v.XLight, 0.56f);
        QCOMPARE(v.YLight, 0.02f);
        QCOMPARE(v.ZLight, 0.68f);
        QCOMPARE(v.Ambient, 0.4f);
        QCOMPARE(v.MatShininess, 0);
        QCOMPARE(v.Red, 1.f);
    }
};

QTEST_MAIN(TestGLLightDlg)
#include "test_gllightdlg.moc"
